#!/usr/bin/python3
"""Types a record into a GnuCash book as its bookkeeper does in GnuCash's own windows, in a
session of its own: type_in_gnucash.py URI WHAT ...

  invoice ID CUSTOMER CENTS posted|draft   a customer's invoice given the ID by hand, one line
                                           on Income:Bus, no notes
  check VENDOR NUM CENTS BANK EXPENSE      a check: a transaction named after the vendor, its
                                           number, CENTS out of BANK into EXPENSE
  cash VENDOR CENTS ACCOUNT EXPENSE        a cash expense: the same without a number

Prints the GUID of each split it made, the record's own line first (bank or cash, receivable)."""
import sys
from datetime import datetime
from gnucash import Session, SessionOpenMode, GncNumeric, Transaction, Split, Query
from gnucash.gnucash_business import Customer, Invoice, Entry

out = sys.stdout
sys.stdout = sys.stderr
uri, what, args = sys.argv[1], sys.argv[2], sys.argv[3:]
session = Session(uri, SessionOpenMode.SESSION_NORMAL_OPEN)
book = session.book
root = book.get_root_account()
usd = book.get_table().lookup("CURRENCY", "USD")
made = []


def customer(name):
    query = Query()
    query.search_for("gncCustomer")
    query.set_book(book)
    for instance in query.run():
        c = Customer(instance=instance)
        if c.GetName() == name:
            return c
    raise SystemExit("no customer " + name)


def account(name):
    a = root
    for part in name.split(":"):
        a = next(c for c in a.get_children() if c.GetName() == part)
    return a


if what == "invoice":
    number, name, cents, state = args
    c = customer(name)
    when = datetime(2024, 4, 2, 10, 59)
    inv = Invoice(book, number, usd, c, when.date())
    e = Entry(book, inv, when.date())
    e.SetDescription("typed by hand")
    e.SetQuantity(GncNumeric(1, 1))
    e.SetInvPrice(GncNumeric(int(cents), 100))
    e.SetInvAccount(account("Income:Bus"))
    if state == "posted":
        receivable = account("Accounts Receivable")
        inv.PostToAccount(receivable, when, when, "", True, False)
        made += [s.GetGUID().to_string() for s in inv.GetPostedTxn().GetSplitList()
                 if s.GetAccount().GetGUID().to_string() == receivable.GetGUID().to_string()]
else:
    if what == "check":
        vendor, num, cents, bank, expense = args
    else:
        vendor, cents, bank, expense = args
        num = ""
    t = Transaction(book)
    t.BeginEdit()
    t.SetCurrency(usd)
    t.SetDate(3, 4, 2024)
    t.SetNum(num)
    t.SetDescription(vendor)
    for name, value in ((bank, -int(cents)), (expense, int(cents))):
        s = Split(book)
        s.SetParent(t)
        s.SetAccount(account(name))
        s.SetValue(GncNumeric(value, 100))
        s.SetAmount(GncNumeric(value, 100))
        made.append(s)
    t.CommitEdit()
    made = [s.GetGUID().to_string() for s in made]
out.write("\n".join(made) + "\n")
session.end()
session.destroy()
