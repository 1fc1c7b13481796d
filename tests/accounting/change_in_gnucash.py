#!/usr/bin/python3
"""Changes a book as its bookkeeper does in GnuCash's own windows, through GnuCash's own engine
calls, in a session of its own: change_in_gnucash.py URI [anyway] WHAT ARGS... ("anyway": the
book opened even though a lock holds it, as GnuCash's "Open Anyway" does)

  split-line TX CENTS ACCOUNT   the first line of TX that is not on the bank or the receivable
                                account, and of more than 0, divided over two accounts: CENTS
                                stay on it, the rest goes to ACCOUNT (a line split in the register)
  drop-line TX                  a check's last line deleted and its bank split lowered by as much
  drop-zero TX                  TX's line of 0 deleted
  drop-pair TX CENTS            TX's two lines of CENTS and -CENTS deleted (one owner's share)
  recode TX ACCOUNT             TX's lines on the receivable account taken out of their lots and
                                put on ACCOUNT instead (GnuCash's SQL write of a split keeps the
                                lot it left in its row: the book read again puts it back in it)
  auto-pay CUSTOMER CENTS       an invoice of CENTS posted for the customer with GnuCash's
                                auto-pay, which applies the customer's credit to it
  link-credit CUSTOMER CENTS    an invoice of CENTS posted for the customer, then the customer's
                                open payments linked to it as GnuCash's payment window does
  pay ID CENTS                  a payment of CENTS of the customer of the invoice ID into Checking,
                                applied to that invoice as GnuCash's payment window applies it (a
                                payment in a lot of its own, linked to the invoice's lot)
  scrub TX                      the payment TX's line in its first invoice's lot divided in two
                                in that lot, then Check & Repair of the lot (it merges them)
  memo MEMO                     changes nothing; prints the GUID of the transaction whose
                                split carries the memo
  unconfirm TX                  TX as the office's bridge left a record in an XML book before
                                records carried their confirmation there: without its value
                                "quillory-confirmed" nor "quillory-lines-order", its lines'
                                tokens sorted
  drop-one TX CENTS             TX's first line of CENTS deleted, nothing else changed (GnuCash
                                balances what is left with a line of its own)
  void TX                       TX voided
  reverse TX                    GnuCash's Add Reversing Transaction of TX
  words DESCRIPTION MEMO        a transaction of the bookkeeper's, described and with a line
                                memo as the office's records are
  duplicate ID NEWID [posted]   GnuCash's Duplicate of the customer's invoice ID, given NEWID
                                (which may be the same), and posted when asked
  safe-save                     GnuCash's safe save of the whole book (as its Save As writes a
                                book): every table renamed, GnuCash's written again
  save-as URI2                   GnuCash's Save As of the whole book into a new book at URI2 (a
                                SQLite file, a PostgreSQL database or an XML file): the book as
                                GnuCash holds it in its memory written there whole
  splits TX                     changes nothing

Prints TX's splits afterwards as one JSON object {split GUID: [account name, "num/den"]}
(duplicate prints the copy's ID, reverse and words the new transaction's GUID)."""
import ctypes
import glob
import json
import sys
import time
from datetime import datetime
from fractions import Fraction

from gnucash import GncLot, GncNumeric, GUID, Query, Session, SessionOpenMode, Split, Transaction
from gnucash.gnucash_business import Customer, Entry, Invoice
import gnucash.gnucash_core_c as C

out = sys.stdout
sys.stdout = sys.stderr
uri, what, args = sys.argv[1], sys.argv[2], sys.argv[3:]
anyway = what == "anyway"
if anyway:
    what, args = args[0], args[1:]
session = Session(uri, SessionOpenMode.SESSION_READ_ONLY if what == "splits" else
                  SessionOpenMode.SESSION_BREAK_LOCK if anyway else SessionOpenMode.SESSION_NORMAL_OPEN)
book = session.book
root = book.get_root_account()
usd = book.get_table().lookup("CURRENCY", "USD")
engine = None
for name in ["libgnc-engine.so"] + sorted(glob.glob("/usr/lib/*/gnucash/libgnc-engine.so")):
    try:
        engine = ctypes.CDLL(name)
        break
    except OSError:
        continue
gobject = ctypes.CDLL("libgobject-2.0.so.0")


