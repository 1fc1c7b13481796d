#!/usr/bin/python3
"""Makes a fresh GnuCash book for the accounting link's tests: make_test_book.py URI

Accounts: Accounts Receivable, Income:Bus, Income:Trailer, Undeposited Funds, Checking,
Comm Due, Owner Expense. Customer "O'Neil Touring" and vendor "Hank Owner".
"""
import sys
from gnucash import Session, SessionOpenMode, Account
from gnucash.gnucash_business import Customer, Vendor
import gnucash.gnucash_core_c as C

uri = sys.argv[1]
sys.stdout = sys.stderr
xml = uri.startswith("xml:")
session = Session(uri, SessionOpenMode.SESSION_NEW_STORE)
if not xml:
    # A new SQL book is written when it is made; its objects then go in as they are committed.
    session.end()
    session.destroy()
    session = Session(uri, SessionOpenMode.SESSION_NORMAL_OPEN)
book = session.book
root = book.get_root_account()
usd = book.get_table().lookup("CURRENCY", "USD")


def account(name, kind, parent=root):
    a = Account(book)
    a.BeginEdit()
    a.SetName(name)
    a.SetType(kind)
    a.SetCommodity(usd)
    parent.append_child(a)
    a.CommitEdit()
    return a


account("Accounts Receivable", C.ACCT_TYPE_RECEIVABLE)
income = account("Income", C.ACCT_TYPE_INCOME)
account("Bus", C.ACCT_TYPE_INCOME, income)
account("Trailer", C.ACCT_TYPE_INCOME, income)
account("Undeposited Funds", C.ACCT_TYPE_BANK)
account("Checking", C.ACCT_TYPE_BANK)
account("Comm Due", C.ACCT_TYPE_LIABILITY)
account("Owner Expense", C.ACCT_TYPE_EXPENSE)
Customer(book, "000001", usd, "O'Neil Touring")
Vendor(book, "000001", usd, "Hank Owner")
if xml:
    session.save()
session.end()
session.destroy()
