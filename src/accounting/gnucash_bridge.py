#!/usr/bin/python3
"""Quillory's bridge to a GnuCash book.

Started by the program (GnuCashBook) under Debian's /usr/bin/python3, whose modules the gnucash and
python3-gnucash packages install. It reads one JSON request a line on stdin and answers each with
one JSON line on stdout:

  {"op": "open", "book": "sqlite3:///home/office/books.gnucash"}     -> {"ok": true, "protocol": 3}
  {"op": "add", "kind": "invoice", "record": {...}}                   -> {"ok": true, "refId": "000012"}
  {"op": "get", "kind": "payment", "refId": "..."}                    -> {"ok": true, "record": {...}}
  {"op": "get", "kind": "invoice", "refId": "..."}   -> {"ok": true, "record": {...}, "standing": {...}}
  {"op": "update", "kind": "invoice", "refId": "...", "record": {}}   -> {"ok": true, "refId": "..."}
  {"op": "delete", "kind": "check", "refId": "..."}                   -> {"ok": true}
  {"op": "find", "kind": "payment", "key": "Quillory payment 17"}    -> {"ok": true, "refIds": [...]}
  {"op": "close"}                                                     -> {"ok": true}
  any failure                                -> {"ok": false, "error": "NotFound", "text": "..."}

An answer with "ended": true is the bridge's last: the program starts a new bridge for the next
request. Ahead of the answer of a request that opens the book (GnuCash reads the whole book, which
takes minutes in a book of many years) comes a line of progress for the office:
{"progress": "Opening the accounting book ... (20,000 invoices)"}.

The failures are named (NotFound, InvalidReference, InvalidValue, BookUnavailable, Refused); the
program turns the names into its error numbers. After a failure the bridge did not foresee, the
book's session is dropped without saving, and the next request opens the book again. "ok" is
said only of what the book's database kept whole, as a new session on another connection reads
it: when it refused a write of the request (a SQLite book that another program holds, a
PostgreSQL server that went away), when GnuCash's connection dropped in the middle of it, or
when the request's rows read back over the bridge's own connection are short of what it wrote,
the answer is a BookUnavailable failure that says so, and the session ends in the same way; what
the request left of the record in the book is found by the office's key at the next run, or,
where no key can find it, taken out when the bridge next opens the book (Book.tidy). An answer
may carry a "notice" besides: lines for the office about what opening the book took and what
the bridge repaired (each also a "Quillory bridge: " line on stderr, for the program's log).

The book is opened at the first request after "open". A book that GnuCash finds locked is opened
all the same when every lock names this machine and a process that no longer runs (a bridge that
was killed), as GnuCash lets its user do; the answer's notice says so. A lock of a running
program, or of another machine, refuses the book. The bridge ends the book's session, and so its
lock, however it ends: at the end of its input, when the program's end of the pipe is gone, and
on SIGTERM, SIGHUP or SIGINT. Those signals wait while a request is worked and while the session
ends: the request in hand is finished and answered first, however many signals come meanwhile.

Kinds: invoice, creditmemo, journal, payment, check. Money is whole cents, quantities and rates
decimal text, dates "yyyy-mm-dd". Record values are only ever data: they name customers, accounts
and vendors to look up, and are stored as text and numbers.

Where the records live in the book:
  invoice, credit memo  a posted customer invoice or credit note; its GnuCash ID is the RefId.
                        RefNumber and "To be printed" are lines of its Notes; PONumber is its
                        Billing ID; each line an entry whose income account is the ItemName, whose
                        Action holds the class, taxable when the tax code is not empty (with the
                        tax table of that name, if the book has one). Posted to the book's
                        accounts-receivable account.
  journal entry         a transaction (Num = RefNumber, Description "Journal entry" and RefNumber);
                        credit lines are credits, debit lines debits; a split's Memo is the memo,
                        its Action the class.
  payment               a customer payment into the account "Undeposited Funds" (Num = RefNumber,
                        Memo the splits' memo), applied to the invoices of AppliedTo, each for its
                        amount, the rest to the customer's oldest open invoices; RefId is its
                        transaction's GUID.
  check                 a transaction paying the vendor named PayeeName from AccountName
                        (Description = payee, Num "To Print" when it is to be printed); one split
                        per expense line (Memo, and the class as Action), the bank split's Action
                        "Check" and its memo the check's Memo.

"find" answers the records of a kind that carry the office's key, oldest first: an invoice's or
credit memo's RefNumber, a journal entry's RefNumber, a payment's or check's Memo. A journal
entry, payment or check that a cut-off write left in part, as the book's tables hold it, is taken
out instead of answered.
"""

import ctypes
import json
import os
import signal
import socket
import sqlite3
import sys
from datetime import date, datetime, timedelta
from decimal import Decimal, ROUND_HALF_EVEN
from fractions import Fraction
from urllib.parse import quote

# What the bridge speaks: the program checks the version that "open" answers with.
PROTOCOL = 3

# The kinds of failure, by name; the program holds the one table of their numbers.
ERR_NOT_FOUND = "NotFound"
ERR_INVALID_REFERENCE = "InvalidReference"
ERR_INVALID_VALUE = "InvalidValue"
ERR_BOOK_UNAVAILABLE = "BookUnavailable"
ERR_REFUSED = "Refused"

NOTE_REF = "Ref. Number: "
NOTE_PRINT = "To be printed"
JOURNAL = "Journal entry"
CHECK = "Check"
PAYMENT = "Payment"
TO_PRINT = "To Print"
DEPOSIT_ACCOUNT = "Undeposited Funds"
# How long a write waits for another program's moment on a SQLite book.
WRITE_WAIT_SECONDS = 5


class LinkFailure(Exception):
    def __init__(self, error, text):
        Exception.__init__(self, text)
        self.error = error
        self.text = text


# The threads GnuCash starts take the signal mask of the thread that starts them: with the
# signals to end held back for them, only the main thread hears those signals, and a signal is
# never taken by a thread while the main thread waits for a request it would never end.
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGHUP, signal.SIGINT})

try:
    import gnucash
    from gnucash import Session, SessionOpenMode, Account, GncNumeric, Transaction, Split, GUID, Query, GncLot
    from gnucash.gnucash_business import Customer, Invoice, Entry, Vendor
    import gnucash.gnucash_core_c as C
    GNUCASH_ERROR = None
except Exception as e:  # reported on the first request
    GNUCASH_ERROR = str(e)


# ---- objects loaded from a SQL book ----

_engine = None


def engine():
    """GnuCash's engine library, already loaded with its Python modules."""
    global _engine
    if _engine is None:
        import glob
        for name in ["libgnc-engine.so"] + sorted(glob.glob("/usr/lib/*/gnucash/libgnc-engine.so")):
            try:
                lib = ctypes.CDLL(name)
                lib.qof_instance_get_editlevel.argtypes = [ctypes.c_void_p]
                lib.qof_instance_get_editlevel.restype = ctypes.c_int
                lib.qof_instance_get_guid.argtypes = [ctypes.c_void_p]
                lib.qof_instance_get_guid.restype = ctypes.POINTER(ctypes.c_ubyte * 16)
                lib.qof_book_get_collection.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
                lib.qof_book_get_collection.restype = ctypes.c_void_p
                lib.qof_collection_count.argtypes = [ctypes.c_void_p]
                lib.qof_collection_count.restype = ctypes.c_uint
                _engine = lib
                break
            except (OSError, AttributeError):
                continue
        else:
            raise LinkFailure(ERR_BOOK_UNAVAILABLE, "GnuCash's engine library was not found.")
    return _engine


# The errors of the book's database that GnuCash reported since the last look (watch_writes).
_write_errors = []
_write_hooks = []

# Where GnuCash's SQL backends log a statement that the book's database refused.
BACKEND_LOG_DOMAINS = (b"gnc.backend.dbi", b"gnc.backend.sql")
G_LOG_LEVEL_ERROR = 1 << 2
G_LOG_LEVEL_CRITICAL = 1 << 3
G_LOG_LEVEL_INFO = 1 << 6


def watch_writes():
    """GnuCash's SQL backends write each change in a transaction of its own and, when the book's
    database refuses a statement or its COMMIT, only note the error and log it: the error is
    cleared again by the next change, and only some kinds of records pass it on to GnuCash's
    engine-wide commit-error callback (which its own window uses to show a message). So the
    bridge notes both: every error that the backends log, and every error of that callback, for
    lost_writes to find after the request."""
    if _write_hooks:
        return
    hook_type = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int)
    hook = hook_type(lambda data, error: _write_errors.append((error, "")))
    lib = engine()
    lib.gnc_engine_add_commit_error_callback.argtypes = [hook_type, ctypes.c_void_p]
    lib.gnc_engine_add_commit_error_callback.restype = None
    lib.gnc_engine_add_commit_error_callback(hook, None)
    _write_hooks.append(hook)

    def noted(domain, level, message, data):
        line = (message or b"").decode("utf-8", "replace")
        # A connection error that GnuCash met and connected again after is only an information
        # line of its SQL layer: what the dropped connection had been sent is gone all the same.
        if level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL) or "DBI error" in line:
            _write_errors.append((C.ERR_BACKEND_CONN_LOST if "DBI error" in line else C.ERR_BACKEND_SERVER_ERR, line))

    log_type = ctypes.CFUNCTYPE(None, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p)
    log = log_type(noted)
    glib = ctypes.CDLL("libglib-2.0.so.0")
    glib.g_log_set_handler.argtypes = [ctypes.c_char_p, ctypes.c_int, log_type, ctypes.c_void_p]
    glib.g_log_set_handler.restype = ctypes.c_uint
    lib.qof_log_set_level.argtypes = [ctypes.c_char_p, ctypes.c_int]
    lib.qof_log_set_level.restype = None
    for domain in BACKEND_LOG_DOMAINS:
        glib.g_log_set_handler(domain, G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_INFO, log, None)
        # GnuCash's SQL layer writes its information lines only when asked for them.
        lib.qof_log_set_level(domain, G_LOG_LEVEL_INFO)
    _write_hooks.append(log)


# How long (ms) GnuCash's own SQLite connections wait for another program's moment on the book:
# nothing once the bridge gave the session up after a refused write (Book.close).
_sqlite_wait_ms = [WRITE_WAIT_SECONDS * 1000]
# Set while the bridge opens a SQLite connection of its own (own_connection), which keeps the
# wait it is given.
_own_connection = []
_sqlite_hooks = []


def wait_out_readers():
    """GnuCash's SQLite driver gives its connection no time to wait for a lock: a write that meets
    another program reading the book (a backup copying it, a database browser, or only the moment
    such a program reads the book's schema) is refused at once, and the refused COMMIT leaves
    GnuCash's transaction open, holding a lock that keeps that program from reading on. So each
    of GnuCash's SQLite connections waits for such a reader as the bridge's own do
    (WRITE_WAIT_SECONDS), and once a write of the request was refused, no longer (the request has
    failed; the rest of it would wait again at each write). SQLite calls back every connection
    this process opens (Python's sqlite3 module and GnuCash's driver share the one library); the
    driver takes the connection's wait away right after it opens it, so the wait is set again
    as each of its statements begins."""
    if _sqlite_hooks:
        return
    try:
        lib = ctypes.CDLL("libsqlite3.so.0")
    except OSError:
        return  # (GnuCash opens no SQLite book without it)
    trace_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_uint, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p)
    entry_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p)
    lib.sqlite3_busy_timeout.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.sqlite3_db_handle.argtypes = [ctypes.c_void_p]
    lib.sqlite3_db_handle.restype = ctypes.c_void_p
    lib.sqlite3_trace_v2.argtypes = [ctypes.c_void_p, ctypes.c_uint, trace_type, ctypes.c_void_p]
    lib.sqlite3_auto_extension.argtypes = [ctypes.c_void_p]
    trace_statements = 0x01  # SQLITE_TRACE_STMT: as each statement begins

    def statement(kind, data, stmt, sql):
        lib.sqlite3_busy_timeout(lib.sqlite3_db_handle(stmt), 0 if _write_errors else _sqlite_wait_ms[0])
        return 0
    trace = trace_type(statement)

    def opened(db, error, api):
        if not _own_connection:
            lib.sqlite3_trace_v2(db, trace_statements, trace, None)
        return 0
    entry = entry_type(opened)
    _sqlite_hooks.extend([trace, entry])
    lib.sqlite3_auto_extension(ctypes.cast(entry, ctypes.c_void_p))


def own_connection(path, mode, wait):
    """A SQLite connection of the bridge's own to the book file ("ro" or "rw"), waiting `wait`
    seconds for a lock (not GnuCash's wait: wait_out_readers)."""
    _own_connection.append(True)
    try:
        return sqlite3.connect("file:%s?mode=%s" % (quote(path), mode), uri=True, timeout=wait, isolation_level=None)
    finally:
        _own_connection.pop()


def guid_of(obj):
    """The GUID of a GnuCash object (or of the object a bare SWIG pointer points at), as the book's
    tables write it; None for none (a half-written invoice may name a posting or lot that is not
    there)."""
    lib = engine()
    instance = getattr(obj, "instance", obj) if obj is not None else None
    if instance is None or not int(instance):
        return None
    return bytes(lib.qof_instance_get_guid(ctypes.c_void_p(int(instance))).contents).hex()


class GList(ctypes.Structure):
    """A cell of GLib's lists, as GnuCash's C functions hand them."""


GList._fields_ = [("data", ctypes.c_void_p), ("next", ctypes.c_void_p), ("prev", ctypes.c_void_p)]


class GncOwnerStruct(ctypes.Structure):
    """GnuCash's owner as its C functions take it: the kind, the customer (or vendor, job,
    employee) and a value of GnuCash's own."""
    _fields_ = [("type", ctypes.c_int), ("owner", ctypes.c_void_p), ("qof_temp", ctypes.c_void_p)]


_open_lot_calls = []