class GValue(ctypes.Structure):
    _fields_ = [("g_type", ctypes.c_size_t), ("data", ctypes.c_uint64 * 2)]


def text_value(obj, name):
    """A text value of the object's own (a record of the office's carries its lines so)."""
    held = GValue()
    engine.qof_instance_get_kvp(ctypes.c_void_p(int(obj.instance)), ctypes.byref(held), ctypes.c_uint(1),
                                ctypes.c_char_p(name.encode()))
    gobject.g_value_get_string.restype = ctypes.c_char_p
    value = gobject.g_value_get_string(ctypes.byref(held)).decode()
    gobject.g_value_unset(ctypes.byref(held))
    return value


def set_text_value(obj, name, value):
    held = GValue()
    gobject.g_value_init(ctypes.byref(held), ctypes.c_size_t(16 << 2))   # (G_TYPE_STRING)
    gobject.g_value_set_string(ctypes.byref(held), value.encode())
    engine.qof_instance_set_kvp(ctypes.c_void_p(int(obj.instance)), ctypes.byref(held), ctypes.c_uint(1),
                                ctypes.c_char_p(name.encode()))
    gobject.g_value_unset(ctypes.byref(held))


def transaction(guid):
    g = GUID()
    C.string_to_guid(guid, g.get_instance())
    t = g.TransLookup(book)
    if t is None:
        raise SystemExit("no transaction " + guid)
    return t


def account(name):
    a = root
    for part in name.split(":"):
        a = next(c for c in a.get_children() if c.GetName() == part)
    return a


def customer(name):
    q = Query()
    q.search_for("gncCustomer")
    q.set_book(book)
    for instance in q.run():
        c = Customer(instance=instance)
        if c.GetName() == name:
            return c
    raise SystemExit("no customer " + name)


def fraction(n):
    return Fraction(n.num(), n.denom())


def numeric(f):
    return GncNumeric(f.numerator, f.denominator) if f.denominator > 1 else GncNumeric(f.numerator, 1)


def splits_of(t):
    return {s.GetGUID().to_string(): [s.GetAccount().get_full_name(), "%d/%d" % (fraction(s.GetValue()).numerator,
                                                                                fraction(s.GetValue()).denominator)]
            for s in t.GetSplitList()}


def kind(s):
    return s.GetAccount().GetType()


def set_value(s, f):
    s.SetValue(numeric(f))
    s.SetAmount(numeric(f))


def new_split(t, acct, f, like=None):
    s = Split(book)
    s.SetParent(t)
    s.SetAccount(acct)
    set_value(s, f)
    if like is not None:
        s.SetMemo(like.GetMemo() or "")
        s.SetAction(like.GetAction() or "")
    return s


def posted_invoice(c, cents, autopay):
    when = datetime(2024, 4, 20, 10, 59)
    inv = Invoice(book, "BK-%d" % cents, usd, c, when.date())
    e = Entry(book, inv, when.date())
    e.SetDescription("typed by hand")
    e.SetQuantity(GncNumeric(1, 1))
    e.SetInvPrice(GncNumeric(int(cents), 100))
    e.SetInvAccount(account("Income:Bus"))
    inv.PostToAccount(account("Accounts Receivable"), when, when, "", True, autopay)
    return inv


def open_payment_lots(c, receivable):
    lots = []
    for lot in receivable.GetLotList():
        lot = lot if hasattr(lot, "get_balance") else GncLot(instance=lot)
        if C.gncInvoiceGetInvoiceFromLot(lot.instance) is None and not lot.is_closed():
            lots.append(lot)
    return lots


class Owner(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("owner", ctypes.c_void_p), ("qof_temp", ctypes.c_void_p)]


def auto_apply(c, lots):
    """GnuCash's payment window links a customer's open payments and invoices so."""
    glib = ctypes.CDLL("libglib-2.0.so.0")
    glib.g_list_append.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    glib.g_list_append.restype = ctypes.c_void_p
    engine.gncOwnerInitCustomer.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    engine.gncOwnerAutoApplyPaymentsWithLots.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    owner = Owner()
    engine.gncOwnerInitCustomer(ctypes.byref(owner), ctypes.c_void_p(int(c.instance)))
    listed = None
    for lot in lots:
        listed = glib.g_list_append(listed, ctypes.c_void_p(int(lot.instance)))
    engine.gncOwnerAutoApplyPaymentsWithLots(ctypes.byref(owner), listed)


