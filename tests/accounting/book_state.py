#!/usr/bin/python3
"""Prints what a fresh GnuCash session finds in a book, as the accounting application and the
next day's run see it, as one JSON object: book_state.py URI

  invoices    every customer invoice and credit note: its ID, whether it is a credit note, the
              office's reference (the "Ref. Number: " line of its notes), whether it is posted,
              its lines (quantity as the document shows it, price), its total as the document
              shows it and what its posting put on the receivable account, in cents, and (posted)
              what is still open on it: its lot's balance, in cents
  customers   each customer's balance on the receivable account, in cents
  receivable  the receivable account's balance, in cents
  journals, payments, checks   how many of each the book holds
  imbalance   what the accounts GnuCash makes to balance a transaction ("Imbalance-" and the
              currency's code) hold, in cents
  balances    each account's balance by its full name, in cents, where it is not 0
  emptyLots   how many lots of the receivable accounts hold no split (GnuCash takes an emptied
              lot out; one left behind still names its invoice)
"""
import json
import sys
from decimal import Decimal, ROUND_HALF_EVEN
from gnucash import Session, SessionOpenMode, Query, Transaction, GncLot
from gnucash.gnucash_business import Invoice, Customer
import gnucash.gnucash_core_c as C

out = sys.stdout
sys.stdout = sys.stderr


def dec(num):
    return Decimal(num.num()) / Decimal(num.denom())


def cents(num):
    return int((dec(num) * 100).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def plain(d):
    s = format(d.normalize(), "f")
    return "0" if s in ("-0", "") else s


session = Session(sys.argv[1], SessionOpenMode.SESSION_READ_ONLY)
book = session.book


def query(kind):
    q = Query()
    q.search_for(kind)
    q.set_book(book)
    found = list(q.run())
    q.destroy()
    return found


def address(obj):
    """The GnuCash object a wrapper or a bare pointer stands for (0 for none), to tell two apart."""
    obj = getattr(obj, "instance", obj)
    return int(obj) if obj is not None else 0


invoices = []
customers = {}
for instance in query("gncCustomer"):
    customers[Customer(instance=instance).GetName()] = 0
for instance in query("gncInvoice"):
    inv = Invoice(instance=instance)
    credit = bool(inv.GetIsCreditNote())
    ref = ""
    for line in (inv.GetNotes() or "").splitlines():
        if line.startswith("Ref. Number: "):
            ref = line[len("Ref. Number: "):]
    posted = bool(inv.IsPosted())
    amount = 0
    # A posted invoice's lot holds its posting's split on the receivable account and names the
    # invoice back.
    in_its_lot = False
    open_cents = None
    if posted:
        account = inv.GetPostedAcc().GetGUID().to_string()
        posted_lot = inv.GetPostedLot()
        lot = address(posted_lot)
        linked = address(C.gncInvoiceGetInvoiceFromLot(getattr(posted_lot, "instance", posted_lot))) if lot else 0
        in_its_lot = bool(lot) and linked == address(inv)
        if lot:
            posted_lot = posted_lot if isinstance(posted_lot, GncLot) else GncLot(instance=posted_lot)
            open_cents = cents(posted_lot.get_balance())
        for s in inv.GetPostedTxn().GetSplitList():
            if s.GetAccount().GetGUID().to_string() == account:
                amount += cents(s.GetValue())
                in_its_lot = in_its_lot and address(s.GetLot()) == lot
    lines = []
    for e in inv.GetEntries():
        q = dec(e.GetQuantity())
        lines.append({"quantity": plain(-q if credit else q), "price": plain(dec(e.GetInvPrice()))})
    invoices.append({"id": inv.GetID(), "credit": credit, "ref": ref, "customer": inv.GetOwner().GetName(),
                     "posted": posted, "inItsLot": bool(in_its_lot), "lines": lines, "total": cents(inv.GetTotal()), "postedAmount": amount, "open": open_cents})

receivable = 0
imbalance = 0
journals = payments = checks = 0
for instance in query("Trans"):
    t = Transaction(instance=instance)
    description = t.GetDescription() or ""
    if t.GetTxnType() == "P":
        payments += 1
    elif description == "Journal entry" or description.startswith("Journal entry "):
        journals += 1
    elif any(s.GetAction() == "Check" for s in t.GetSplitList()):
        checks += 1
    for s in t.GetSplitList():
        if (s.GetAccount().GetName() or "").startswith("Imbalance-"):
            imbalance += cents(s.GetValue())
        if s.GetAccount().GetType() != C.ACCT_TYPE_RECEIVABLE:
            continue
        value = cents(s.GetValue())
        receivable += value
        # Whose it is: the customer of the invoice the split's lot belongs to; a payment's credit
        # left on no invoice is the customer's the payment names.
        lot = s.GetLot()
        invoice = C.gncInvoiceGetInvoiceFromLot(getattr(lot, "instance", lot)) if lot is not None else None
        name = Invoice(instance=invoice).GetOwner().GetName() if invoice is not None else description
        customers[name] = customers.get(name, 0) + value

balances = {}
empty_lots = 0
for account in book.get_root_account().get_descendants_sorted():
    balance = sum(cents(s.GetValue()) for s in account.GetSplitList())
    if balance:
        names, a = [], account
        while a is not None and not a.is_root():
            names.append(a.GetName())
            a = a.get_parent()
        balances[":".join(reversed(names))] = balance
    if account.GetType() == C.ACCT_TYPE_RECEIVABLE:
        for lot in account.GetLotList():
            lot = lot if isinstance(lot, GncLot) else GncLot(instance=lot)
            if lot.count_splits() == 0:
                empty_lots += 1

json.dump({"balances": balances, "emptyLots": empty_lots, "invoices": sorted(invoices, key=lambda i: i["id"]), "customers": customers, "receivable": receivable,
           "imbalance": imbalance, "journals": journals, "payments": payments, "checks": checks}, out, sort_keys=True)
out.write("\n")
session.end()
session.destroy()