def open_lot_calls():
    """GnuCash's C functions that find an account's open lots with their invoices (the engine
    library, typed), and GLib."""
    if not _open_lot_calls:
        lib = engine()
        lib.xaccAccountFindOpenLots.argtypes = [ctypes.c_void_p] * 4
        lib.xaccAccountFindOpenLots.restype = ctypes.c_void_p
        lib.gncInvoiceGetInvoiceFromLot.argtypes = [ctypes.c_void_p]
        lib.gncInvoiceGetInvoiceFromLot.restype = ctypes.c_void_p
        lib.gncInvoiceGetDateDue.argtypes = [ctypes.c_void_p]
        lib.gncInvoiceGetDateDue.restype = ctypes.c_int64
        lib.gncInvoiceGetID.argtypes = [ctypes.c_void_p]
        lib.gncInvoiceGetID.restype = ctypes.c_char_p
        lib.gncOwnerInitCustomer.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        lib.gncOwnerInitCustomer.restype = None
        glib = ctypes.CDLL("libglib-2.0.so.0")
        glib.g_list_free.argtypes = [ctypes.c_void_p]
        glib.g_list_free.restype = None
        _open_lot_calls.extend([lib, glib])
    return _open_lot_calls


def as_lot(lot):
    """A lot as GnuCash's Python class, whether given so or as a bare pointer."""
    return lot if isinstance(lot, GncLot) else GncLot(instance=lot)


def lot_invoice(lot):
    """The address of the invoice a lot names (0 for none), to hold against an invoice's own."""
    invoice = C.gncInvoiceGetInvoiceFromLot(as_lot(lot).get_instance())
    return int(invoice) if invoice is not None else 0


def lot_of(split):
    """The lot a split is in, or None (also for a lot the book does not hold)."""
    lot = split.GetLot()
    if lot is None or not guid_of(lot):
        return None
    return as_lot(lot)


def to_guid(text):
    g = GUID()
    C.string_to_guid(text, g.get_instance())
    return g


def fraction(num):
    return Fraction(int(num.num()), int(num.denom()))


def marks(values):
    """The placeholders of an IN list of these values."""
    return ", ".join("?" * len(values))


def chunks(values, size=500):
    return [values[i:i + size] for i in range(0, len(values), size)]


# An object's slots with the values in the frames under them: (name, text, frame's name, GUID).
SLOTS_OF = ("SELECT p.name, p.string_val, c.name, c.guid_val FROM slots p "
            "LEFT JOIN slots c ON c.obj_guid = p.guid_val AND p.slot_type = 9 ")


def slot_rows(rows, guid):
    """An object's values in the book's slots table as (name, value): its own text values, and
    the GUIDs in the frames under it ("gncInvoice/invoice-guid")."""
    return slots_found(rows(SLOTS_OF + "WHERE p.obj_guid = ?", (guid,)))


def slots_found(found):
    """The (name, value) pairs of rows read as SLOTS_OF reads them (a row without a slot names none)."""
    values = set()
    for name, value, child, linked in found:
        if name is not None:
            values.add((name, value))
        if child is not None:
            values.add((child, linked))
    return values


def settle(obj):
    """GnuCash's SQL backend loads an invoice's entries still open for editing: a change of such
    an entry, its removal from the invoice and its destruction would stay in memory and never
    reach the book's database (the next session would find the old lines again). The edit the
    loader left open is closed first, so that what follows is written."""
    level = engine().qof_instance_get_editlevel(ctypes.c_void_p(int(obj.instance)))
    for _ in range(max(level, 0)):
        obj.CommitEdit()


# ---- values ----

def text(record, key):
    value = record.get(key, "")
    if value is None:
        return ""
    if not isinstance(value, str):
        raise LinkFailure(ERR_INVALID_VALUE, "%s is not text." % key)
    return value


def cents(record, key):
    value = record.get(key, 0)
    if not isinstance(value, int) or isinstance(value, bool) or not (-2**31 <= value < 2**31):
        raise LinkFailure(ERR_INVALID_VALUE, "%s is not a whole number of cents." % key)
    return value


def decimal_of(value, key):
    try:
        d = Decimal(value)
    except Exception:
        raise LinkFailure(ERR_INVALID_VALUE, "%s is not a number." % key)
    if not d.is_finite():
        raise LinkFailure(ERR_INVALID_VALUE, "%s is not a number." % key)
    return d


def numeric(d):
    """A GncNumeric holding the decimal exactly."""
    sign, digits, exponent = d.as_tuple()
    n = int("".join(map(str, digits)) or "0")
    if sign:
        n = -n
    if exponent >= 0:
        return GncNumeric(n * 10 ** exponent, 1)
    return GncNumeric(n, 10 ** -exponent)


def decimal_from(num):
    return Decimal(num.num()) / Decimal(num.denom())