printed = None
if what == "split-line":
    t = transaction(args[0])
    t.BeginEdit()
    s = next(s for s in t.GetSplitList()
             if kind(s) not in (C.ACCT_TYPE_BANK, C.ACCT_TYPE_RECEIVABLE) and fraction(s.GetValue()) > 0)
    whole = fraction(s.GetValue())
    stays = Fraction(int(args[1]), 100)
    set_value(s, stays)
    new_split(t, account(args[2]), whole - stays, s)
    t.CommitEdit()
elif what == "drop-line":
    t = transaction(args[0])
    t.BeginEdit()
    lines = [s for s in t.GetSplitList() if kind(s) != C.ACCT_TYPE_BANK]
    bank = next(s for s in t.GetSplitList() if kind(s) == C.ACCT_TYPE_BANK)
    gone = lines[-1]
    set_value(bank, fraction(bank.GetValue()) + fraction(gone.GetValue()))
    gone.Destroy()
    t.CommitEdit()
elif what == "drop-zero":
    t = transaction(args[0])
    t.BeginEdit()
    next(s for s in t.GetSplitList() if fraction(s.GetValue()) == 0).Destroy()
    t.CommitEdit()
elif what == "drop-pair":
    t = transaction(args[0])
    t.BeginEdit()
    for f in (Fraction(int(args[1]), 100), -Fraction(int(args[1]), 100)):
        next(s for s in t.GetSplitList() if fraction(s.GetValue()) == f).Destroy()
    t.CommitEdit()
elif what == "drop-one":
    t = transaction(args[0])
    t.BeginEdit()
    next(s for s in t.GetSplitList() if fraction(s.GetValue()) == Fraction(int(args[1]), 100)).Destroy()
    t.CommitEdit()
elif what == "recode":
    t = transaction(args[0])
    t.BeginEdit()
    for s in t.GetSplitList():
        if kind(s) == C.ACCT_TYPE_RECEIVABLE:
            if s.GetLot() is not None:
                GncLot(instance=s.GetLot()).remove_split(s)
            s.SetAccount(account(args[1]))
    t.CommitEdit()
elif what in ("auto-pay", "link-credit"):
    c = customer(args[0])
    inv = posted_invoice(c, int(args[1]), what == "auto-pay")
    if what == "link-credit":
        receivable = account("Accounts Receivable")
        lots = open_payment_lots(c, receivable) + [inv.GetPostedLot()]
        auto_apply(c, lots)
    printed = inv.GetPostedTxn().GetGUID().to_string()
elif what == "pay":
    query = Query()
    query.search_for("gncInvoice")
    query.set_book(book)
    inv = next(i for i in (Invoice(instance=x) for x in query.run())
               if i.GetID() == args[0] and i.GetOwnerType() == C.GNC_OWNER_CUSTOMER)
    query.destroy()
    c = inv.GetOwner()
    receivable = inv.GetPostedAcc()
    amount = GncNumeric(int(args[1]), 100)
    t = Transaction(book)
    t.BeginEdit()
    t.SetCurrency(usd)
    t.SetDate(20, 4, 2024)
    t.SetNum("BK")
    t.SetDescription(c.GetName())
    t.SetTxnType("P")
    new_split(t, account("Checking"), Fraction(int(args[1]), 100))
    s = new_split(t, receivable, -Fraction(int(args[1]), 100))
    lot = GncLot(book)
    c.AttachToLot(lot)
    lot.add_split(s)
    t.CommitEdit()
    auto_apply(c, [lot, inv.GetPostedLot()])
    printed = t.GetGUID().to_string()
elif what == "scrub":
    t = transaction(args[0])
    s = next(s for s in t.GetSplitList() if kind(s) == C.ACCT_TYPE_RECEIVABLE and s.GetLot() is not None
             and C.gncInvoiceGetInvoiceFromLot(s.GetLot()) is not None)
    lot = GncLot(instance=s.GetLot())
    t.BeginEdit()
    whole = fraction(s.GetValue())
    set_value(s, whole / 2)
    other = new_split(t, s.GetAccount(), whole - whole / 2, s)
    t.CommitEdit()
    lot.add_split(other)
    engine.gncScrubBusinessLot.argtypes = [ctypes.c_void_p]
    engine.gncScrubBusinessLot.restype = ctypes.c_int
    engine.gncScrubBusinessLot(ctypes.c_void_p(int(lot.instance)))
