"""The book's session: opening the book (its lock, a failed opening's second book, whether the
session read the whole book, the tidy), ending it, the writes the book's database refused, and
looking up what a record names."""

import sys
import time

from .applications import Applications
from .failures import LinkFailure, INVALID_REFERENCE, NOT_FOUND, unavailable
from .gnc import C, GUID, Customer, Query, Session, SessionOpenMode, Vendor, count_held, guid_of
from .messages import check_book_file, left_behind, open_failure, own_lock, tables_failure, write_failure
from .readback import ReadBack
from .records import Records
from .repairs import Repairs
from .tables import Reader, TablesError, book_busy, book_path, bound_gnucash_waits, is_server_book, is_xml_book, \
    lock_holders, WAIT_SECONDS


class Book:
    def __init__(self, uri, watch):
        self.uri = uri
        self.watch = watch
        self.session = None
        self.book = None
        self.root = None
        self.xml = True
        # Lines for the office about what opening the book took (a broken lock) and what the
        # bridge repaired, sent with the next answer.
        self.notice = None
        # The bridge's own connection that reads back what a request wrote (tables.Reader).
        self.reader = None
        self.readback = ReadBack(self)
        self.repairs = Repairs(self)
        # The bridge's own table of the office's records in a SQL book (records.py).
        self.records = Records(self)
        # The invoice numbers the book holds, each with its invoices' GUIDs, read once a session.
        self.invoice_ids = None
        # GnuCash left a connection of a failed opening behind: the bridge ends after its answer.
        self.tainted = False
        # Asks the program a question in the middle of a request (Bridge.ask); None: nobody to ask.
        self.asker = None

    def said(self, line):
        """A repair of the bridge's, or what it left and why, told to the office under the run's
        row (the answer's notice) and to the program's log."""
        self.notice = line if not self.notice else self.notice + "\n" + line
        sys.stderr.write("Quillory bridge: %s\n" % line)

    def told(self, guids):
        """Which of these records the office was told were sent: the program is asked, which holds
        each record's identifier from the moment it had the answer for it. A set of GUIDs, or None
        when the program could not say (its own database failed it). Nobody to ask (a script of
        the bridge's own) knows of none."""
        if not guids:
            return set()
        if self.asker is None:
            return set()
        answer = self.asker({"ask": "told", "refIds": sorted(guids)})
        found = answer.get("told") if isinstance(answer, dict) else None
        if not isinstance(found, list):
            return None
        return {g for g in found if isinstance(g, str)} & set(guids)

    # -- opening and ending --

    def open(self, reopened=False):
        if self.session is not None:
            return
        path = book_path(self.uri)
        if path is not None:
            check_book_file(path)
        self.watch.install()
        # A SQLite book that another program reads at this moment cannot take GnuCash's lock:
        # opening waits for it as a write does.
        self.xml = is_xml_book(self.uri)
        if not self.wait_for_writes():
            # GnuCash's SQLite driver keeps the connection of an opening that the book refused,
            # holding the book: it is not even tried.
            raise unavailable(open_failure(path, [], self.uri))
        self.watch.clear()
        if is_server_book(self.uri):
            bound_gnucash_waits()
        before = self.books_held()
        try:
            self.session = Session(self.uri, SessionOpenMode.SESSION_NORMAL_OPEN)
        except Exception as e:
            self.break_lock(path, list(getattr(e, "errors", None) or []))
        self.book = self.session.book
        self.root = self.book.get_root_account()
        self.readback.checks = []
        self.invoice_ids = None
        if self.xml:
            # (What the session read is what the file holds: the records are judged there.)
            try:
                self.repairs.xml_records()
                if Applications(self).reapply_all():
                    self.saved()
            except Exception:
                self.drop()
                raise
            return
        try:
            if self.reader is None:
                self.reader = Reader(self.uri)
            # The book the session holds is the one the database held (one_book), whatever
            # else this opening met.
            opened_again = self.one_book(before)
            self.keep_records()
            # A connection that dropped (or a statement that failed) while GnuCash read the
            # book leaves the session without what it had not read yet (an account, a
            # customer, an invoice): such a session is not used.
            if self.watch.errors:
                self.drop()
                raise unavailable(write_failure(self.uri, self.watch.errors))
            if not opened_again:
                if not self.read_whole():
                    self.drop()
                    raise unavailable(write_failure(self.uri, [(0, "")], True))
                opened_again = self.repairs.tidy()
        except TablesError as e:
            self.drop()
            raise unavailable(tables_failure(self.uri, e))
        if opened_again:
            # What the session had read was taken out of the book's tables: it is read again
            # (once; what is left then is tidied by the next opening).
            self.drop()
            if reopened:
                raise unavailable(write_failure(self.uri, [(0, "")], True))
            self.open(reopened=True)

    def break_lock(self, path, errors):
        """After GnuCash refused to open the book: the book is opened all the same when every lock
        it holds names this machine and a process that no longer runs (a bridge that was
        killed), or this bridge, whose session ended while the book's database refused its
        writes (so the lock could not be taken away). Nothing holds the book then, so the lock
        is broken, as GnuCash lets its user open such a book anyway. Otherwise the failure says
        why the book cannot be opened."""
        if path is not None and not self.xml and book_busy(path):
            # Taken by another program in the moment between: this process may now hold a
            # connection of GnuCash's that it cannot close, so it ends after the answer.
            self.tainted = True
        holders = lock_holders(self.uri) if any(getattr(C, n, None) in errors
                                               for n in ("ERR_BACKEND_LOCKED", "ERR_FILEIO_FILE_LOCKERR")) else None
        if not holders or not all(left_behind(host, pid) or own_lock(host, pid) for host, pid in holders):
            raise unavailable(open_failure(path, errors, self.uri))
        try:
            self.session = Session(self.uri, SessionOpenMode.SESSION_BREAK_LOCK)
        except Exception as again:
            raise unavailable(open_failure(path, list(getattr(again, "errors", None) or []), self.uri))
        holders = [(host, pid) for host, pid in holders if not own_lock(host, pid)]
        if holders:
            self.notice = ("Quillory broke the accounting book's lock, left by process %s on %s, which no longer runs."
                           % (", ".join(str(pid) for _, pid in holders), holders[0][0]))

    def keep_records(self):
        """A book that has no table of the office's records gets it at the opening: at its first,
        or after the book came without it (GnuCash's Save As and safe save copy only GnuCash's
        own tables), its rows then made again from the records themselves (Records.rebuild);
        the table's index, when it went without the table (a safe save drops the indexes GnuCash
        does not know), is made again."""
        if self.sqlite():
            names = {r[0] for r in self.reader.rows("SELECT name FROM sqlite_master WHERE name IN (?, ?)",
                                                    ("quillory_records", "quillory_records_key"))}
        else:
            names = set(self.reader.rows("SELECT CAST(to_regclass(?) AS TEXT), CAST(to_regclass(?) AS TEXT)",
                                         ("quillory_records", "quillory_records_key"))[0]) - {None}
        if "quillory_records" not in names:
            self.records.ensure()
            found = self.records.rebuild(self.repairs.stored)
            if found:
                self.said("The accounting book came without Quillory's table of the office's records (saved under another "
                          "name or place in GnuCash): Quillory made it again from the %d records that carry the office's "
                          "own values." % found)
        elif "quillory_records_key" not in names:
            self.records.ensure(table=False)

    def close(self):
        # (Each record is confirmed before its answer, also one whose request ended the session
        # part way: nothing is left to write at the end.)
        self.records.close()
        if self.reader is not None:
            try:
                self.reader.close()
            except Exception:
                pass
            self.reader = None
        if self.session is None:
            return
        if self.watch.errors and self.sqlite():
            # (A write of this session that the book refused, noted by lost_writes otherwise.)
            self.tainted = True
        if self.tainted:
            # GnuCash's connection may still hold the SQLite book: a refused COMMIT leaves its
            # transaction open with the book's write lock, and its driver cannot close a
            # connection that a failed statement left unfinished. Nothing waits on that lock now
            # (it would wait on itself), and the process ends after its answer, which lets go of
            # every lock it holds (server.main).
            self.watch.waiting = False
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
        if not self.xml:
            return
        try:
            self.session.save()
        except Exception as e:
            if C.ERR_FILEIO_BACKUP_ERROR not in (getattr(e, "errors", None) or ()):
                raise
            # GnuCash keeps a copy of the file as it was before each save, named by the second:
            # a second save within the same second finds that name taken, and writes nothing.
            # The next second's name is free.
            time.sleep(1.02 - time.time() % 1)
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
        return self.xml or path is None or not book_busy(path, WAIT_SECONDS)

    def begin_request(self):
        """What GnuCash reported before this request (opening the book) is not this request's."""
        self.watch.clear()
        self.readback.checks = []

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
        errors = self.watch.taken()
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
        return unavailable(write_failure(self.uri, errors))

    # -- what the opening checks --

    def read_whole(self):
        """Whether the session read every object of the book: a connection that dropped while
        GnuCash read it can leave out what came after (an account, a customer, an invoice) without
        a word, and such a session would take a record it missed for one the book does not hold.
        The session's count of each kind is held against the book's rows (it may hold more: the
        template accounts)."""
        # (What a request looks up by name or number; the rows that cut-off writes leave behind,
        # which GnuCash may not load, are tidied after.)
        kinds = (("Account", "accounts"), ("gncInvoice", "invoices"), ("gncCustomer", "customers"),
                 ("gncVendor", "vendors"))
        counts = self.reader.rows("SELECT %s" % ", ".join("(SELECT COUNT(*) FROM %s)" % t for _, t in kinds))[0]
        for (kind, _), count in zip(kinds, counts):
            held = count_held(self.book, kind)
            if held < int(count):
                sys.stderr.write("Quillory bridge: the session read %d of the book's %s\n" % (held, kind))
                return False
        return True

    def early_reader(self):
        """The bridge's own connection to a SQL book's database, made before GnuCash opens the
        book: the opening's first reads go over it, and it stays as the read-back's (one
        connection to the server where each would make its own). None for an XML book, or when it
        cannot be made now (the opening then makes it after GnuCash's)."""
        if self.reader is None and not is_xml_book(self.uri):
            try:
                self.reader = Reader(self.uri)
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
            self.repairs.take_out_books(made)
            self.said("Opening the accounting book met a dropped connection, and GnuCash wrote a new, empty book "
                      "beside the office's: Quillory took it out.")
            errors = list(self.watch.errors) or [(0, "")]
            self.drop()
            raise unavailable(write_failure(self.uri, errors))
        if len(books) < 2:
            return False
        empty = [b for b in books
                 if not self.reader.rows("SELECT guid FROM accounts WHERE parent_guid IN (?, ?)", (b[1] or "", b[2] or ""))]
        if not empty or len(empty) == len(books):
            return False
        self.repairs.take_out_books(empty)
        for b in empty:
            self.said("The accounting book's database held a second, empty book (%s) beside the office's, made when "
                      "opening the book met a dropped connection: Quillory took it out." % b[0])
        return mine in [b[0] for b in empty]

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
        return self.named("gncCustomer", Customer, "customer", name)

    def vendor(self, name):
        return self.named("gncVendor", Vendor, "vendor", name)

    def named(self, kind, wrapper, what, name):
        for instance in self.query(kind):
            found = wrapper(instance=instance)
            if found.GetName() == name:
                return found
        raise LinkFailure(INVALID_REFERENCE, 'There is no %s "%s" in the accounting book.' % (what, name))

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
        raise LinkFailure(INVALID_REFERENCE, 'There is no account "%s" in the accounting book.' % name)

    def receivable(self):
        for a in self.root.get_descendants_sorted():
            if a.GetType() == C.ACCT_TYPE_RECEIVABLE and not a.GetPlaceholder():
                return a
        raise LinkFailure(INVALID_REFERENCE, "The accounting book has no accounts receivable account.")

    def tax_table(self, name):
        try:
            return self.book.TaxTableLookupByName(name)
        except Exception:
            return None

    def currency(self):
        return self.book.get_table().lookup("CURRENCY", "USD")

    def transaction(self, ref_id, is_kind, kind):
        g = GUID()
        if not isinstance(ref_id, str) or len(ref_id) != 32 or not C.string_to_guid(ref_id, g.get_instance()):
            raise LinkFailure(NOT_FOUND, "The %s %s was not found." % (kind, ref_id))
        t = g.TransLookup(self.book)
        if t is None or not is_kind(t):
            raise LinkFailure(NOT_FOUND, "The %s %s was not found." % (kind, ref_id))
        return t