def cents_from(num):
    return int((decimal_from(num) * 100).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def plain(d):
    """Shortest decimal text, without trailing zeros."""
    s = format(d.normalize(), "f")
    return "0" if s in ("-0", "") else s


def day(record, key):
    value = text(record, key)
    try:
        return date.fromisoformat(value)
    except ValueError:
        raise LinkFailure(ERR_INVALID_VALUE, "%s is not a date." % key)


def moment(d):
    return datetime(d.year, d.month, d.day, 10, 59, 0)


def iso(value):
    if isinstance(value, datetime):
        return value.date().isoformat()
    if isinstance(value, date):
        return value.isoformat()
    return ""


def lines(record, key, limit=32767):
    value = record.get(key, [])
    if not isinstance(value, list) or len(value) > limit:
        raise LinkFailure(ERR_INVALID_VALUE, "%s is not a list of lines." % key)
    for line in value:
        if not isinstance(line, dict):
            raise LinkFailure(ERR_INVALID_VALUE, "%s is not a list of lines." % key)
    return value


# ---- the book ----

class Book:
    def __init__(self, uri):
        self.uri = uri
        self.session = None
        self.xml = True
        # A line for the office about what opening the book took (a broken lock), sent with the
        # next answer.
        self.notice = None
        # The second connection that reads back what a request wrote (BookReader).
        self.reader = None
        # What the request's writes must have left in the book's tables: checks that read them
        # back, each answering what it found amiss.
        self.checks = []
        # The invoice numbers the book holds, read once a session.
        self.invoice_ids = None
        # GnuCash left a connection of a failed opening behind: the bridge ends after its answer.
        self.tainted = False

    def open(self, reopened=False):
        if self.session is not None:
            return
        path = book_path(self.uri)
        if path is not None:
            check_book_file(path)
        watch_writes()
        wait_out_readers()
        # A SQLite book that another program reads at this moment cannot take GnuCash's lock:
        # opening waits for it as a write does.
        self.xml = is_xml_book(self.uri)
        if not self.wait_for_writes():
            # GnuCash's SQLite driver keeps the connection of an opening that the book refused,
            # holding the book: it is not even tried.
            raise LinkFailure(ERR_BOOK_UNAVAILABLE, open_failure(path, [], self.uri))
        del _write_errors[:]
        before = self.books_held()
        try:
            self.session = Session(self.uri, SessionOpenMode.SESSION_NORMAL_OPEN)
        except Exception as e:
            errors = list(getattr(e, "errors", None) or [])
            if path is not None and not self.xml and book_busy(path):
                # Taken by another program in the moment between: this process may now hold a
                # connection of GnuCash's that it cannot close, so it ends after the answer.
                self.tainted = True
            holders = lock_holders(self.uri) if is_locked(errors) else None
            if not holders or not all(left_behind(host, pid) or own_lock(host, pid) for host, pid in holders):
                raise LinkFailure(ERR_BOOK_UNAVAILABLE, open_failure(path, errors, self.uri))
            # The lock names a process of this machine that no longer runs (a bridge that was
            # killed), or this bridge, whose session ended while the book's database refused its
            # writes (so the lock could not be taken away): nothing holds the book, so the lock is
            # broken, as GnuCash lets its user open such a book anyway.
            try:
                self.session = Session(self.uri, SessionOpenMode.SESSION_BREAK_LOCK)
            except Exception as again:
                raise LinkFailure(ERR_BOOK_UNAVAILABLE,
                                  open_failure(path, list(getattr(again, "errors", None) or []), self.uri))
            holders = [(host, pid) for host, pid in holders if not own_lock(host, pid)]
            if holders:
                    self.notice = ("Quillory broke the accounting book's lock, left by process %s on %s, which no "
                               "longer runs." % (", ".join(str(pid) for _, pid in holders), holders[0][0]))
        self.book = self.session.book
        self.root = self.book.get_root_account()
        self.checks = []
        self.invoice_ids = None
        if not self.xml:
            try:
                if self.reader is None:
                    self.reader = BookReader(self.uri)
                # The book the session holds is the one the database held (one_book), whatever
                # else this opening met.
                opened_again = self.one_book(before)
                # A connection that dropped (or a statement that failed) while GnuCash read the
                # book leaves the session without what it had not read yet (an account, a
                # customer, an invoice): such a session is not used.
                if _write_errors:
                    self.drop()
                    raise LinkFailure(ERR_BOOK_UNAVAILABLE, write_failure(self.uri, _write_errors))
                if not opened_again:
                    if not self.read_whole():
                        self.drop()
                        raise LinkFailure(ERR_BOOK_UNAVAILABLE, write_failure(self.uri, [(0, "")], True))
                    opened_again = self.tidy()
            except (OSError, sqlite3.Error) as e:
                self.drop()
                raise LinkFailure(ERR_BOOK_UNAVAILABLE, write_failure(self.uri, [(0, str(e))], True))
            if opened_again:
                # What the session had read was taken out of the book's tables: it is read again
                # (once; what is left then is tidied by the next opening).
                self.drop()
                if reopened:
                    raise LinkFailure(ERR_BOOK_UNAVAILABLE, write_failure(self.uri, [(0, "")], True))
                self.open(reopened=True)

    def close(self):
        if self.reader is not None:
            try:
                self.reader.close()
            except Exception:
                pass
            self.reader = None
        if self.session is not None:
            if _write_errors and self.sqlite():
                # (A write of this session that the book refused, noted by lost_writes otherwise.)
                self.tainted = True
            if self.tainted:
                # GnuCash's connection may still hold the SQLite book: a refused COMMIT leaves its
                # transaction open with the book's write lock, and its driver cannot close a
                # connection that a failed statement left unfinished. Nothing waits on that lock
                # now (it would wait on itself), and the process ends after its answer, which
                # lets go of every lock it holds (main).
                _sqlite_wait_ms[0] = 0
            try:
                # Ending the session takes GnuCash's lock row away: a SQLite book that another
                # program reads at this moment would keep it, so the end waits for the book as a
                # write does. A lock that stays even so is broken by the next run, with its note.
                if not self.tainted:
                    self.wait_for_writes()
                self.session.end()
                self.session.destroy()
            finally:
                self.session = None

    def drop(self):
        """Ends the session without saving (a SQL book holds only what was committed)."""
        try:
            self.close()
        except Exception:
            self.session = None

    def saved(self):
        """An XML book is written whole after every change; a SQL book saved each change itself."""
        if self.xml:
            self.session.save()

    def sqlite(self):
        """Whether the book is a SQLite file."""
        return not self.xml and book_path(self.uri) is not None

    def wait_for_writes(self):
        """A SQLite book that another program reads at this moment (a backup copying it, a
        database browser) refuses writes until it is done: before a request writes, the bridge
        waits a while for such a reader to finish, so that a moment's look does not fail the
        run. A reader that stays is found by the check after the writes (lost_writes)."""
        path = book_path(self.uri)
        return self.xml or path is None or not book_busy(path, WRITE_WAIT_SECONDS)

    def begin_request(self):
        """What GnuCash reported before this request (opening the book) is not this request's."""
        del _write_errors[:]
        self.checks = []

    def lost_writes(self):
        """GnuCash's SQL backend writes each change in its own transaction and, when the book's
        database refuses one (a SQLite book that another program holds, a PostgreSQL server that
        went away), only notes the error on the session and goes on: what follows is kept in
        this session's memory but may never reach the book (a refused COMMIT even leaves
        SQLite's transaction open, and every later write goes into it). So the session's errors
        are looked at after every request. On one, the session ends (its memory no longer
        matches the book; its connection's open transaction goes with it, on a SQLite book with
        the bridge process itself) and the failure says what happened. None when the book kept
        everything."""
        errors = list(_write_errors)
        del _write_errors[:]
        if self.session is None or self.xml:
            return None
        try:
            errors += [(e, "") for e in self.session.pop_all_errors() if e != C.ERR_BACKEND_NO_ERR]
        except Exception:
            pass
        if not errors:
            return None
        # (On a SQLite book, GnuCash's connection may keep the lock of the refused write: the
        # bridge ends after this answer; see close.)
        self.tainted = self.tainted or self.sqlite()
        self.drop()
        return LinkFailure(ERR_BOOK_UNAVAILABLE, write_failure(self.uri, errors))

    # -- what the book's database holds, read back --
    #
    # GnuCash's SQL layer writes each object in a database transaction of its own. When its
    # connection drops in the middle of one (a server that ends the session, a gateway that cuts
    # it), it connects again at once and goes on: what the transaction had sent is gone with the
    # old connection, the rest is written outside any transaction, and nothing of it reaches the
    # bridge. So after every request that writes, what it wrote is read back over the bridge's
    # own connection (BookReader) and held against what the session holds: the record's rows, its
    # lines and splits, its posting and lot with the links between them, and the rows it took
    # out. "ok" is answered only when all are found so.

    def expect(self, check):
        if self.reader is not None:
            self.checks.append(check)

    def verify(self):
        """Runs the request's checks. When one finds the book short of what the session holds,
        the session ends (its memory no longer matches the book) and the request fails."""
        checks, self.checks = self.checks, []
        if self.reader is None or self.session is None:
            return
        try:
            found = []
            for check in checks:
                try:
                    found += check(self.reader.rows)
                except (TypeError, ValueError, ZeroDivisionError) as e:
                    # A row written in part (a value missing) is not what was written.
                    found.append("a row read back in part (%s)" % e)
        except (OSError, sqlite3.Error) as e:
            self.drop()
            raise LinkFailure(ERR_BOOK_UNAVAILABLE, write_failure(self.uri, [(0, str(e))], True))
        if found:
            sys.stderr.write("Quillory bridge: the book did not keep the request whole: %s\n" % "; ".join(found))
            self.drop()
            raise LinkFailure(ERR_BOOK_UNAVAILABLE, write_failure(self.uri, []))

    def expect_transaction(self, t, txn_type=None, invoice=None):
        """The transaction as the session holds it now: its row, its splits (account, value, lot),
        the lots they name, and (when given) its type and its link to an invoice."""
        tx = guid_of(t)
        head = (t.GetNum() or "", t.GetDescription() or "")
        splits = {}
        for sp in t.GetSplitList():
            lot = lot_of(sp)
            splits[guid_of(sp)] = (sp.GetAccount().GetGUID().to_string(), fraction(sp.GetValue()),
                                   guid_of(lot) if lot is not None else None)

        def check(rows):
            # The transaction's row, its splits and whether the lot each names is there, at once.
            found = rows("SELECT t.num, t.description, s.guid, s.account_guid, s.value_num, s.value_denom, s.lot_guid, "
                         "l.guid FROM transactions t LEFT JOIN splits s ON s.tx_guid = t.guid "
                         "LEFT JOIN lots l ON l.guid = s.lot_guid WHERE t.guid = ?", (tx,))
            if not found or tuple(v or "" for v in found[0][:2]) != head:
                return ["transaction %s: %s" % (tx, "missing" if not found else "not as written")]
            got = {g: (a, Fraction(int(n), int(d)), lot) for _, _, g, a, n, d, lot, _ in found if g is not None}
            if got != splits:
                return ["transaction %s: %d of %d splits as written" % (tx, len(set(got.items()) & set(splits.items())),
                                                                       len(splits))]
            problems = []
            if any(lot and held is None for *_, lot, held in found):
                problems.append("transaction %s: a lot of its splits is missing" % tx)
            if txn_type is not None or invoice is not None:
                slots = slot_rows(rows, tx)
                if txn_type is not None and ("trans-txn-type", txn_type) not in slots:
                    problems.append("transaction %s: its type is missing" % tx)
                if invoice is not None and ("gncInvoice/invoice-guid", invoice) not in slots:
                    problems.append("transaction %s: its invoice link is missing" % tx)
            return problems
        self.expect(check)

    def expect_lot(self, lot, invoice=None, owner=None):
        """A lot as the session holds it: its row on its account, linked to the invoice or owner."""
        g = guid_of(lot)
        account = lot.get_account()
        account = account.GetGUID().to_string() if account is not None else None

        def check(rows):
            found = rows("SELECT l.account_guid, p.name, p.string_val, c.name, c.guid_val FROM lots l "
                         "LEFT JOIN slots p ON p.obj_guid = l.guid "
                         "LEFT JOIN slots c ON c.obj_guid = p.guid_val AND p.slot_type = 9 WHERE l.guid = ?", (g,))
            if {r[0] for r in found} != {account}:
                return ["lot %s: missing" % g]
            slots = slots_found([r[1:] for r in found])
            if invoice is not None and ("gncInvoice/invoice-guid", invoice) not in slots:
                return ["lot %s: its invoice link is missing" % g]
            if owner is not None and ("gncOwner/owner-guid", owner) not in slots:
                return ["lot %s: its owner is missing" % g]
            return []
        self.expect(check)

    def expect_invoice(self, inv):
        """An invoice or credit memo as the session holds it: its row (number, notes, billing ID,
        posting), each of its lines, its kind, and its posting and lot."""
        g = guid_of(inv)
        posted = bool(inv.IsPosted())
        head = (inv.GetID() or "", inv.GetNotes() or "", inv.GetBillingID() or "",
                (guid_of(inv.GetPostedTxn()) or "") if posted else "", (guid_of(inv.GetPostedLot()) or "") if posted else "",
                inv.GetPostedAcc().GetGUID().to_string() if posted and inv.GetPostedAcc() else "")
        entries = {guid_of(e): (fraction(e.GetQuantity()), fraction(e.GetInvPrice()),
                                e.GetInvAccount().GetGUID().to_string() if e.GetInvAccount() else "", g)
                   for e in inv.GetEntries()}
        credit = 1 if inv.GetIsCreditNote() else 0

        def check(rows):
            # The invoice's row with its kind.
            row = rows("SELECT i.id, i.notes, i.billing_id, i.post_txn, i.post_lot, i.post_acc, (SELECT MAX(int64_val) "
                       "FROM slots WHERE obj_guid = i.guid AND name = 'credit-note') FROM invoices i WHERE i.guid = ?", (g,))
            if [tuple(v or "" for v in r[:6]) for r in row] != [head]:
                return ["invoice %s: %s" % (head[0], "missing" if not row else "not as written")]
            keys = sorted(entries)
            got = {e: (Fraction(int(qn), int(qd)), Fraction(int(pn), int(pd)), a or "", i) for e, qn, qd, pn, pd, a, i in rows(
                "SELECT guid, quantity_num, quantity_denom, i_price_num, i_price_denom, i_acct, invoice FROM entries "
                "WHERE guid IN (%s)" % marks(keys), keys)} if keys else {}
            if got != entries:
                return ["invoice %s: %d of %d lines as written" % (head[0], len(set(got.items()) & set(entries.items())),
                                                                   len(entries))]
            if int(row[0][6] or 0) != credit:
                return ["invoice %s: its kind is missing" % head[0]]
            return []
        self.expect(check)
        if posted:
            self.expect_transaction(inv.GetPostedTxn(), "I", g)
            if guid_of(inv.GetPostedLot()):
                self.expect_lot(inv.GetPostedLot(), invoice=g)
            else:
                self.expect(lambda rows: ["invoice %s: posted without its lot" % head[0]])

    def expect_gone(self, table, guids):
        """Rows the request took out (a transaction's splits go with it)."""
        guids = sorted(set(g for g in guids if g))
        if not guids:
            return
        assert table in ("transactions", "splits", "lots", "invoices", "entries")

        def check(rows):
            left = int(rows("SELECT COUNT(*) FROM %s WHERE guid IN (%s)" % (table, marks(guids)), guids)[0][0])
            if table == "transactions":
                left += int(rows("SELECT COUNT(*) FROM splits WHERE tx_guid IN (%s)" % marks(guids), guids)[0][0])
            return ["%d rows of %s still in %s" % (left, ", ".join(guids), table)] if left else []
        self.expect(check)

    # -- what a write cut off in the middle left behind --

    def tidy(self):
        """Takes out what writes cut off in the middle left in the book, which no record of the
        office's finds by its key: postings whose invoice was never written or is posted by
        another transaction (they count on the receivable account), lots of the receivable
        account that no split and no posted invoice holds, split rows whose transaction was never
        written and lines of an invoice that was never written (GnuCash does not show those two,
        but they stay in its tables). Nothing that GnuCash itself leaves is of these kinds. Read
        once, when the bridge opens the book. Each thing taken out is said (the answer's notice
        and the program's log). Returns True when it took out what the session had read (the
        book is then opened again)."""
        rows = self.reader.rows
        # First what GnuCash would balance in its memory: taken out of the tables, after which
        # the session no longer matches them.
        if self.lone_parts():
            return True
        # A posting is linked to its invoice: one whose invoice was never written, or whose invoice
        # is posted by another transaction (an unposting whose removal of the posting was lost,
        # and the invoice posted again after), counts on the receivable account for nothing.
        # (Each posting's invoice is looked up by its key, once: a test against every invoice for
        # each posting would grow with the square of the book.)
        postings = sorted({r[0] for r in rows(
            "SELECT p.obj_guid FROM slots p JOIN slots c ON c.obj_guid = p.guid_val "
            "WHERE p.name = 'gncInvoice' AND p.slot_type = 9 AND c.name = 'gncInvoice/invoice-guid' "
            "AND c.guid_val IS NOT NULL AND EXISTS (SELECT 1 FROM transactions t WHERE t.guid = p.obj_guid) "
            "AND NOT EXISTS (SELECT 1 FROM invoices i WHERE i.guid = c.guid_val "
            "AND (i.post_txn IS NULL OR i.post_txn = p.obj_guid))")})
        emptied = []
        for g in postings:
            # (Unposting takes the read-only mark away before it takes the posting out: a posting
            # whose removal was cut off may have lost the mark, but keeps its link.)
            t = to_guid(g).TransLookup(self.book)
            if t is None:
                continue
            emptied += [guid_of(lot_of(sp)) for sp in t.GetSplitList() if lot_of(sp) is not None]
            posted = sum(cents_from(sp.GetValue()) for sp in t.GetSplitList() if cents_from(sp.GetValue()) > 0)
            what = "invoice %s of %s, %s" % (t.GetNum() or "", t.GetDescription() or "", format(Decimal(posted) / 100, ",.2f"))
            t.BeginEdit()
            t.ClearReadOnly()
            t.Destroy()
            t.CommitEdit()
            self.expect_gone("transactions", [g])
            self.said("The accounting book held a posting of %s, which counted beside the invoice's own posting or "
                      "for an invoice that is not there (a run had stopped): Quillory took it out." % what)
        dead = [r[0] for r in rows("SELECT s.guid FROM splits s WHERE NOT EXISTS (SELECT 1 FROM transactions t WHERE t.guid = s.tx_guid)")]
        lines = [r[0] for r in rows(
            "SELECT e.guid FROM entries e WHERE e.invoice IS NOT NULL "
            "AND NOT EXISTS (SELECT 1 FROM invoices i WHERE i.guid = e.invoice)")]
        for g in lines:
            e = self.book.EntryLookup(to_guid(g))
            if e is not None:
                settle(e)
                e.BeginEdit()
                e.Destroy()
        if dead or lines:
            # GnuCash never loads these rows, so they are taken out of its tables directly, with
            # their own values (and the frames under them), in one transaction.
            with BookWrites(self.uri) as writer:
                for chunk in chunks(dead + lines):
                    frames = marks(chunk)
                    writer.delete_values(frames, chunk)
                    writer.execute("DELETE FROM splits WHERE guid IN (%s)" % frames, chunk)
                    writer.execute("DELETE FROM entries WHERE guid IN (%s)" % frames, chunk)
            self.expect_gone("splits", dead)
            self.expect_gone("entries", lines)
            if dead:
                self.said("The accounting book held %d split rows of transactions that were never written (a run had "
                          "stopped; GnuCash does not show them): Quillory took them out." % len(dead))
            if lines:
                self.said("The accounting book held %d invoice lines of invoices that were never written (a run had "
                          "stopped; GnuCash does not show them): Quillory took them out." % len(lines))
        # Lots last: a lot whose only split was a row without its transaction is empty now. (A
        # lot whose account was never written has none.)
        lots = [r[0] for r in rows(
            "SELECT guid FROM lots WHERE (account_guid IS NULL "
            "OR account_guid IN (SELECT guid FROM accounts WHERE account_type = 'RECEIVABLE')) "
            "EXCEPT SELECT lot_guid FROM splits WHERE lot_guid IS NOT NULL "
            "EXCEPT SELECT post_lot FROM invoices WHERE post_lot IS NOT NULL")]
        empty = 0
        for g in sorted(set(emptied + lots)):
            lot = GncLot.lookup(to_guid(g), self.book)
            if g not in emptied and lot is not None and as_lot(lot).count_splits() == 0:
                empty += 1
            self.destroy_empty_lot(lot)
        if empty:
            self.said("The accounting book held %d empty lots of the receivable account (a run had stopped): Quillory "
                      "took them out." % empty)
        self.verify()
        return False

    def read_whole(self):
        """Whether the session read every object of the book: a connection that dropped while
        GnuCash read it can leave out what came after (an account, a customer, an invoice) without
        a word, and such a session would take a record it missed for one the book does not hold.
        The session's count of each kind is held against the book's rows (it may hold more: the
        template accounts)."""
        lib = engine()
        book = ctypes.c_void_p(int(self.book.get_instance()))
        # (What a request looks up by name or number; the rows that cut-off writes leave behind,
        # which GnuCash may not load, are tidied after.)
        kinds = (("Account", "accounts"), ("gncInvoice", "invoices"), ("gncCustomer", "customers"),
                 ("gncVendor", "vendors"))
        counts = self.reader.rows("SELECT %s" % ", ".join("(SELECT COUNT(*) FROM %s)" % t for _, t in kinds))[0]
        for (kind, _), count in zip(kinds, counts):
            held = lib.qof_collection_count(lib.qof_book_get_collection(book, kind.encode()))
            if held < int(count):
                sys.stderr.write("Quillory bridge: the session read %d of the book's %s\n" % (held, kind))
                return False
        return True

    def destroy_empty_lot(self, lot):
        """A lot left without splits goes from the book, as GnuCash's own unposting takes it out
        (a lot that loses its last split only leaves its account in the session's memory)."""
        if lot is None:
            return
        lot = as_lot(lot)
        if lot.count_splits() != 0:
            return
        g = guid_of(lot)
        settle(lot)
        lot.destroy()
        self.expect_gone("lots", [g])

    # -- records that the book's tables hold in part --
    #
    # GnuCash balances a transaction that it loads short of a split (a write cut off in the
    # middle) with a split on an "Imbalance" account that it makes in its memory, and would write
    # both at the next change of that transaction. So whether a journal entry, payment or check is
    # whole is judged by the book's tables, and one that is not is taken out of them directly, in
    # one database transaction; the session, whose memory then no longer matches the book, ends
    # with the request (the next request opens the book again).

    def said(self, line):
        """A repair of the bridge's, told to the office under the run's row (the answer's notice)
        and to the program's log."""
        self.notice = line if not self.notice else self.notice + "\n" + line
        sys.stderr.write("Quillory bridge: %s\n" % line)

    def stored(self, guids):
        """The transactions' rows as the book's tables hold them, by GUID: number, description,
        type, when entered and its date, and each split (account and its type, memo, action, value, lot and
        whether the lot is there)."""
        found = {}
        for chunk in chunks(sorted(set(guids))):
            for (g, num, description, entered, posted, split, account, kind, memo, action, vn, vd, lot, held) in self.reader.rows(
                    "SELECT t.guid, t.num, t.description, t.enter_date, t.post_date, s.guid, s.account_guid, a.account_type, s.memo, "
                    "s.action, s.value_num, s.value_denom, s.lot_guid, l.guid FROM transactions t "
                    "LEFT JOIN splits s ON s.tx_guid = t.guid LEFT JOIN accounts a ON a.guid = s.account_guid "
                    "LEFT JOIN lots l ON l.guid = s.lot_guid WHERE t.guid IN (%s)" % marks(chunk), chunk):
                t = found.setdefault(g, {"num": num or "", "description": description or "", "entered": entered or "",
                                         "posted": posted or "", "type": "", "splits": []})
                if split is not None:
                    t["splits"].append({"guid": split, "account": account, "kind": kind, "memo": memo or "", "action": action or "",
                                        "value": Fraction(int(vn), int(vd)) if vn is not None and vd else None,
                                        "lot": lot, "lot held": held is not None})
            for g, value in self.reader.rows("SELECT obj_guid, string_val FROM slots WHERE name = 'trans-txn-type' "
                                             "AND obj_guid IN (%s)" % marks(chunk), chunk):
                if g in found:
                    found[g]["type"] = value or ""
        return found

    @staticmethod
    def whole(kind, t):
        """Whether a journal entry, payment or check stands whole in the book's tables: its splits
        balance, and it has every split of its kind (a payment its deposit and its splits on the
        receivable account, each in a lot that is there; a check its bank split)."""
        splits = t["splits"]
        if not splits or any(s["value"] is None for s in splits) or sum(s["value"] for s in splits) != 0:
            return False
        if kind == "payment":
            owed = [s for s in splits if s["kind"] == "RECEIVABLE"]
            return (t["type"] == "P" and len(owed) < len(splits) and bool(owed)
                    and all(s["lot"] and s["lot held"] for s in owed))
        if t["type"] == "P":
            return False
        return kind != "check" or any(s["action"] == CHECK for s in splits)

    @staticmethod
    def described(t):
        """A transaction as the office finds it in GnuCash."""
        total = sum(s["value"] for s in t["splits"] if s["value"] is not None and s["value"] > 0)
        what = '"%s"' % t["description"] if t["description"] else "without description"
        return "%s of %s, %s (%d splits, %s)" % (what, t.get("posted", "")[:10] or "no date", "no. " + t["num"] if t["num"] else "no number",
                                                 len(t["splits"]), format(Decimal(total.numerator) / total.denominator
                                                                          if total else Decimal(0), ",.2f"))

    def take_out(self, transactions, lots=()):
        """Takes transactions out of the book's tables with their splits and the values of both,
        and lots that are then empty and no invoice's, in one database transaction over a
        connection of the bridge's own (all of it or nothing). The session is not told: its
        caller ends it."""
        transactions = sorted(set(g for g in transactions if g))
        lots = sorted(set(g for g in lots if g))
        if not transactions and not lots:
            return
        with BookWrites(self.uri) as writer:
            for chunk in chunks(transactions):
                owners = ("SELECT guid FROM splits WHERE tx_guid IN (%s) UNION SELECT guid FROM transactions "
                          "WHERE guid IN (%s)" % (marks(chunk), marks(chunk)))
                writer.delete_values(owners, chunk + chunk)
                writer.execute("DELETE FROM splits WHERE tx_guid IN (%s)" % marks(chunk), chunk)
                writer.execute("DELETE FROM transactions WHERE guid IN (%s)" % marks(chunk), chunk)
            for chunk in chunks(lots):
                empty = ("SELECT guid FROM lots WHERE guid IN (%s) AND NOT EXISTS (SELECT 1 FROM splits s WHERE "
                         "s.lot_guid = lots.guid) AND NOT EXISTS (SELECT 1 FROM invoices i WHERE i.post_lot = lots.guid)"
                         % marks(chunk))
                writer.delete_values(empty, chunk)
                writer.execute("DELETE FROM lots WHERE guid IN (%s)" % empty, chunk)

    def stored_lots(self, transactions):
        """The lots the transactions' splits name in the book's tables."""
        found = set()
        for chunk in chunks(sorted(set(transactions))):
            found.update(r[0] for r in self.reader.rows("SELECT DISTINCT lot_guid FROM splits WHERE lot_guid IS NOT NULL "
                                                        "AND tx_guid IN (%s)" % marks(chunk), chunk))
        return found

    def kept_or_taken_out(self, kind, t, key, lots=()):
        """After an add of a journal entry, payment or check: when the book's tables do not hold
        what the request wrote (a write cut off in the middle), what they do hold of it is taken
        out at once, by its GUID, and the request fails; the next run sends the record again. On
        a SQLite book whose writes were refused, GnuCash's own connection may hold the book
        still: the next run's find (by the key) or the opening's tidy takes it out then."""
        if self.reader is None or self.session is None or (_write_errors and self.sqlite()):
            return
        checks, self.checks = self.checks, []
        short = []
        try:
            for check in checks:
                try:
                    short += check(self.reader.rows)
                except (TypeError, ValueError, ZeroDivisionError) as e:
                    short.append("a row read back in part (%s)" % e)
        except (OSError, sqlite3.Error):
            # Not read back: the request fails all the same (verify), and the next run's find
            # judges what the book kept.
            self.checks = checks
            return
        if not short:
            return
        errors = list(_write_errors)
        sys.stderr.write("Quillory bridge: the book did not keep the request whole: %s\n" % "; ".join(short))
        g = guid_of(t)
        try:
            held = self.stored([g]).get(g)
            loose = int(self.reader.rows("SELECT COUNT(*) FROM splits WHERE tx_guid = ?", (g,))[0][0])
            self.take_out([g], list(lots) + list(self.stored_lots([g])))
            if held is not None or loose:
                self.said('The accounting book kept only part of the %s "%s" (%s): Quillory took it out; the next run '
                          'sends it again.' % (kind, key, self.described(held) if held is not None else
                                               "%d of its splits without the transaction" % loose))
        except (OSError, sqlite3.Error) as e:
            sys.stderr.write("Quillory bridge: what the book kept of %s %s could not be taken out (%s): the next run "
                             "finds it by its key\n" % (kind, key, e))
        self.drop()
        raise LinkFailure(ERR_BOOK_UNAVAILABLE, write_failure(self.uri, errors))

    def halves_taken_out(self, kind, held):
        """Takes out of the book's tables the records among `held` (stored) that are not whole,
        and says so. Returns the GUIDs of the whole ones, the oldest first, and whether anything
        was taken out (the session then no longer matches the book)."""
        halves = sorted(g for g, t in held.items() if not self.whole(kind, t))
        if halves:
            lots = self.stored_lots(halves)
            self.take_out(halves, lots)
            for g in halves:
                self.said("The accounting book held %s %s only in part (a run had stopped): Quillory took it out."
                          % ({"check": "a check", "payment": "a payment", "journal": "a journal entry"}[kind],
                             self.described(held[g])))
        return [g for _, g in sorted((t["entered"], g) for g, t in held.items() if g not in halves)], bool(halves)

    def lone_parts(self):
        """The opening's look for what cut-off writes left of transactions without a key: rows of
        transactions without any split (a removal cut off after the splits went; GnuCash does
        not load them), and a check that lost its bank split, which carries the key. Such a check
        is told by its shape: its splits do not balance (GnuCash never stores a transaction that
        does not), its description names a vendor of the book, none of its splits is on a
        receivable or payable account, and none is a check's bank split. A transaction typed in
        GnuCash and cut off by a dropped connection may look so too: what is taken out is said.
        Returns whether anything was taken out that the session had read."""
        rows = self.reader.rows
        bare = [r[0] for r in rows("SELECT t.guid FROM transactions t WHERE NOT EXISTS "
                                   "(SELECT 1 FROM splits s WHERE s.tx_guid = t.guid)")]
        # (Held to the cent first; each one found is then summed exactly.)
        uneven = [r[0] for r in rows("SELECT tx_guid FROM splits GROUP BY tx_guid "
                                     "HAVING ABS(SUM(value_num * 1.0 / value_denom)) > 0.000001")]
        held = self.stored(bare + uneven)
        vendors = set()
        if uneven:
            vendors = {r[0] for r in rows("SELECT name FROM vendors")}
        checks = sorted(g for g in uneven if g in held and held[g]["type"] != "P"
                        and held[g]["description"] in vendors and not self.whole("journal", held[g])
                        and not any(s["action"] == CHECK or s["kind"] in ("RECEIVABLE", "PAYABLE")
                                    for s in held[g]["splits"]))
        bare = sorted(g for g in bare if g in held and not held[g]["splits"])
        if not bare and not checks:
            return False
        self.take_out(bare + checks, self.stored_lots(checks))
        for g in bare:
            self.said("The accounting book held a transaction %s without any split (a removal had stopped): Quillory "
                      "took it out." % self.described(held[g]))
        for g in checks:
            self.said("The accounting book held a check %s without its bank split (a run had stopped): Quillory took "
                      "it out." % self.described(held[g]))
        return bool(checks)

    def early_reader(self):
        """The bridge's own connection to a SQL book's database, made before GnuCash opens the
        book: the opening's first reads go over it, and it stays as the read-back's (one
        connection to the server where each would make its own). None for an XML book, or when it
        cannot be made now (the opening then makes it after GnuCash's)."""
        if self.reader is None and not is_xml_book(self.uri):
            try:
                self.reader = BookReader(self.uri)
            except Exception:
                self.reader = None
        return self.reader

    def books_held(self):
        """The GUIDs of the books that the book's database holds, read before GnuCash opens it;
        None when they cannot be read (a database that holds no book yet)."""
        if self.xml:
            return None
        try:
            reader = self.early_reader()
            return {r[0] for r in reader.rows("SELECT guid FROM books")} if reader is not None else None
        except Exception:
            return None

    def one_book(self, before):
        """A database holds one book. When GnuCash's read of the books table fails (a dropped
        connection), it takes the book for a new one and writes a book of its own, with its root
        account, beside the office's. A session that holds a book which the database did not hold
        before it opened is not used, and what that opening wrote is taken out; an empty book
        left beside the office's by an earlier version is taken out too, and said. Returns
        whether the session holds a book that was taken out (it is opened again)."""
        books = self.reader.rows("SELECT guid, root_account_guid, root_template_guid FROM books")
        mine = guid_of(self.book)
        if before and mine not in before:
            made = [b for b in books if b[0] not in before]
            self.take_out_books(made)
            self.said("Opening the accounting book met a dropped connection, and GnuCash wrote a new, empty book "
                      "beside the office's: Quillory took it out.")
            self.drop()
            raise LinkFailure(ERR_BOOK_UNAVAILABLE, write_failure(self.uri, list(_write_errors) or [(0, "")]))
        if len(books) < 2:
            return False
        empty = []
        for b in books:
            if not self.reader.rows("SELECT guid FROM accounts WHERE parent_guid IN (?, ?)", (b[1] or "", b[2] or "")):
                empty.append(b)
        if not empty or len(empty) == len(books):
            return False
        self.take_out_books(empty)
        for b in empty:
            self.said("The accounting book's database held a second, empty book (%s) beside the office's, made when "
                      "opening the book met a dropped connection: Quillory took it out." % b[0])
        return mine in [b[0] for b in empty]

    def take_out_books(self, books):
        """Takes books out of the database with their root accounts and the values of both, in
        one database transaction; a root that holds an account stays, and its book with it."""
        with BookWrites(self.uri) as writer:
            for guid, root, template in books:
                roots = [g for g in (root, template) if g]
                if writer.rows("SELECT 1 FROM accounts c WHERE c.parent_guid IN (%s)" % marks(roots), roots):
                    continue
                writer.delete_values(marks([guid] + roots), [guid] + roots)
                writer.execute("DELETE FROM accounts WHERE guid IN (%s)" % marks(roots), roots)
                writer.execute("DELETE FROM books WHERE guid = ?", [guid])

    # -- looking up what a record names --

    def query(self, kind):
        q = Query()
        q.search_for(kind)
        q.set_book(self.book)
        try:
            return list(q.run())
        finally:
            q.destroy()

    def customer(self, name):
        for instance in self.query("gncCustomer"):
            c = Customer(instance=instance)
            if c.GetName() == name:
                return c
        raise LinkFailure(ERR_INVALID_REFERENCE, 'There is no customer "%s" in the accounting book.' % name)

    def vendor(self, name):
        for instance in self.query("gncVendor"):
            v = Vendor(instance=instance)
            if v.GetName() == name:
                return v
        raise LinkFailure(ERR_INVALID_REFERENCE, 'There is no vendor "%s" in the accounting book.' % name)

    def account(self, name):
        # "Parent:Child" names a subaccount (whatever separator the book shows); a name without
        # one is found anywhere in the tree.
        if name:
            if ":" in name:
                a = self.root
                for part in name.split(":"):
                    a = next((c for c in a.get_children() if c.GetName() == part), None)
                    if a is None:
                        break
            else:
                a = self.root.lookup_by_name(name)
            if a is not None:
                return a
        raise LinkFailure(ERR_INVALID_REFERENCE, 'There is no account "%s" in the accounting book.' % name)

    def receivable(self):
        for a in self.root.get_descendants_sorted():
            if a.GetType() == C.ACCT_TYPE_RECEIVABLE and not a.GetPlaceholder():
                return a
        raise LinkFailure(ERR_INVALID_REFERENCE, "The accounting book has no accounts receivable account.")

    def tax_table(self, name):
        try:
            return self.book.TaxTableLookupByName(name)
        except Exception:
            return None

    def currency(self):
        table = self.book.get_table()
        return table.lookup("CURRENCY", "USD")

    def transaction(self, ref_id, is_kind, kind):
        g = GUID()
        if not isinstance(ref_id, str) or len(ref_id) != 32 or not C.string_to_guid(ref_id, g.get_instance()):
            raise LinkFailure(ERR_NOT_FOUND, "The %s %s was not found." % (kind, ref_id))
        t = g.TransLookup(self.book)
        if t is None or not is_kind(t):
            raise LinkFailure(ERR_NOT_FOUND, "The %s %s was not found." % (kind, ref_id))
        return t

    # -- invoices and credit memos --

    def invoices_where(self, sql, params=()):
        """The session's invoices whose GUIDs the statement reads from the book's tables, looked
        up by GUID; for an XML book, which has no tables, every invoice of the session. The
        statement only narrows what is looked at (the caller tests each invoice as GnuCash holds
        it), so that a request reads a few invoices, not every invoice of a book of many years."""
        if self.reader is None:
            return [Invoice(instance=instance) for instance in self.query("gncInvoice")]
        found = []
        for row in self.reader.rows(sql, params):
            inv = self.book.InvoiceLookup(to_guid(row[0]))
            if inv is not None:
                found.append(inv)
        return found

    def invoice(self, ref_id, credit):
        kind = "credit memo" if credit else "invoice"
        if isinstance(ref_id, str) and ref_id:
            # GnuCash's own lookup by ID passes over credit notes. (A vendor's bill may carry the
            # same ID as a customer's invoice.)
            for inv in self.invoices_by_id(ref_id):
                if inv.GetOwnerType() == C.GNC_OWNER_CUSTOMER and (
                        bool(inv.GetIsCreditNote()) == credit or self.kind_lost(inv)):
                    return inv
        raise LinkFailure(ERR_NOT_FOUND, "The %s %s was not found." % (kind, ref_id))

    def kind_lost(self, inv):
        """Whether the book holds no kind for the invoice: a removal cut off in the middle can
        take a credit memo's kind away and leave the rest, which then reads as an invoice. Such
        a record is the one its number names, of either kind."""
        if self.reader is None:
            return False
        return not self.reader.rows("SELECT name FROM slots WHERE obj_guid = ? AND name = 'credit-note'", (guid_of(inv),))

    def invoice_lines(self, record):
        """Checks every line before anything is written; returns what the entries need."""
        out = []
        for j, line in enumerate(lines(record, "Items")):
            quantity = decimal_of(text(line, "Quantity") or "1", "Quantity")
            rate_text = text(line, "Rate")
            price = decimal_of(rate_text, "Rate") if rate_text else Decimal(cents(line, "ItemRate")) / 100
            account = self.account(text(line, "ItemName"))
            tax = text(line, "ItemTaxCodeName")
            out.append((line, quantity, price, account, tax))
        return out

    def fill_header(self, inv, record):
        notes = [NOTE_REF + text(record, "RefNumber")]
        if record.get("IsToBePrinted"):
            notes.append(NOTE_PRINT)
        inv.SetNotes("\n".join(notes))
        inv.SetBillingID(text(record, "PONumber"))

    def fill_entries(self, inv, prepared, opened):
        credit = bool(inv.GetIsCreditNote())
        # Entries are kept in the order of their dates and then of their entry times: one
        # second apart keeps the lines in the order sent.
        entered = datetime.now().replace(microsecond=0)
        for j, (line, quantity, price, account, tax) in enumerate(prepared):
            # Each entry goes to the book in one write, already on its invoice: a bridge killed
            # in between leaves no entry that belongs to no invoice.
            e = Entry(instance=C.gncEntryCreate(self.book.get_instance()))
            e.BeginEdit()
            e.SetDate(opened)
            e.SetDateEntered(entered + timedelta(seconds=j))
            inv.AddEntry(e)
            e.SetDescription(text(line, "ItemDescription"))
            e.SetAction(text(line, "ItemClassName"))
            # The quantity is the one the document shows: a credit note's entries keep it negated
            # (GnuCash's own SetDocQuantity), so that its posting lowers what the customer owes.
            e.SetQuantity(numeric(-quantity if credit else quantity))
            e.SetInvPrice(numeric(price))
            e.SetInvAccount(account)
            e.SetInvTaxable(bool(tax))
            e.SetInvTaxIncluded(False)
            if tax:
                table = self.tax_table(tax)
                if table is not None:
                    e.SetInvTaxTable(table)
            e.CommitEdit()

    def post(self, inv, record, posted):
        due = day(record, "DueDate") if text(record, "DueDate") else posted
        inv.PostToAccount(self.receivable(), moment(posted), moment(due), "", True, False)

    def add_invoice(self, record, credit):
        customer = self.customer(text(record, "CustomerName"))
        posted = day(record, "TransactionDate")
        if text(record, "DueDate"):
            day(record, "DueDate")
        prepared = self.invoice_lines(record)
        self.receivable()
        # The invoice's first write already carries its kind and the office's key, so that
        # whatever a bridge killed part way leaves is found by the key and taken out.
        number = self.next_invoice_id(customer)
        inv = Invoice(instance=C.gncInvoiceCreate(self.book.get_instance()))
        inv.BeginEdit()
        try:
            inv.SetID(number)
            inv.SetCurrency(customer.GetCurrency())
            inv.SetOwner(customer)
            inv.SetDateOpened(posted)
            inv.SetIsCreditNote(credit)
            self.fill_header(inv, record)
        finally:
            inv.CommitEdit()
        try:
            self.fill_entries(inv, prepared, posted)
            self.post(inv, record, posted)
        except Exception:
            self.destroy_invoice(inv)
            raise
        self.saved()
        self.expect_invoice(inv)
        return inv.GetID()

    def next_invoice_id(self, customer):
        """GnuCash's next invoice number, passing over any that an invoice already has: the
        book's counter is a change of its own, and one that the book's database refused (while
        the invoice it numbered was kept) would hand out the same number again. The numbers in
        the book are read once a session (no other program writes while the bridge holds the
        book's lock), so that an add costs the same in a book of many years."""
        ids = self.known_invoice_ids()
        number = self.book.InvoiceNextID(customer)
        while number in ids:
            number = self.book.InvoiceNextID(customer)
        # (Its GUID is read from the tables when the number is first looked up.)
        ids[number] = []
        return number

    def known_invoice_ids(self):
        """The book's invoice IDs, each with the GUIDs of its invoices (a vendor's bill may carry
        the same ID as a customer's invoice; GUIDs are known only in a book with tables), read
        once a session."""
        if self.invoice_ids is None:
            self.invoice_ids = {}
            if self.reader is not None:
                for number, g in self.reader.rows("SELECT id, guid FROM invoices"):
                    self.invoice_ids.setdefault(number, []).append(g)
            else:
                for instance in self.query("gncInvoice"):
                    self.invoice_ids.setdefault(Invoice(instance=instance).GetID(), [])
        return self.invoice_ids

    def invoices_by_id(self, ref_id):
        """The session's invoices whose GnuCash ID is ref_id, one at a time as the caller tests
        them. In a book with tables those of the IDs read once a session are looked up by GUID
        first; only when the caller takes none of them (an invoice the session made since, or
        none at all) are the tables read again. An XML book's every invoice is looked at."""
        if self.reader is None:
            for inv in self.invoices_where(""):
                if inv.GetID() == ref_id:
                    yield inv
            return
        seen = set()
        for g in self.known_invoice_ids().get(ref_id, []):
            inv = self.book.InvoiceLookup(to_guid(g))
            seen.add(g)
            if inv is not None and inv.GetID() == ref_id:
                yield inv
        found = sorted(r[0] for r in self.reader.rows("SELECT guid FROM invoices WHERE id = ?", (ref_id,)))
        self.known_invoice_ids()[ref_id] = found
        for g in found:
            inv = self.book.InvoiceLookup(to_guid(g)) if g not in seen else None
            if inv is not None and inv.GetID() == ref_id:
                yield inv

    def update_invoice(self, ref_id, record):
        inv = self.invoice(ref_id, False)
        posted = day(record, "TransactionDate")
        if text(record, "DueDate"):
            day(record, "DueDate")
        prepared = self.invoice_lines(record)
        customer = self.customer(text(record, "CustomerName"))
        before = InvoiceState(inv)
        was = invoice_parts(inv)
        self.drop_stray_postings(inv)
        if inv.IsPosted() and not self.unpost(inv):
            raise LinkFailure(ERR_REFUSED, "The invoice %s could not be changed (it has payments)." % ref_id)
        try:
            self.remove_entries(inv)
            inv.SetOwner(customer)
            inv.SetDateOpened(posted)
            self.fill_header(inv, record)
            self.fill_entries(inv, prepared, posted)
            self.post(inv, record, posted)
        except Exception:
            # A SQL book kept every step: the invoice is put back as it was.
            before.restore(self, inv)
            raise
        self.saved()
        now = invoice_parts(inv)
        for table, guids in was.items():
            self.expect_gone_parts(table, set(guids) - set(now[table]))
        self.expect_invoice(inv)
        return inv.GetID()

    def unpost(self, inv):
        """GnuCash's unposting. A posting whose lot was never written (a write cut off in the
        middle) is one that GnuCash cannot unpost: it gets an empty lot first, which the
        unposting then takes out with the posting."""
        if not guid_of(inv.GetPostedLot()):
            lot = GncLot(self.book)
            lot.set_account(inv.GetPostedAcc() or self.receivable())
            inv.SetPostedLot(lot)
        return inv.Unpost(True)

    def remove_entries(self, inv):
        for e in list(inv.GetEntries()):
            settle(e)
            inv.RemoveEntry(e)
            e.BeginEdit()
            e.Destroy()

    def destroy_invoice(self, inv):
        parts = invoice_parts(inv)
        self.drop_stray_postings(inv)
        if inv.IsPosted() and not self.unpost(inv):
            raise LinkFailure(ERR_REFUSED, "The invoice %s could not be removed (it has payments)." % inv.GetID())
        self.remove_entries(inv)
        inv.BeginEdit()
        inv.Destroy()
        for table, guids in parts.items():
            self.expect_gone_parts(table, guids)

    def expect_gone_parts(self, table, guids):
        """An invoice's rows that its removal or new posting took out. Its lot goes only when
        nothing is left in it: a payment applied to it keeps it, as the customer's."""
        if table != "lots":
            self.expect_gone(table, guids)
            return
        for g in guids:
            lot = GncLot.lookup(to_guid(g), self.book)
            if lot is None:
                self.expect_gone("lots", [g])
            else:
                self.destroy_empty_lot(lot)

    def finish_unposting(self, inv):
        """Unposting takes the posting out before it clears the invoice's posted mark, each in a
        write of its own: one cut off between them leaves an invoice that is not posted but still
        names its lot. GnuCash would post such an invoice into a new lot without linking the two,
        and taking the old lot out under it would leave the invoice naming a lot that is gone. So
        GnuCash's unposting is let finish: it is handed a stand-in for the missing posting (a new
        transaction that the unposting destroys before it is ever written), and takes the lot
        away from the invoice, out of the book when nothing is left in it."""
        lot = inv.GetPostedLot()
        if inv.IsPosted() or not guid_of(lot):
            return
        lot = as_lot(lot)
        g = guid_of(lot)
        settle(lot)
        settle(inv)
        # (Held open for editing meanwhile: an empty transaction would go at its first commit.)
        stand_in = Transaction(self.book)
        stand_in.BeginEdit()
        inv.SetPostedTxn(stand_in)
        inv.Unpost(True)
        stand_in.CommitEdit()
        self.expect_gone_parts("lots", [g])

    def drop_stray_postings(self, inv):
        """Posting writes the transaction on the receivable account first and marks the invoice
        posted after it, each in its own write: a run stopped between the two leaves an invoice
        that is not posted beside a posting that still counts on the customer's account (GnuCash
        then shows it as a payment). Such postings are taken out before the invoice is removed or
        posted again. A posting is told by what GnuCash marks on it: its link to this invoice, or,
        without a link, its "generated from an invoice" read-only mark with the invoice's number
        and a split in a lot of this invoice. Nothing else is ever taken out: a payment that the
        office applied in GnuCash to that lot, even under the invoice's number, stays. The
        invoice's lots go with the posting when empty, as GnuCash's own unposting does; one that
        still holds a payment is handed to the customer, where the payment counts as the
        customer's credit. A posted invoice has no stray posting, so only a record left half made
        is looked through."""
        if inv.IsPosted():
            return
        self.finish_unposting(inv)
        number = inv.GetID() or ""
        mine = int(inv.instance)
        receivable = self.receivable().GetGUID().to_string()

        def my_lot(lot):
            return as_lot(lot) if lot is not None and lot_invoice(lot) == mine else None

        def in_my_lot(s):
            return s.GetAccount().GetGUID().to_string() == receivable and my_lot(s.GetLot()) is not None

        lots = {}
        if self.reader is None:
            near = None
            candidates = [Transaction(instance=instance) for instance in self.query("Trans")]
        else:
            # Only what the tests below can take is looked at: what the book's tables link to this
            # invoice (postings and lots), and the transactions under its number.
            near = [r[0] for r in self.reader.rows(
                "SELECT p.obj_guid FROM slots p JOIN slots c ON c.obj_guid = p.guid_val WHERE p.name = 'gncInvoice' "
                "AND p.slot_type = 9 AND c.name = 'gncInvoice/invoice-guid' AND c.guid_val = ? "
                "UNION SELECT guid FROM transactions WHERE num = ?", (guid_of(inv), number))]
            candidates = [t for t in (to_guid(g).TransLookup(self.book) for g in sorted(near)) if t is not None]
        for t in candidates:
            # (The type GnuCash gives a transaction is worked out from the invoice's posted mark,
            # which such a posting lacks: it reads as a payment, so it tells nothing here.)
            linked = C.gncInvoiceGetInvoiceFromTxn(t.get_instance())
            if linked is not None:
                stray = int(linked) == mine
            else:
                stray = (bool(t.GetReadOnly()) and (t.GetNum() or "") == number
                         and any(in_my_lot(s) for s in t.GetSplitList()))
            if not stray:
                continue
            # The lots of its splits leave their account with their last split (in the session's
            # memory only): they are taken out below.
            lots.update((guid_of(lot_of(sp)), lot_of(sp)) for sp in t.GetSplitList() if lot_of(sp) is not None)
            # A posting is marked read-only ("generated from an invoice"): GnuCash would
            # silently keep it.
            gone = guid_of(t)
            t.BeginEdit()
            t.ClearReadOnly()
            t.Destroy()
            t.CommitEdit()
            self.expect_gone("transactions", [gone])
        # An invoice that is not posted has no lot of its own: what a stopped posting left (a
        # lot whose posting is gone or was never written) goes, or goes to the customer.
        if near is None:
            held = self.receivable().GetLotList()
        else:
            held = [lot for lot in (GncLot.lookup(to_guid(g), self.book) for g in sorted(near)) if lot is not None
                    and lot.get_account() is not None and lot.get_account().GetGUID().to_string() == receivable]
        lots.update((guid_of(lot), lot) for lot in held if my_lot(lot) is not None)
        for g, lot in sorted(lots.items()):
            lot = as_lot(lot)
            if lot.count_splits() == 0:
                self.destroy_empty_lot(lot)
            elif my_lot(lot) is not None:
                C.gncInvoiceDetachFromLot(lot.get_instance())
                inv.GetOwner().AttachToLot(lot)
                self.expect_lot(lot, owner=inv.GetOwner().GetGUID().to_string())

    def standing(self, ref_id, credit):
        """Whether the invoice or credit memo is posted, its total as the document shows it (a
        credit memo's credit is positive) and the amount its posting put on the customer's
        account (a credit memo's below 0), in cents. A record that a stopped run left half made
        is not posted, or its posting does not match its lines. One whose posting was cut off
        in the middle may hold its posting without the lot that was to carry it: it counts as
        not posted, so that the run takes it out and sends it again."""
        inv = self.invoice(ref_id, credit)
        posted = self.posted_whole(inv)
        amount = 0
        if posted:
            account = inv.GetPostedAcc().GetGUID().to_string()
            for s in inv.GetPostedTxn().GetSplitList():
                if s.GetAccount().GetGUID().to_string() == account:
                    amount += cents_from(s.GetValue())
        return {"Posted": posted, "Total": cents_from(inv.GetTotal()), "PostedAmount": amount}

    def posted_whole(self, inv):
        """Whether the invoice is posted with its lot: a lot that names the invoice back and holds
        its posting's split on the receivable account."""
        if not inv.IsPosted():
            return False
        lot = inv.GetPostedLot()
        if not guid_of(lot) or lot_invoice(lot) != int(inv.instance):
            return False
        account = inv.GetPostedAcc().GetGUID().to_string()
        return any(s.GetAccount().GetGUID().to_string() == account and guid_of(lot_of(s)) == guid_of(lot)
                   for s in inv.GetPostedTxn().GetSplitList())

    def get_invoice(self, ref_id, credit):
        inv = self.invoice(ref_id, credit)
        notes = note_lines(inv.GetNotes() or "")
        ref = ""
        for n in notes:
            if n.startswith(NOTE_REF):
                ref = n[len(NOTE_REF):]
        items = []
        credit = bool(inv.GetIsCreditNote())
        for e in inv.GetEntries():
            price = decimal_from(e.GetInvPrice())
            quantity = decimal_from(e.GetQuantity())
            account = e.GetInvAccount()
            taxable = bool(e.GetInvTaxable())
            table = e.GetInvTaxTable() if taxable else None
            items.append({
                "ItemName": full_name(account) if account else "",
                "ItemDescription": e.GetDescription() or "",
                "ItemRate": cents_from(e.GetInvPrice()),
                "ItemClassName": e.GetAction() or "",
                "ItemTaxCodeName": (table.GetName() if table else "TAX") if taxable else "",
                "Quantity": plain(-quantity if credit else quantity),
                "Rate": plain(price) if price * 100 != (price * 100).to_integral_value() else "",
            })
        return {
            "RefNumber": ref,
            "CustomerName": inv.GetOwner().GetName(),
            "TransactionDate": iso(inv.GetDatePosted()) if inv.IsPosted() else iso(inv.GetDateOpened()),
            "DueDate": iso(inv.GetDateDue()) if inv.IsPosted() else "",
            "PONumber": inv.GetBillingID() or "",
            "IsToBePrinted": NOTE_PRINT in notes,
            "Items": items,
        }

    # -- journal entries and checks: plain transactions --

    def new_transaction(self, when, num, description):
        t = Transaction(self.book)
        t.BeginEdit()
        t.SetCurrency(self.currency())
        t.SetDate(when.day, when.month, when.year)
        t.SetNum(num)
        t.SetDescription(description)
        return t

    def split(self, t, account, amount_cents, memo, action):
        s = Split(self.book)
        s.SetParent(t)
        s.SetAccount(account)
        value = GncNumeric(amount_cents, 100)
        s.SetValue(value)
        s.SetAmount(value)
        s.SetMemo(memo)
        s.SetAction(action)
        return s

    def add_journal(self, record):
        when = day(record, "TransactionDate")
        credit = [(self.account(text(l, "AccountName")), cents(l, "Amount"), l) for l in lines(record, "CreditLines")]
        debit = [(self.account(text(l, "AccountName")), cents(l, "Amount"), l) for l in lines(record, "DebitLines")]
        if sum(c for _, c, _ in credit) != sum(c for _, c, _ in debit):
            raise LinkFailure(ERR_REFUSED, "The journal entry does not balance.")
        if not credit and not debit:
            raise LinkFailure(ERR_INVALID_VALUE, "The journal entry has no lines.")
        t = self.new_transaction(when, text(record, "RefNumber"), (JOURNAL + " " + text(record, "RefNumber")).strip())
        for account, amount, l in debit:
            self.split(t, account, amount, text(l, "Memo"), text(l, "ClassName"))
        for account, amount, l in credit:
            self.split(t, account, -amount, text(l, "Memo"), text(l, "ClassName"))
        t.CommitEdit()
        self.saved()
        self.expect_transaction(t)
        self.kept_or_taken_out("journal entry", t, text(record, "RefNumber"))
        return t.GetGUID().to_string()

    def get_journal(self, ref_id):
        t = self.transaction(ref_id, is_journal, "journal entry")
        credit, debit = [], []
        for s in t.GetSplitList():
            c = cents_from(s.GetValue())
            line = {"AccountName": full_name(s.GetAccount()), "Amount": abs(c),
                    "Memo": s.GetMemo() or "", "ClassName": s.GetAction() or ""}
            (credit if c < 0 else debit).append(line)
        return {"RefNumber": t.GetNum() or "", "TransactionDate": iso(t.GetDate()),
                "CreditLines": credit, "DebitLines": debit}

    def add_check(self, record):
        when = day(record, "TransactionDate")
        payee = text(record, "PayeeName")
        self.vendor(payee)
        bank = self.account(text(record, "AccountName"))
        expenses = [(self.account(text(l, "ExpenseAccountName")), cents(l, "ExpenseAmount"), l)
                    for l in lines(record, "Expenses")]
        t = self.new_transaction(when, TO_PRINT if record.get("IsToBePrinted") else "", payee)
        total = 0
        for account, amount, l in expenses:
            self.split(t, account, amount, text(l, "ExpenseMemo"), text(l, "ExpenseClassName"))
            total += amount
        self.split(t, bank, -total, text(record, "Memo"), CHECK)
        t.CommitEdit()
        self.saved()
        self.expect_transaction(t)
        self.kept_or_taken_out("check", t, text(record, "Memo"))
        return t.GetGUID().to_string()

    def get_check(self, ref_id):
        t = self.transaction(ref_id, is_check, "check")
        splits = list(t.GetSplitList())
        # The bank split carries the action "Check" and balances the others.
        bank = None
        for s in splits:
            others = sum(cents_from(o.GetValue()) for o in splits if o is not s)
            if cents_from(s.GetValue()) == -others and s.GetAction() == CHECK:
                bank = s
        expenses = [{"ExpenseAccountName": full_name(s.GetAccount()), "ExpenseAmount": cents_from(s.GetValue()),
                     "ExpenseClassName": s.GetAction() or "", "ExpenseMemo": s.GetMemo() or ""}
                    for s in splits if s is not bank]
        return {"PayeeName": t.GetDescription() or "",
                "AccountName": full_name(bank.GetAccount()) if bank else "",
                "TransactionDate": iso(t.GetDate()),
                "IsToBePrinted": (t.GetNum() or "") == TO_PRINT,
                "Expenses": expenses,
                "Memo": (bank.GetMemo() or "") if bank else ""}

    # -- payments --

    def add_payment(self, record):
        """The payment applied to the invoices it pays in the office, each for its amount there
        (AppliedTo, by the invoices' IDs); what is left goes to the customer's oldest open
        invoices by due date, and anything left after them stays as the customer's credit."""
        customer = self.customer(text(record, "CustomerName"))
        when = day(record, "TransactionDate")
        amount = cents(record, "Amount")
        if amount <= 0:
            raise LinkFailure(ERR_INVALID_VALUE, "A payment must be more than 0.")
        deposit = self.account(DEPOSIT_ACCOUNT)
        receivable = self.receivable()
        # Everything is checked before anything is written.
        applied = {}
        for line in lines(record, "AppliedTo"):
            ref = text(line, "RefId")
            applied[ref] = applied.get(ref, 0) + cents(line, "Amount")
        targets = [(self.paid_invoice(customer, ref), c) for ref, c in applied.items() if c != 0]
        rest = amount - sum(c for _, c in targets)
        if rest < 0:
            raise LinkFailure(ERR_INVALID_VALUE, "The payment is applied for more than its amount.")
        memo = text(record, "Memo")
        t = self.new_transaction(when, text(record, "RefNumber"), customer.GetName())
        try:
            t.SetTxnType("P")
            self.split(t, deposit, amount, memo, PAYMENT)

            def pay(lot, c):
                if lot is None or not guid_of(lot):
                    # The session holds an invoice posted without its lot: it did not read the
                    # book whole (or a write of the invoice was cut off). Nothing is written;
                    # the next session reads the book again.
                    raise LinkFailure(ERR_BOOK_UNAVAILABLE, write_failure(self.uri, [(0, "")], True))
                lot.add_split(self.split(t, receivable, -c, memo, PAYMENT))

            for inv, c in targets:
                pay(inv.GetPostedLot(), c)
            # (The customer's open invoices are looked through only for money left to apply.)
            for inv in self.open_invoices(customer) if rest > 0 else ():
                if rest == 0:
                    break
                c = min(rest, cents_from(inv.GetPostedLot().get_balance()))
                pay(inv.GetPostedLot(), c)
                rest -= c
            credit = None
            if rest > 0:
                credit = GncLot(self.book)
                customer.AttachToLot(credit)
                pay(credit, rest)
            t.CommitEdit()
        except Exception:
            t.RollbackEdit()
            raise
        self.saved()
        self.expect_transaction(t, "P")
        if credit is not None:
            self.expect_lot(credit, owner=guid_of(customer))
        self.kept_or_taken_out("payment", t, memo, [guid_of(credit)] if credit is not None else [])
        return t.GetGUID().to_string()

    def paid_invoice(self, customer, ref_id):
        for inv in self.invoices_by_id(ref_id):
            if (inv.GetOwnerType() == C.GNC_OWNER_CUSTOMER and inv.IsPosted()
                    and inv.GetOwner().GetName() == customer.GetName()):
                return inv
        raise LinkFailure(ERR_INVALID_REFERENCE, 'The invoice %s that the payment pays is not a posted invoice of "%s" '
                                                 'in the accounting book.' % (ref_id, customer.GetName()))

    def open_invoices(self, customer):
        """The customer's posted invoices with something open, the oldest due first (then by ID),
        each tested when the payment comes to it: a payment that the invoices it names take
        whole looks at no other. Only the open lots of the customers of that name (also those
        of their jobs) on the receivable accounts are looked at, as GnuCash's own payment finds
        them (GnuCash keeps whether each lot is closed and walks the lots itself), not every
        invoice of a book of many years."""
        name = customer.GetName()

        def is_open(inv):
            return (inv.GetOwnerType() == C.GNC_OWNER_CUSTOMER and inv.IsPosted() and not inv.GetIsCreditNote()
                    and inv.GetOwner().GetName() == name and guid_of(inv.GetPostedLot())
                    and cents_from(inv.GetPostedLot().get_balance()) > 0)

        if self.reader is not None:
            named = [self.book.CustomerLookup(to_guid(r[0]))
                     for r in self.reader.rows("SELECT guid FROM customers WHERE name = ?", (name,))]
        else:
            named = [Customer(instance=instance) for instance in self.query("gncCustomer")]
        owners = {guid_of(c): c for c in named + [customer] if c is not None and c.GetName() == name}
        lib, glib = open_lot_calls()
        found = {}
        for account in self.root.get_descendants_sorted():
            if account.GetType() != C.ACCT_TYPE_RECEIVABLE:
                continue
            for _, c in sorted(owners.items()):
                owner = GncOwnerStruct()
                lib.gncOwnerInitCustomer(ctypes.byref(owner), ctypes.c_void_p(int(c.instance)))
                lots = lib.xaccAccountFindOpenLots(ctypes.c_void_p(int(account.instance)),
                                                   ctypes.cast(lib.gncOwnerLotMatchOwnerFunc, ctypes.c_void_p),
                                                   ctypes.byref(owner), None)
                node = lots
                while node:
                    cell = ctypes.cast(node, ctypes.POINTER(GList)).contents
                    inv = lib.gncInvoiceGetInvoiceFromLot(cell.data)
                    if inv:
                        found[inv] = (lib.gncInvoiceGetDateDue(inv), lib.gncInvoiceGetID(inv) or b"")
                    node = cell.next
                glib.g_list_free(lots)
        for inv, _ in sorted(found.items(), key=lambda x: (x[1], x[0])):
            inv = self.book.InvoiceLookup(to_guid(guid_of(inv)))
            if inv is not None and is_open(inv):
                yield inv

    def payment(self, ref_id):
        return self.transaction(ref_id, lambda t: t.GetTxnType() == "P", "payment")

    def get_payment(self, ref_id):
        t = self.payment(ref_id)
        amount = 0
        memo = ""
        applied = []
        for s in t.GetSplitList():
            if s.GetAccount().GetType() != C.ACCT_TYPE_RECEIVABLE:
                amount += cents_from(s.GetValue())
                memo = memo or s.GetMemo() or ""
                continue
            lot = s.GetLot()
            invoice = C.gncInvoiceGetInvoiceFromLot(getattr(lot, "instance", lot)) if lot is not None else None
            if invoice is not None:
                applied.append({"RefId": Invoice(instance=invoice).GetID(), "Amount": -cents_from(s.GetValue())})
        return {"CustomerName": t.GetDescription() or "", "TransactionDate": iso(t.GetDate()),
                "Amount": amount, "RefNumber": t.GetNum() or "", "ApplyTo": 0, "Memo": memo, "AppliedTo": applied}

    # -- finding a record by the office's key --

    def find(self, kind, key):
        if kind in ("invoice", "creditmemo"):
            credit = kind == "creditmemo"
            found = []
            # (Only the invoices whose notes hold the key anywhere are read.)
            held = "%" + "".join("!" + c if c in "!%_" else c for c in NOTE_REF + key) + "%"
            for inv in self.invoices_where("SELECT guid FROM invoices WHERE notes LIKE ? ESCAPE '!'", (held,)):
                if (inv.GetOwnerType() == C.GNC_OWNER_CUSTOMER and bool(inv.GetIsCreditNote()) == credit
                        and NOTE_REF + key in note_lines(inv.GetNotes() or "")):
                    found.append(inv.GetID())
            return sorted(found)
        description = (JOURNAL + " " + key).strip()
        if self.reader is None:
            # An XML book is written whole after each request: nothing in it is cut off.
            if kind == "journal":
                matches = lambda t: is_journal(t) and (t.GetDescription() or "") == description
            elif kind == "payment":
                matches = lambda t: t.GetTxnType() == "P" and any((s.GetMemo() or "") == key for s in t.GetSplitList())
            else:
                matches = lambda t: is_check(t) and any(s.GetAction() == CHECK and (s.GetMemo() or "") == key
                                                        for s in t.GetSplitList())
            found = [(t.GetDateEntered(), t.GetGUID().to_string())
                     for t in (Transaction(instance=instance) for instance in self.query("Trans")) if matches(t)]
            return [guid for _, guid in sorted(found)]
        # What carries the key in the book's tables: a journal entry's description, the memo of
        # each of a payment's splits, a check's bank split. A record that a write cut off in the
        # middle left in part (its splits do not balance, or one of its kind is missing: a
        # payment's deposit, its splits on the receivable account or their lots, a check's bank
        # split) is taken out under its key, as the tables hold it, and the record goes again.
        if kind == "journal":
            held = self.reader.rows("SELECT guid FROM transactions WHERE description = ?", (description,))
        else:
            held = self.reader.rows("SELECT DISTINCT tx_guid FROM splits WHERE memo = ? AND action = ?",
                                    (key, PAYMENT if kind == "payment" else CHECK))
        stored = self.stored([r[0] for r in held])
        # (Split rows whose transaction was never written are taken out with the rest.)
        for r in held:
            stored.setdefault(r[0], {"num": "", "description": "", "entered": "", "posted": "", "type": "", "splits": []})
        whole, taken = self.halves_taken_out(kind, stored)
        if taken:
            # GnuCash's memory still holds what was taken out (balanced by it with an Imbalance
            # split): the session ends, and the next request reads the book again.
            self.drop()
        return whole

    # -- removal --

    def delete(self, kind, ref_id):
        if kind in ("invoice", "creditmemo"):
            self.destroy_invoice(self.invoice(ref_id, kind == "creditmemo"))
        else:
            t = {"journal": lambda: self.transaction(ref_id, is_journal, "journal entry"),
                 "check": lambda: self.transaction(ref_id, is_check, "check"),
                 "payment": lambda: self.payment(ref_id)}[kind]()
            self.destroy_transaction(t)
        self.saved()

    def destroy_transaction(self, t):
        """Takes a journal entry, check or payment out; the credit lot of a payment goes with it
        when nothing else is left in it. One that the book's tables hold in part (a removal or an
        add cut off in the middle), which GnuCash balanced in its memory when it read it, is
        taken out of the tables directly: GnuCash would write its balancing split and Imbalance
        account first. The session then ends with the request."""
        gone = guid_of(t)
        if self.reader is not None:
            held = self.stored([gone]).get(gone)
            splits = held["splits"] if held is not None else []
            if held is not None and ({sp["guid"] for sp in splits} != {guid_of(sp) for sp in t.GetSplitList()}
                                     or any(sp["value"] is None for sp in splits)
                                     or sum(sp["value"] for sp in splits) != 0):
                self.take_out([gone], self.stored_lots([gone]))
                sys.stderr.write("Quillory bridge: the transaction %s, held in part by the book's tables, was taken out "
                                 "of them\n" % gone)
                self.drop()
                return
        lots = {guid_of(lot_of(sp)): lot_of(sp) for sp in t.GetSplitList() if lot_of(sp) is not None}
        t.BeginEdit()
        t.Destroy()
        t.CommitEdit()
        self.expect_gone("transactions", [gone])
        for g, lot in sorted(lots.items()):
            lot = as_lot(lot)
            if lot.count_splits() == 0 and not lot_invoice(lot):
                self.destroy_empty_lot(lot)


def book_path(uri):
    """The file of a book kept in a file; None for a book on a database server."""
    for scheme in ("sqlite3://", "xml://", "file://"):
        if uri.startswith(scheme):
            return uri[len(scheme):]
    if uri.startswith("/"):
        return uri
    return None


def read_only(path):
    # Also for root, who may write anything: a file or folder without a write bit is meant to
    # be left alone.
    try:
        return not os.access(path, os.W_OK) or not (os.stat(path).st_mode & 0o222)
    except OSError:
        return True


def check_book_file(path):
    """Says in the office's words why the book file cannot be opened or written."""
    folder = os.path.dirname(path) or "/"
    where = "The accounting book %s" % path
    if not os.path.isdir(folder):
        raise LinkFailure(ERR_BOOK_UNAVAILABLE, "%s cannot be opened: its folder %s does not exist." % (where, folder))
    if not os.path.exists(path):
        raise LinkFailure(ERR_BOOK_UNAVAILABLE, "%s does not exist." % where)
    if os.path.isdir(path):
        raise LinkFailure(ERR_BOOK_UNAVAILABLE, "%s is a folder, not a book file." % where)
    if not os.access(path, os.R_OK):
        raise LinkFailure(ERR_BOOK_UNAVAILABLE, "%s cannot be opened: Quillory may not read it." % where)
    if read_only(path):
        raise LinkFailure(ERR_BOOK_UNAVAILABLE, "%s is read-only: Quillory cannot write to it." % where)
    if read_only(folder):
        raise LinkFailure(ERR_BOOK_UNAVAILABLE, "%s cannot be written: its folder %s is read-only (GnuCash keeps its "
                                                "lock and backup files beside the book)." % (where, folder))


def write_failure(uri, errors, unread=False):
    """Why the book's database did not keep a request's writes whole, in the office's words.
    errors: (GnuCash's error number, the line its backend logged) as watch_writes noted them;
    none when the read-back found the record in part (or, with unread, could not read it)."""
    undone = "the book did not keep this change whole, and the next run makes it again."
    path = book_path(uri)
    if path is None:
        return "The connection to the accounting book's server was lost: " + undone
    if any("database is locked" in line or "database is busy" in line for _, line in errors) or book_busy(path):
        return ("The accounting book %s is in use by another program (a backup, or a database browser left open "
                "on it): %s" % (path, undone))
    if unread:
        return "The accounting book %s could not be read back: %s" % (path, undone)
    if not errors:
        return "The accounting book %s did not keep all of this change: %s" % (path, undone)
    return "The accounting book %s could not be written (GnuCash error %s): %s" % (path, errors[0][0], undone)


def book_busy(path, wait=0):
    """Whether another connection holds the SQLite book file, now or still after `wait` seconds."""
    try:
        con = sqlite3.connect("file:%s" % quote(path), uri=True, timeout=wait, isolation_level=None)
        try:
            con.execute("BEGIN EXCLUSIVE")
            con.execute("ROLLBACK")
        finally:
            con.close()
        return False
    except sqlite3.OperationalError as e:
        return "locked" in str(e) or "busy" in str(e)
    except sqlite3.Error:
        return False


def is_locked(errors):
    return any(getattr(C, n, None) in errors for n in ("ERR_BACKEND_LOCKED", "ERR_FILEIO_FILE_LOCKERR"))


def holder_name(host, pid):
    """The program that holds a book's lock, as the office can find it: its process and machine,
    and, on this machine, what it is."""
    what = "process %d on %s" % (pid, host or "a machine without a name")
    if host != socket.gethostname() or pid <= 0:
        return what
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            words = [w.decode("utf-8", "replace") for w in f.read().split(b"\0") if w]
    except OSError:
        return what
    if any(os.path.basename(w) == "gnucash_bridge.py" for w in words):
        return "Quillory's accounting link, " + what
    if words and os.path.basename(words[0]).startswith("gnucash"):
        return "GnuCash, " + what
    return "%s, %s" % (os.path.basename(words[0]), what) if words else what


def lock_holders(uri):
    """Who holds the lock of a book kept in a database: GnuCash's lock rows, each a host name and
    a process number. None when they cannot be read; an XML book's lock file names nobody."""
    try:
        if not uri.startswith(("postgres://", "postgresql://")) and (book_path(uri) is None or is_xml_book(uri)):
            return None
        reader = BookReader(uri)
        try:
            rows = reader.rows("SELECT hostname, pid FROM gnclock")
        finally:
            reader.close()
        return [(str(host or ""), int(pid)) for host, pid in rows]
    except Exception:
        return None


def postgres_settings(uri):
    """libpq's connection settings for a book address as GnuCash takes it:
    postgres://user:password@host:port/name."""
    rest = uri.split("://", 1)[1]
    user, _, where = rest.rpartition("@")
    user, _, password = user.partition(":")
    where, _, dbname = where.partition("/")
    host, _, port = where.partition(":")

    def quoted(value):
        return "'" + value.replace("\\", "\\\\").replace("'", "\\'") + "'"
    settings = [("host", host), ("port", port), ("user", user), ("password", password), ("dbname", dbname),
                ("connect_timeout", "10"), ("application_name", "Quillory read-back")]
    return " ".join("%s=%s" % (k, quoted(v)) for k, v in settings if v)


_libpq = None


def libpq():
    """libpq, which GnuCash's own PostgreSQL driver uses."""
    global _libpq
    if _libpq is None:
        pq = ctypes.CDLL("libpq.so.5")
        pq.PQconnectdb.restype = ctypes.c_void_p
        pq.PQconnectdb.argtypes = [ctypes.c_char_p]
        pq.PQstatus.argtypes = [ctypes.c_void_p]
        pq.PQreset.argtypes = [ctypes.c_void_p]
        pq.PQfinish.argtypes = [ctypes.c_void_p]
        pq.PQexecParams.restype = ctypes.c_void_p
        pq.PQexecParams.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_void_p,
                                    ctypes.POINTER(ctypes.c_char_p), ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
        pq.PQprepare.restype = ctypes.c_void_p
        pq.PQprepare.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_void_p]
        pq.PQexecPrepared.restype = ctypes.c_void_p
        pq.PQexecPrepared.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_char_p),
                                      ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
        pq.PQresultStatus.argtypes = [ctypes.c_void_p]
        pq.PQntuples.argtypes = [ctypes.c_void_p]
        pq.PQnfields.argtypes = [ctypes.c_void_p]
        pq.PQgetvalue.restype = ctypes.c_char_p
        pq.PQgetvalue.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        pq.PQgetisnull.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        pq.PQclear.argtypes = [ctypes.c_void_p]
        _libpq = pq
    return _libpq