elif what == "memo":
    q = Query()
    q.search_for("Trans")
    q.set_book(book)
    held = [Transaction(instance=i) for i in q.run()]
    printed = next(t.GetGUID().to_string() for t in held if any((s.GetMemo() or "") == args[0] for s in t.GetSplitList()))
elif what == "unconfirm":
    t = transaction(args[0])
    t.BeginEdit()
    # (A value given as nothing takes the value out.)
    engine.qof_instance_set_kvp.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint, ctypes.c_char_p]
    for name in (b"quillory-confirmed", b"quillory-lines-order"):
        engine.qof_instance_set_kvp(ctypes.c_void_p(int(t.instance)), None, 1, name)
    lines = text_value(t, "quillory-lines").split()
    set_text_value(t, "quillory-lines", " ".join(lines[:1] + sorted(lines[1:])))
    t.CommitEdit()
    engine.qof_book_mark_session_dirty.argtypes = [ctypes.c_void_p]
    engine.qof_book_mark_session_dirty(ctypes.c_void_p(int(book.get_instance())))
elif what == "void":
    C.xaccTransVoid(transaction(args[0]).instance, "typed wrong")
elif what == "reverse":
    printed = Transaction(instance=C.xaccTransReverse(transaction(args[0]).instance)).GetGUID().to_string()
elif what == "words":
    t = Transaction(book)
    t.BeginEdit()
    t.SetCurrency(usd)
    t.SetDate(3, 4, 2024)
    t.SetDescription(args[0])
    new_split(t, account("Checking"), Fraction(-125), None).SetMemo(args[1])
    new_split(t, account("Lease Expense"), Fraction(125), None).SetMemo(args[1])
    t.CommitEdit()
    printed = t.GetGUID().to_string()
elif what == "duplicate":
    q = Query()
    q.search_for("gncInvoice")
    q.set_book(book)
    original = next(Invoice(instance=i) for i in q.run() if Invoice(instance=i).GetID() == args[0])
    copy = Invoice(instance=C.gncInvoiceCopy(original.instance))
    copy.BeginEdit()
    copy.SetID(args[1])
    copy.CommitEdit()
    if len(args) > 2:
        when = datetime(2024, 4, 21, 10, 59)
        copy.PostToAccount(account("Accounts Receivable"), when, when, "", True, False)
    printed = copy.GetID()
elif what == "safe-save":
    C.qof_session_safe_save(session.get_instance(), None)
    if C.qof_session_get_error(session.get_instance()):
        raise SystemExit("the safe save failed")
    printed = ""
elif what == "save-as":
    # As GnuCash's File > Save As: a new session begun on the new place, the book handed over to
    # it, marked changed and saved there; the old session ends.
    target = Session()
    target.begin(args[0], SessionOpenMode.SESSION_NEW_STORE)
    C.qof_session_swap_data(session.get_instance(), target.get_instance())
    moved = C.qof_session_get_book(target.get_instance())
    engine.qof_book_mark_session_dirty.argtypes = [ctypes.c_void_p]
    engine.qof_book_mark_session_dirty(ctypes.c_void_p(int(moved)))
    C.qof_session_save(target.get_instance(), None)
    if C.qof_session_get_error(target.get_instance()):
        raise SystemExit("the Save As failed")
    target.end()
    target.destroy()
    printed = ""
elif what != "splits":
    raise SystemExit("unknown change " + what)

if printed is None:
    printed = json.dumps(splits_of(transaction(args[0])), sort_keys=True)
if what not in ("splits", "safe-save", "save-as"):
    try:
        session.save()
    except Exception as e:
        # (GnuCash names the copy it keeps of an XML file by the second of its save: one saved
        # within the same second as the last finds the name taken.)
        if C.ERR_FILEIO_BACKUP_ERROR not in (getattr(e, "errors", None) or ()):
            raise
        time.sleep(1.02 - time.time() % 1)
        session.save()
session.end()
session.destroy()
out.write(printed + "\n")
