#!/usr/bin/python3
"""Prints the open balance of every posted customer invoice of a GnuCash book, in cents, one
"ID CENTS" line each: book_balances.py URI"""
import sys
from decimal import Decimal
from gnucash import Session, SessionOpenMode, Query
from gnucash.gnucash_business import Invoice

out = sys.stdout
sys.stdout = sys.stderr
session = Session(sys.argv[1], SessionOpenMode.SESSION_READ_ONLY)
q = Query()
q.search_for("gncInvoice")
q.set_book(session.book)
for instance in q.run():
    inv = Invoice(instance=instance)
    if inv.IsPosted():
        b = inv.GetPostedLot().get_balance()
        out.write("%s %d\n" % (inv.GetID(), int(Decimal(b.num()) * 100 / Decimal(b.denom()))))
q.destroy()
session.end()
session.destroy()