class BookReader:
    """A connection of its own to the book's database, beside GnuCash's: it reads what the book
    holds as the next session will find it, whatever GnuCash's own connection went through. Its
    statements take `?` for their values, which are always bound; every value comes back as text
    (None for NULL)."""

    def __init__(self, uri, write=False):
        self.path = book_path(uri)
        self.con = None
        self.pg = None
        if self.path is not None:
            mode = "rw" if write else "ro"
            self.con = sqlite3.connect("file:%s?mode=%s" % (quote(self.path), mode), uri=True,
                                       timeout=WRITE_WAIT_SECONDS, isolation_level=None)
        else:
            # Its reads are prepared once a connection (their plans kept): the same few are read
            # after every request.
            self.prepared = {}
            self.pg = libpq().PQconnectdb(postgres_settings(uri).encode())
            if libpq().PQstatus(self.pg) != 0:  # CONNECTION_OK
                self.close()
                raise OSError("The book's database server does not answer.")

    def close(self):
        if self.con is not None:
            self.con.close()
            self.con = None
        if self.pg is not None:
            libpq().PQfinish(self.pg)
            self.pg = None

    def rows(self, sql, params=()):
        if self.con is not None:
            return [tuple(None if v is None else str(v) for v in row) for row in self.con.execute(sql, params).fetchall()]
        # A reader only reads: a connection that the server dropped is made again once.
        try:
            return self.pg_rows(sql, params, 2)
        except OSError:
            if libpq().PQstatus(self.pg) == 0:
                raise
            libpq().PQreset(self.pg)
            self.prepared = {}
            return self.pg_rows(sql, params, 2)

    def execute(self, sql, params=()):
        """A statement that changes the book's tables, in the reader's transaction (begin/commit)."""
        if self.con is not None:
            self.con.execute(sql, params)
        else:
            self.pg_rows(sql, params, 1)

    def pg_rows(self, sql, params, expected):
        pq = libpq()
        parts = sql.split("?")
        numbered = parts[0] + "".join("$%d%s" % (i + 1, part) for i, part in enumerate(parts[1:]))
        values = (ctypes.c_char_p * max(len(params), 1))(*[None if v is None else str(v).encode() for v in params])
        if expected == 2:
            name = self.prepared.get(numbered)
            if name is None:
                name = ("quillory_read_%d" % len(self.prepared)).encode()
                made = pq.PQprepare(self.pg, name, numbered.encode(), len(params), None)
                try:
                    if pq.PQresultStatus(made) != 1:  # PGRES_COMMAND_OK
                        raise OSError("The book's database did not answer a read.")
                finally:
                    pq.PQclear(made)
                self.prepared[numbered] = name
            result = pq.PQexecPrepared(self.pg, name, len(params), values, None, None, 0)
        else:
            result = pq.PQexecParams(self.pg, numbered.encode(), len(params), None, values, None, None, 0)
        try:
            if pq.PQresultStatus(result) != expected:  # PGRES_TUPLES_OK 2, PGRES_COMMAND_OK 1
                raise OSError("The book's database did not answer a read.")
            return [tuple(None if pq.PQgetisnull(result, r, c) else pq.PQgetvalue(result, r, c).decode()
                          for c in range(pq.PQnfields(result)))
                    for r in range(pq.PQntuples(result))]
        finally:
            pq.PQclear(result)


