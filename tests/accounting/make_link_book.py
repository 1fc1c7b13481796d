#!/usr/bin/python3
"""Makes a GnuCash book for the accounting link's runs: make_link_book.py URI

The book of make_test_book.py, with what the office's records name besides: the owners' liability
accounts "Comm Due Hank Miller" and "Comm Due Ann Lee" under Comm Due, the expense account
"Lease Expense", the owner as the payee "zz- Hank Miller" and a second customer, "Lee Productions".
"""
import glob
import os
import runpy
import sys
from gnucash import Session, SessionOpenMode, Account
from gnucash.gnucash_business import Customer, Vendor
import gnucash.gnucash_core_c as C

uri = sys.argv[1]
runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_test_book.py"), run_name="__main__")
sys.stdout = sys.stderr
session = Session(uri, SessionOpenMode.SESSION_NORMAL_OPEN)
book = session.book
root = book.get_root_account()
usd = book.get_table().lookup("CURRENCY", "USD")


def account(name, kind, parent):
    a = Account(book)
    a.BeginEdit()
    a.SetName(name)
    a.SetType(kind)
    a.SetCommodity(usd)
    parent.append_child(a)
    a.CommitEdit()


account("Comm Due Hank Miller", C.ACCT_TYPE_LIABILITY, root.lookup_by_name("Comm Due"))
account("Comm Due Ann Lee", C.ACCT_TYPE_LIABILITY, root.lookup_by_name("Comm Due"))
account("Lease Expense", C.ACCT_TYPE_EXPENSE, root)
Vendor(book, "000002", usd, "zz- Hank Miller")
Customer(book, "000002", usd, "Lee Productions")
if uri.startswith("xml://"):
    # (A book kept in an XML file is written only when saved.)
    session.save()
session.end()
session.destroy()
if uri.startswith("xml://"):
    # GnuCash names the copy it keeps at a session's first save by the second: the next
    # session's, within the same second, would find the name taken. This one is of no use.
    for left in glob.glob(uri[len("xml://"):] + ".*.gnucash") + glob.glob(uri[len("xml://"):] + ".*.log"):
        os.remove(left)
