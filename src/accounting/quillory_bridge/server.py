"""The requests and answers, and the main loop.

The bridge reads one JSON request a line on stdin and answers each with one JSON line on stdout:

  {"op": "open", "book": "sqlite3:///home/office/books.gnucash"}     -> {"ok": true, "protocol": 4}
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
{"progress": "Opening the accounting book ... (20,000 invoices)"}. And where the bridge would take
out a record that only a write cut off before the office's answer can have left, it first asks
which of them the office holds as sent (Book.told): {"ask": "told", "refIds": [...]}, which the
program answers on the next line with {"told": [the GUIDs it stores]} ({"told": null}: it cannot
say); a record the office holds as sent is never taken out.

The failures are named (failures.py); the program turns the names into its error numbers. After
a failure the bridge did not foresee, the book's session is dropped without saving, and the next
request opens the book again. "ok" is said only of what the book's database kept whole, as a new
session on another connection reads it (readback.py); what a request left of a record that it
did not keep whole is found by the office's key at the next run, or taken out when the bridge
next opens the book (repairs.py). An answer may carry a "notice" besides: lines for the office
about what opening the book took and what the bridge repaired or left (each also a
"Quillory bridge: " line on stderr, for the program's log).

The book is opened at the first request after "open" (session.py). The bridge ends the book's
session, and so its lock, however it ends: at the end of its input, when the program's end of the
pipe is gone, and on SIGTERM, SIGHUP or SIGINT. Those signals wait while a request is worked and
while the session ends: the request in hand is finished and answered first, however many signals
come meanwhile.

Kinds: invoice, creditmemo (invoices.py), journal, payment, check (transactions.py)."""

import json
import os
import signal
import sys

from . import gnc
from .failures import LinkFailure, BOOK_UNAVAILABLE, INVALID_VALUE, REFUSED, unavailable
from .invoices import Invoices
from .messages import tables_failure
from .session import Book
from .tables import book_path, is_xml_book, sqlite_connection
from .transactions import Transactions
from .watch import Watch

# What the bridge speaks: the program checks the version that "open" answers with.
PROTOCOL = 4

KINDS = ("invoice", "creditmemo", "journal", "payment", "check")

# The signals that end the bridge. The bridge's launcher (gnucash_bridge.py) holds them back
# before it imports the package, and so GnuCash's modules: the threads GnuCash starts, as its
# modules load and as a book is opened, take the signal mask of the thread that starts them, so
# only the main thread hears those signals, and a signal is never taken by a thread while the
# main thread waits for a request it would never end. Imported by a script of its own (a bench
# tool), the package holds back nothing, and Ctrl-C stops the script.
STOP_SIGNALS = {signal.SIGTERM, signal.SIGHUP, signal.SIGINT}


class Stop(BaseException):
    """The bridge is told to end (SIGTERM, SIGHUP, SIGINT): not a failure of a request."""