class BookWrites(BookReader):
    """A connection of the bridge's own that changes the book's tables, all of it in one database
    transaction (with: committed at the end, nothing of it kept on an error)."""

    def __init__(self, uri):
        BookReader.__init__(self, uri, write=True)

    def __enter__(self):
        try:
            self.execute("BEGIN")
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, kind, value, trace):
        try:
            if kind is None:
                self.execute("COMMIT")
        finally:
            self.close()
        return False

    def delete_values(self, owners, params):
        """Takes out the values (slots) of the objects whose GUIDs `owners` names (placeholders,
        or a statement that reads them), with the frames of values under them."""
        self.execute("DELETE FROM slots WHERE obj_guid IN (SELECT guid_val FROM slots WHERE slot_type = 9 "
                     "AND obj_guid IN (%s))" % owners, params)
        self.execute("DELETE FROM slots WHERE obj_guid IN (%s)" % owners, params)


def own_lock(host, pid):
    """A lock of this very bridge: a session of its own that ended without taking its lock away."""
    return host == socket.gethostname() and pid == os.getpid()


def left_behind(host, pid):
    """A lock of this machine whose process no longer runs (or has ended and waits to be reaped).
    A lock of another machine never counts as one: whether its program runs cannot be seen here."""
    if host != socket.gethostname() or pid <= 0:
        return False
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    except OSError:
        return False  # it runs, under another user
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rpartition(")")[2].split()[0] in ("Z", "X")
    except (OSError, IndexError):
        return False


def open_failure(path, errors, uri=""):
    """The reason GnuCash gave for not opening the book, in the office's words."""
    where = "The accounting book %s" % path if path is not None else "The accounting book on its database server"
    def any_of(*names):
        return any(getattr(C, n, None) in errors for n in names)
    if any_of("ERR_BACKEND_LOCKED", "ERR_FILEIO_FILE_LOCKERR"):
        holders = lock_holders(uri) if uri else None
        if not holders:
            return "The accounting book is open in another program. Close it there; the next run sends the rest."
        return ("The accounting book is open in another program: %s. Close it there; the next run sends the rest."
                % "; ".join(holder_name(host, pid) for host, pid in holders))
    # A SQLite book that another program holds in a transaction of its own (a backup, a database
    # browser) answers GnuCash with whatever error its statement met.
    if path is not None and not is_xml_book(uri or path) and os.path.isfile(path) and book_busy(path):
        return ("%s is in use by another program (a backup, or a database browser left open on it), so Quillory "
                "could not open it. Close that program; the next run sends the rest." % where)
    if any_of("ERR_FILEIO_FILE_NOT_FOUND", "ERR_BACKEND_NO_SUCH_DB"):
        return "%s does not exist." % where
    if any_of("ERR_BACKEND_READONLY", "ERR_BACKEND_PERM", "ERR_FILEIO_FILE_EACCES", "ERR_FILEIO_WRITE_ERROR"):
        return "%s cannot be written: Quillory may not change it." % where
    if any_of("ERR_BACKEND_TOO_NEW", "ERR_SQL_DB_TOO_NEW"):
        return "%s was made by a newer GnuCash than this machine's." % where
    if any_of("ERR_FILEIO_UNKNOWN_FILE_TYPE", "ERR_FILEIO_PARSE_ERROR", "ERR_FILEIO_FILE_EMPTY",
              "ERR_BACKEND_DATA_CORRUPT", "ERR_SQL_MISSING_DATA", "ERR_FILEIO_FILE_BAD_READ") or (
                  path is not None and any_of("ERR_BACKEND_NO_HANDLER", "ERR_BACKEND_NO_BACKEND")):
        return "%s is not a GnuCash book, or it is damaged." % where
    if any_of("ERR_BACKEND_CANT_CONNECT", "ERR_BACKEND_CONN_LOST", "ERR_BACKEND_BAD_URL"):
        return "%s cannot be reached." % where
    if path is not None and (read_only(path) or read_only(os.path.dirname(path) or "/")):
        return "%s cannot be written: the file or its folder is read-only." % where
    return "%s could not be opened (GnuCash error %s)." % (where, " ".join(str(x) for x in errors) or "unknown")