class Bridge:
    """The bridge's state between requests: the book named by "open", the Watch of the process,
    and where answers and progress lines go."""

    def __init__(self, out=None):
        self.out = out
        self.watch = Watch()
        self.book = None

    def progress(self, text):
        """Tells the program, ahead of the answer, that a long step begins ({"progress": text}): it
        shows the line to the office and gives the step its own, longer wait."""
        if self.out is None:
            return
        try:
            self.out.write(json.dumps({"progress": text}) + "\n")
            self.out.flush()
        except OSError:
            pass  # the program went away: the answer's own write finds it so

    def ask(self, question):
        """A question to the program in the middle of a request ({"ask": ...}), answered by the
        program's next line; None when it cannot be had (the program went away, or said what
        cannot be read)."""
        try:
            self.out.write(json.dumps(question) + "\n")
            self.out.flush()
            line = sys.stdin.readline()
            return json.loads(line) if line.strip() else None
        except (OSError, ValueError):
            return None

    def opening_line(self):
        """The line shown while GnuCash reads the whole book, which takes longer the more invoices
        it holds: their number, when the book's tables can be counted at once (never waited
        for)."""
        count = None
        uri = self.book.uri
        try:
            path = book_path(uri)
            if path is not None and not is_xml_book(uri):
                con = sqlite_connection(path, "ro", 0)
                try:
                    count = int(con.execute("SELECT COUNT(*) FROM invoices").fetchone()[0])
                finally:
                    con.close()
            elif path is None:
                reader = self.book.early_reader()
                if reader is not None:
                    count = int(reader.rows("SELECT COUNT(*) FROM invoices")[0][0])
        except Exception:
            count = None
        if count is None:
            return "Opening the accounting book ..."
        return "Opening the accounting book ... (%s invoices)" % format(count, ",")

    def handle(self, request):
        if not isinstance(request, dict):
            raise LinkFailure(INVALID_VALUE, "The request is not understood.")
        op = request.get("op")
        if op == "close":
            if self.book is not None:
                self.book.close()
            return {"ok": True}
        if gnc.MISSING is not None:
            raise unavailable("GnuCash's Python modules are missing: " + gnc.MISSING)
        if op == "open":
            uri = request.get("book")
            if not isinstance(uri, str) or not uri:
                raise unavailable("No accounting book is set up.")
            if self.book is not None:
                self.book.close()
            self.book = Book(uri, self.watch)
            if self.out is not None:
                self.book.asker = self.ask
            return {"ok": True, "protocol": PROTOCOL}
        book = self.book
        if book is None:
            raise unavailable("No accounting book is set up.")
        kind = request.get("kind")
        if kind not in KINDS:
            raise LinkFailure(INVALID_VALUE, "The request is not understood.")
        record = request.get("record", {})
        if not isinstance(record, dict):
            raise LinkFailure(INVALID_VALUE, "The request is not understood.")
        if book.session is None:
            self.progress(self.opening_line())
        book.open()
        book.begin_request()
        if op in ("add", "update", "delete", "find"):
            book.wait_for_writes()
        answer = self.answer(op, kind, record, request)
        # "ok" only for what the book's tables hold as the session does. (A write that the book's
        # database refused fails the request all the same (main, lost_writes); reading back then
        # would wait on the lock that the session's own refused write may hold.)
        if not self.watch.errors:
            book.readback.verify()
        return answer

    def answer(self, op, kind, record, request):
        invoices = Invoices(self.book)
        transactions = Transactions(self.book, invoices)
        ref_id = request.get("refId", "")
        credit = kind == "creditmemo"
        is_invoice = kind in ("invoice", "creditmemo")
        if op == "add":
            if is_invoice:
                return {"ok": True, "refId": invoices.add(record, credit)}
            add = {"journal": transactions.add_journal, "payment": transactions.add_payment,
                   "check": transactions.add_check}[kind]
            return {"ok": True, "refId": add(record)}
        if op == "get":
            if is_invoice:
                return {"ok": True, "record": invoices.get(ref_id, credit), "standing": invoices.standing(ref_id, credit)}
            get = {"journal": transactions.get_journal, "payment": transactions.get_payment,
                   "check": transactions.get_check}[kind]
            return {"ok": True, "record": get(ref_id)}
        if op == "update" and kind == "invoice":
            return {"ok": True, "refId": invoices.update(ref_id, record)}
        if op == "delete":
            if is_invoice:
                invoices.delete(ref_id, credit)
            else:
                transactions.delete(kind, ref_id)
            return {"ok": True}
        if op == "find":
            key = request.get("key")
            if not isinstance(key, str) or not key:
                raise LinkFailure(INVALID_VALUE, "The request is not understood.")
            return {"ok": True, "refIds": invoices.find(key, credit) if is_invoice else transactions.find(kind, key)}
        raise LinkFailure(INVALID_VALUE, "The request is not understood.")

    @staticmethod
    def confirmed(book, answer, drop):
        """The request's records confirmed, and committed, before its answer leaves the bridge: an
        "ok" is said only of what stays the office's, whatever ends the bridge or the program
        after it. A confirmation the book did not take fails the answer (the record's key finds
        it whole at the next run). A failed answer confirms what the request judged, when the
        book still takes the bridge's writes (a SQLite book whose write GnuCash's connection may
        still hold is not waited on)."""
        ok = bool(answer.get("ok"))
        if not ok and book.tainted:
            book.records.forget_request()
            return answer, drop
        try:
            book.records.request_ended(ok)
        except OSError as e:
            if ok:
                return {"ok": False, "error": BOOK_UNAVAILABLE, "text": tables_failure(book.uri, e)}, True
        return answer, drop

    def reply(self, line):
        """The answer to one request line, whatever the request came to; the book to drop after it
        (a book found unavailable part way is read again by the next request)."""
        drop = False
        try:
            answer = self.handle(json.loads(line))
        except LinkFailure as f:
            answer = {"ok": False, "error": f.error, "text": f.text}
            drop = f.error == BOOK_UNAVAILABLE
        except json.JSONDecodeError:
            answer = {"ok": False, "error": INVALID_VALUE, "text": "The request is not understood."}
        except OSError as e:
            # The bridge's own read of the book's tables failed part way (the server went away,
            # another program holds the SQLite book, another connection held rows too long): the
            # book is unavailable, as when a write is refused, and the next request opens it again.
            drop = True
            answer = {"ok": False, "error": BOOK_UNAVAILABLE, "text": tables_failure(self.book.uri if self.book else "", e)}
        except Exception as e:
            # What is half done is not kept: an XML book is not saved, and the next request reads
            # the book again (after the look below at what the book's database kept).
            drop = True
            answer = {"ok": False, "error": REFUSED, "text": "The accounting book refused the request: %s" % e}
        book = self.book
        # Whatever the request came to, a write that the book's database refused makes it a
        # failure: "ok" is said only of what the book kept.
        lost = book.lost_writes() if book is not None else None
        if lost is not None:
            answer = {"ok": False, "error": lost.error, "text": lost.text}
        if book is not None:
            answer, drop = self.confirmed(book, answer, drop)
        if drop and book is not None:
            book.drop()
        if book is not None and book.notice:
            answer["notice"] = book.notice
            book.notice = None
        if book is not None and book.tainted:
            answer["ended"] = True
        return answer


def main():
    out = sys.stdout
    bridge = Bridge(out)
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
        # The launcher held these signals back for GnuCash's threads, and a parent that blocked
        # them (a terminal multiplexer, a service manager) hands the block down: the main thread
        # must still hear them, or the bridge would keep the book's lock.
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
            answer = bridge.reply(line)
            try:
                out.write(json.dumps(answer) + "\n")
                out.flush()
            except OSError:
                # The program went away (a broken pipe): no one waits for another answer. What
                # could not be written goes nowhere when Python ends.
                os.dup2(os.open(os.devnull, os.O_WRONLY), out.fileno())
                break
            if working["stop"] or answer.get("ended"):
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
        if bridge.book is not None:
            bridge.book.drop()