def invoice_parts(inv):
    """The rows of an invoice in the book's tables, by table: the invoice, its lines, and its
    posting and lot when it is posted."""
    posted = bool(inv.IsPosted())
    parts = {"invoices": [guid_of(inv)], "entries": [guid_of(e) for e in inv.GetEntries()],
             "transactions": [guid_of(inv.GetPostedTxn())] if posted else [],
             "lots": [guid_of(inv.GetPostedLot())] if posted else []}
    return {table: [g for g in guids if g] for table, guids in parts.items()}


class InvoiceState:
    """An invoice's owner, dates, notes, posting and entries, to put it back after a failed change."""

    def __init__(self, inv):
        self.owner = inv.GetOwner()
        self.opened = inv.GetDateOpened()
        self.notes = inv.GetNotes() or ""
        self.billing = inv.GetBillingID() or ""
        self.posted = inv.IsPosted()
        if self.posted:
            self.account = inv.GetPostedAcc()
            self.date_posted = inv.GetDatePosted()
            self.date_due = inv.GetDateDue()
        self.entries = [(e.GetDate(), e.GetDateEntered(), e.GetDescription() or "", e.GetAction() or "",
                         e.GetQuantity(), e.GetInvPrice(), e.GetInvAccount(), e.GetInvTaxable(),
                         e.GetInvTaxIncluded(), e.GetInvTaxTable()) for e in inv.GetEntries()]

    def restore(self, book, inv):
        if inv.IsPosted():
            inv.Unpost(True)
        book.remove_entries(inv)
        inv.SetOwner(self.owner)
        inv.SetDateOpened(self.opened)
        inv.SetNotes(self.notes)
        inv.SetBillingID(self.billing)
        for date, entered, description, action, quantity, price, account, taxable, included, table in self.entries:
            e = Entry(book.book, None, date)
            e.SetDateEntered(entered)
            inv.AddEntry(e)
            e.SetDescription(description)
            e.SetAction(action)
            e.SetQuantity(quantity)
            e.SetInvPrice(price)
            e.SetInvAccount(account)
            e.SetInvTaxable(taxable)
            e.SetInvTaxIncluded(included)
            if table is not None:
                e.SetInvTaxTable(table)
        if self.posted:
            inv.PostToAccount(self.account, self.date_posted, self.date_due, "", True, False)


def is_xml_book(uri):
    """GnuCash opens a plain file name as whichever kind of book the file holds."""
    if uri.startswith("xml:"):
        return True
    if uri.startswith(("sqlite3:", "postgres:", "mysql:")):
        return False
    path = uri[len("file://"):] if uri.startswith("file://") else uri
    try:
        with open(path, "rb") as f:
            return f.read(16) != b"SQLite format 3\x00"
    except OSError:
        return True


def full_name(account):
    names = []
    while account is not None and not account.is_root():
        names.append(account.GetName())
        account = account.get_parent()
    return ":".join(reversed(names))


def is_journal(t):
    description = t.GetDescription() or ""
    return t.GetTxnType() != "P" and (description == JOURNAL or description.startswith(JOURNAL + " "))


def is_check(t):
    return t.GetTxnType() != "P" and any(s.GetAction() == CHECK for s in t.GetSplitList())


def note_lines(notes):
    return [n for n in notes.splitlines()]


KINDS = ("invoice", "creditmemo", "journal", "payment", "check")

# Where the answers go (main sets it): a line of progress is written there ahead of an answer.
ANSWERS = {"out": None}


def progress(text):
    """Tells the program, ahead of the answer, that a long step begins ({"progress": text}): it
    shows the line to the office and gives the step its own, longer wait."""
    out = ANSWERS["out"]
    if out is None:
        return
    try:
        out.write(json.dumps({"progress": text}) + "\n")
        out.flush()
    except OSError:
        pass  # the program went away: the answer's own write finds it so


def opening_line(book):
    """The line shown while GnuCash reads the whole book, which takes longer the more invoices it
    holds: their number, when the book's tables can be counted at once (never waited for)."""
    count = None
    uri = book.uri
    try:
        path = book_path(uri)
        if path is not None and not is_xml_book(uri):
            con = own_connection(path, "ro", 0)
            try:
                count = int(con.execute("SELECT COUNT(*) FROM invoices").fetchone()[0])
            finally:
                con.close()
        elif path is None:
            reader = book.early_reader()
            if reader is not None:
                count = int(reader.rows("SELECT COUNT(*) FROM invoices")[0][0])
    except Exception:
        count = None
    if count is None:
        return "Opening the accounting book ..."
    return "Opening the accounting book ... (%s invoices)" % format(count, ",")


def handle(state, request):
    if not isinstance(request, dict):
        raise LinkFailure(ERR_INVALID_VALUE, "The request is not understood.")
    op = request.get("op")
    if op == "close":
        if state.get("book"):
            state["book"].close()
        return {"ok": True}
    if GNUCASH_ERROR is not None:
        raise LinkFailure(ERR_BOOK_UNAVAILABLE, "GnuCash's Python modules are missing: " + GNUCASH_ERROR)
    if op == "open":
        uri = request.get("book")
        if not isinstance(uri, str) or not uri:
            raise LinkFailure(ERR_BOOK_UNAVAILABLE, "No accounting book is set up.")
        if state.get("book"):
            state["book"].close()
        state["book"] = Book(uri)
        return {"ok": True, "protocol": PROTOCOL}
    book = state.get("book")
    if book is None:
        raise LinkFailure(ERR_BOOK_UNAVAILABLE, "No accounting book is set up.")
    kind = request.get("kind")
    if kind not in KINDS:
        raise LinkFailure(ERR_INVALID_VALUE, "The request is not understood.")
    record = request.get("record", {})
    if not isinstance(record, dict):
        raise LinkFailure(ERR_INVALID_VALUE, "The request is not understood.")
    ref_id = request.get("refId", "")
    if book.session is None:
        progress(opening_line(book))
    book.open()
    book.begin_request()
    if op in ("add", "update", "delete", "find"):
        book.wait_for_writes()
    answer = request_answer(book, op, kind, record, ref_id, request)
    # "ok" only for what the book's tables hold as the session does. (A write that the book's
    # database refused fails the request all the same (main, lost_writes); reading back then
    # would wait on the lock that the session's own refused write may hold.)
    if not _write_errors:
        book.verify()
    return answer


def request_answer(book, op, kind, record, ref_id, request):
    if op == "add":
        if kind in ("invoice", "creditmemo"):
            return {"ok": True, "refId": book.add_invoice(record, kind == "creditmemo")}
        add = {"journal": book.add_journal, "payment": book.add_payment, "check": book.add_check}[kind]
        return {"ok": True, "refId": add(record)}
    if op == "get":
        if kind in ("invoice", "creditmemo"):
            return {"ok": True, "record": book.get_invoice(ref_id, kind == "creditmemo"),
                    "standing": book.standing(ref_id, kind == "creditmemo")}
        get = {"journal": book.get_journal, "payment": book.get_payment, "check": book.get_check}[kind]
        return {"ok": True, "record": get(ref_id)}
    if op == "update" and kind == "invoice":
        return {"ok": True, "refId": book.update_invoice(ref_id, record)}
    if op == "delete":
        book.delete(kind, ref_id)
        return {"ok": True}
    if op == "find":
        key = request.get("key")
        if not isinstance(key, str) or not key:
            raise LinkFailure(ERR_INVALID_VALUE, "The request is not understood.")
        return {"ok": True, "refIds": book.find(kind, key)}
    raise LinkFailure(ERR_INVALID_VALUE, "The request is not understood.")


class Stop(BaseException):
    """The bridge is told to end (SIGTERM, SIGHUP, SIGINT): not a failure of a request."""


STOP_SIGNALS = {signal.SIGTERM, signal.SIGHUP, signal.SIGINT}


def main():
    state = {}
    out = ANSWERS["out"] = sys.stdout
    # GnuCash writes its own log lines; keep them off the answers.
    sys.stdout = sys.stderr
    # A signal to end never cuts a request or the session's end short: the book keeps each step
    # as it is made, so a request cut short would leave a record half made. While the bridge
    # works, the signals are held back by the system (blocked) and arrive once it has answered;
    # while it waits for a request, the first one ends it at once.
    working = {"now": False, "stop": False}

    def on_signal(signum, frame):
        if working["now"]:
            working["stop"] = True
        else:
            raise Stop()

    def hold_signals(hold):
        signal.pthread_sigmask(signal.SIG_BLOCK if hold else signal.SIG_UNBLOCK, STOP_SIGNALS)

    for signum in STOP_SIGNALS:
        signal.signal(signum, on_signal)
    try:
        # A parent that blocked these signals (a terminal multiplexer, a service manager) hands the
        # block down: the bridge must still hear them, or it would keep the book's lock.
        hold_signals(False)
        while True:
            line = sys.stdin.readline()
            if not line:
                break
            line = line.strip()
            if not line:
                continue
            # From here on a signal only notes that the bridge is to end (working), and from the
            # block on it is not even delivered until the answer is out.
            working["now"] = True
            hold_signals(True)
            book = None
            try:
                answer = handle(state, json.loads(line))
            except LinkFailure as f:
                answer = {"ok": False, "error": f.error, "text": f.text}
                # A book found unavailable part way is read again by the next request.
                if f.error == ERR_BOOK_UNAVAILABLE:
                    book = state.get("book")
            except json.JSONDecodeError:
                answer = {"ok": False, "error": ERR_INVALID_VALUE, "text": "The request is not understood."}
            except (OSError, sqlite3.Error) as e:
                # The bridge's own read of the book's tables failed part way (the server went away,
                # another program holds the SQLite book): the book is unavailable, as when a write
                # is refused, and the next request opens it again.
                book = state.get("book")
                answer = {"ok": False, "error": ERR_BOOK_UNAVAILABLE,
                          "text": write_failure(book.uri if book else "", [(0, str(e))], True)}
            except Exception as e:
                # What is half done is not kept: an XML book is not saved, and the next request
                # reads the book again (after the look below at what the book's database kept).
                book = state.get("book")
                answer = {"ok": False, "error": ERR_REFUSED, "text": "The accounting book refused the request: %s" % e}
            # Whatever the request came to, a write that the book's database refused makes it a
            # failure: "ok" is said only of what the book kept.
            lost = state["book"].lost_writes() if state.get("book") else None
            if lost is not None:
                answer = {"ok": False, "error": lost.error, "text": lost.text}
            if book is not None:
                book.drop()
            book = state.get("book")
            if book is not None and book.notice:
                answer["notice"] = book.notice
                book.notice = None
            if book is not None and book.tainted:
                answer["ended"] = True
            try:
                out.write(json.dumps(answer) + "\n")
                out.flush()
            except OSError:
                # The program went away (a broken pipe): no one waits for another answer. What
                # could not be written goes nowhere when Python ends.
                os.dup2(os.open(os.devnull, os.O_WRONLY), out.fileno())
                break
            if working["stop"] or (book is not None and book.tainted):
                break
            # A signal held back meanwhile arrives here, and ends the bridge (Stop).
            working["now"] = False
            hold_signals(False)
    except Stop:
        pass
    finally:
        # However the bridge ends, the book's session ends with it, and so does its lock; what
        # a request left half done is not saved. No signal cuts the end short.
        working["now"] = True
        hold_signals(True)
        if state.get("book"):
            state["book"].drop()


if __name__ == "__main__":
    main()
