"""Every connection of the bridge's own to the book's database, beside GnuCash's: to read what
the book holds as the next session will find it, whatever GnuCash's own connection went through,
and to take out what a cut-off write left. All of them are made here.

Statements take `?` for their values, which are always bound; every value comes back as text
(None for NULL). A failure of the book's database comes out as TablesError (an OSError), with
the server's code for it (SQLSTATE) and whether the connection was lost (lost_by: the one rule
for it, which every connection here follows before it is made again).

  Reader   reads only; a PostgreSQL connection that was lost is made again once
  Writer   changes the book's tables in one database transaction: committed when the whole
           change went through, rolled back on any failure, and never made again in between
           (a connection made again would commit the rest of the change on its own)
  Keeper   writes the bridge's own table of the office's records (records.py), each statement
           committed on its own; a PostgreSQL connection that was lost is made again once
           (each statement it sends may be sent twice)

A SQLite connection waits WAIT_SECONDS for another program's moment on the book; a PostgreSQL
connection waits LOCK_SECONDS for rows another connection holds, then fails with BookBusy."""

import os
import re
import select
import sqlite3
import time
from urllib.parse import quote

# How long a SQLite connection of the bridge's waits for another program's moment on the book.
WAIT_SECONDS = 5
# How long a PostgreSQL connection of the bridge's waits for a lock, as the office's own do.
LOCK_SECONDS = 10
# The URI parameter that tells the bridge's own SQLite connections from GnuCash's (watch).
OWN_PARAMETER = "quillory=own"

READER_NAME = "Quillory read-back"
WRITER_NAME = "Quillory repair"
KEEPER_NAME = "Quillory records"


# The server's code of a lock that was not had within LOCK_SECONDS (lock_not_available).
LOCK_NOT_AVAILABLE = "55P03"


class TablesError(OSError):
    """The book's database failed a statement of the bridge's own (or a connection to it).

      sqlstate  the server's code for its answer (SQLSTATE); None when no server answered, and
                on a SQLite book
      said      the server's own message, as it said it (in the server's language)
      lost      whether the connection to the book's server is gone (lost_by)
      needs     the right the login lacks, as the office is told it, when the statement is known
                to need one that the server refused (records.rights)"""

    def __init__(self, text, sqlstate=None, said=None, lost=False):
        OSError.__init__(self, text)
        self.sqlstate = sqlstate
        self.said = said if said is not None else text
        self.lost = lost
        self.needs = None


class BookBusy(TablesError):
    """Another connection held rows the bridge must read or change for longer than LOCK_SECONDS."""

    def __init__(self):
        TablesError.__init__(
            self, "The accounting book's database kept Quillory waiting more than %d seconds for records that "
                  "another connection holds (a GnuCash that is still writing, or one that stopped half way). Try "
                  "again in a moment; the next run sends the rest." % LOCK_SECONDS, LOCK_NOT_AVAILABLE)


# The server's codes for a session it ends or does not begin because it shuts down, restarts or
# starts (admin_shutdown, crash_shutdown, cannot_connect_now).
GOING_AWAY = ("57P01", "57P02", "57P03")


def lost_by(sqlstate, answered, closed):
    """The one rule for a connection to a PostgreSQL book that is lost (and may be made again): no
    server answered (psycopg2's OperationalError or InterfaceError without a SQLSTATE: the server
    went away, the network dropped the connection), the server's answer is of SQLSTATE class 08
    (connection exception) or says that it shuts down, restarts or starts (GOING_AWAY), or the
    server ended the session with its answer (psycopg2 then finds the connection closed: an
    administrator ended it). Any other answer is the server's refusal of the statement, told by
    its cause (messages.refusal), on a connection that is still good."""
    if sqlstate is None:
        return not answered or closed
    return sqlstate.startswith("08") or sqlstate in GOING_AWAY or closed


def pg_failure(e, pg):
    """The TablesError of a psycopg2 error met on the connection pg."""
    import psycopg2
    if isinstance(e, psycopg2.errors.LockNotAvailable):
        return BookBusy()
    sqlstate = getattr(e, "pgcode", None) or None
    said = None
    if sqlstate is not None:
        said = getattr(getattr(e, "diag", None), "message_primary", None)
    text = str(e).strip() or type(e).__name__
    closed = pg is not None and pg.closed != 0
    answered = sqlstate is not None or not isinstance(e, (psycopg2.OperationalError, psycopg2.InterfaceError))
    return TablesError(text, sqlstate, said or text.splitlines()[0], lost_by(sqlstate, answered, closed))


def book_path(uri):
    """The file of a book kept in a file; None for a book on a database server."""
    for scheme in ("sqlite3://", "xml://", "file://"):
        if uri.startswith(scheme):
            return uri[len(scheme):]
    if uri.startswith("/"):
        return uri
    return None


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


def is_server_book(uri):
    return uri.startswith(("postgres://", "postgresql://"))


def marks(values):
    """The placeholders of an IN list of these values."""
    return ", ".join("?" * len(values))


def chunks(values, size=500):
    return [values[i:i + size] for i in range(0, len(values), size)]


def sqlite_connection(path, mode, wait):
    """A SQLite connection of the bridge's own to the book file ("ro" or "rw"), waiting `wait`
    seconds for a lock. It keeps that wait: the URI parameter tells it from GnuCash's own."""
    return sqlite3.connect("file:%s?mode=%s&%s" % (quote(path), mode, OWN_PARAMETER), uri=True, timeout=wait,
                           isolation_level=None)


def bound_gnucash_waits():
    """GnuCash's own connection to a PostgreSQL book waits for rows another connection holds no
    longer than the bridge's own do (LOCK_SECONDS): its driver takes the server's settings for a
    connection from libpq's environment (PGOPTIONS), read when GnuCash connects."""
    options = os.environ.get("PGOPTIONS", "")
    if "lock_timeout" not in options:
        os.environ["PGOPTIONS"] = ("%s -c lock_timeout=%d" % (options, LOCK_SECONDS * 1000)).strip()


def postgres_settings(uri, name):
    """psycopg2's connection settings for a book address as GnuCash takes it:
    postgres://user:password@host:port/name."""
    rest = uri.split("://", 1)[1]
    user, _, where = rest.rpartition("@")
    user, _, password = user.partition(":")
    where, _, dbname = where.partition("/")
    host, _, port = where.partition(":")
    settings = {"host": host, "port": port, "user": user, "password": password, "dbname": dbname,
                "connect_timeout": "10", "application_name": name,
                "options": "-c lock_timeout=%d" % (LOCK_SECONDS * 1000)}
    return {k: v for k, v in settings.items() if v}


# libpq's verbosity that puts the SQLSTATE into a message (PQERRORS_VERBOSE).
VERBOSE = 2
# A server's answer as libpq says it verbosely: "SEVERITY:  SQLSTATE: message", the severity in
# the server's language.
ANSWER = re.compile(r"^[^:\n]+:\s+([0-9A-Z]{5}):\s+(.*)$", re.MULTILINE)


def server_answer(settings):
    """A connection with these settings, made only to look at the server's answer: None when the
    server takes it now (it is closed again), else the TablesError of the refusal, with the
    SQLSTATE and message of the server's answer (psycopg2 gives none for a connection: libpq is
    asked for them), or without one, and lost, when no server answered in time."""
    import ctypes
    import psycopg2
    import psycopg2.extensions as ext
    wait = float(settings.get("connect_timeout", "10"))
    try:
        con = psycopg2.connect(async_=True, **settings)
    except psycopg2.Error as e:
        return TablesError(str(e).strip(), lost=True)
    try:
        try:
            ctypes.CDLL("libpq.so.5").PQsetErrorVerbosity(ctypes.c_void_p(con.pgconn_ptr), VERBOSE)
        except (OSError, AttributeError):
            pass  # (then no SQLSTATE is found, and the server's answer is told as no answer)
        deadline = time.monotonic() + wait
        while True:
            state = con.poll()
            if state == ext.POLL_OK:
                return None
            left = deadline - time.monotonic()
            ready = select.select([con.fileno()] if state == ext.POLL_READ else [],
                                  [con.fileno()] if state == ext.POLL_WRITE else [], [], max(left, 0))
            if not any(ready):
                return TablesError("The book's database server did not answer within %g seconds." % wait, lost=True)
    except psycopg2.Error as e:
        said = str(e).strip()
        found = ANSWER.findall(said)
        if not found:
            return TablesError(said, lost=True)
        sqlstate, message = found[-1]
        return TablesError(said, sqlstate, message.strip(), lost_by(sqlstate, True, False))
    finally:
        con.close()


def as_text(row):
    return tuple(None if v is None else str(v) for v in row)


class Tables:
    """A connection of the bridge's own to a SQL book's database."""

    def __init__(self, uri, write, name):
        self.path = book_path(uri)
        self.uri = uri
        self.name = name
        self.write = write
        self.con = None
        self.pg = None
        self.connect()

    def connect(self):
        if self.path is not None:
            try:
                self.con = sqlite_connection(self.path, "rw" if self.write else "ro", WAIT_SECONDS)
            except sqlite3.Error as e:
                raise TablesError(str(e))
            return
        import psycopg2
        settings = postgres_settings(self.uri, self.name)
        try:
            self.pg = psycopg2.connect(**settings)
        except psycopg2.Error as e:
            # (psycopg2 tells no SQLSTATE of a connection: the server is asked again for its
            # answer, when it gave one.)
            raise server_answer(settings) or TablesError(
                "The book's database server does not answer (%s)." % str(e).strip(), lost=True)
        self.pg.autocommit = not self.write

    def close(self):
        if self.con is not None:
            self.con.close()
            self.con = None
        if self.pg is not None:
            try:
                self.pg.close()
            finally:
                self.pg = None

    def run(self, sql, params, fetch):
        """One statement; its rows as text when fetch."""
        if self.con is None and self.pg is None:
            raise TablesError("The connection to the book's database is closed.", lost=self.path is None)
        if self.con is not None:
            try:
                cursor = self.con.execute(sql, params)
                return [as_text(r) for r in cursor.fetchall()] if fetch else None
            except sqlite3.Error as e:
                raise TablesError(str(e))
        import psycopg2
        try:
            with self.pg.cursor() as cursor:
                cursor.execute(sql.replace("%", "%%").replace("?", "%s"), tuple(params))
                return [as_text(r) for r in cursor.fetchall()] if fetch else None
        except psycopg2.Error as e:
            raise pg_failure(e, self.pg)

    def closed(self):
        """Whether psycopg2 found the connection to the server gone (nothing more can be sent on
        it, not even a ROLLBACK)."""
        return self.pg is not None and self.pg.closed != 0


class Reader(Tables):
    """Reads the book's tables; nothing it reads is held in a transaction. On PostgreSQL its reads
    are prepared once a connection (their plans kept): the same few are read after every
    request."""

    def __init__(self, uri):
        self.prepared = {}
        Tables.__init__(self, uri, False, READER_NAME)

    def connect(self):
        self.prepared = {}
        Tables.connect(self)

    def rows(self, sql, params=()):
        if self.con is None and self.pg is None:
            # (Its connection dropped, and could not be made again then.)
            self.connect()
        try:
            return self.read(sql, params)
        except TablesError as e:
            # A reader only reads: a connection that was lost is made again once.
            if not e.lost:
                raise
            self.close()
            self.connect()
            return self.read(sql, params)

    def read(self, sql, params):
        if self.con is not None:
            return self.run(sql, params, True)
        if sql not in self.prepared:
            name = "quillory_read_%d" % len(self.prepared)
            parts = sql.split("?")
            numbered = parts[0] + "".join("$%d%s" % (i + 1, part) for i, part in enumerate(parts[1:]))
            try:
                self.run("PREPARE %s AS %s" % (name, numbered), (), False)
            except TablesError as e:
                if e.lost or isinstance(e, BookBusy):
                    raise
                name = None  # (a read the server cannot prepare is sent whole each time)
            self.prepared[sql] = name
        name = self.prepared[sql]
        if name is None:
            return self.run(sql, params, True)
        return self.run("EXECUTE %s%s" % (name, " (%s)" % marks(params) if params else ""), params, True)


class Keeper(Tables):
    """Writes the table of the office's records, a statement at a time, each committed at once."""

    def __init__(self, uri):
        Tables.__init__(self, uri, False, KEEPER_NAME)

    def connect(self):
        if self.path is not None:
            try:
                self.con = sqlite_connection(self.path, "rw", WAIT_SECONDS)
            except sqlite3.Error as e:
                raise TablesError(str(e))
            return
        Tables.connect(self)

    def execute(self, sql, params=()):
        if self.con is None and self.pg is None:
            self.connect()
        try:
            self.run(sql, params, False)
        except TablesError as e:
            if not e.lost:
                raise
            self.close()
            self.connect()
            self.run(sql, params, False)

    def in_one(self, statements):
        """The statements in one database transaction: all of them or none (never made again in
        between)."""
        if self.con is None and self.pg is None:
            self.connect()
        try:
            self.run("BEGIN", (), False)
            for sql, params in statements:
                self.run(sql, params, False)
            self.run("COMMIT", (), False)
        except BaseException:
            try:
                if self.con is not None and self.con.in_transaction:
                    self.con.execute("ROLLBACK")
                elif self.pg is not None and not self.closed():
                    self.run("ROLLBACK", (), False)
            except Exception:
                pass
            raise


class Writer(Tables):
    """Changes the book's tables, all of it in one database transaction (with: committed at the
    end, nothing of it kept on a failure)."""

    def __init__(self, uri):
        Tables.__init__(self, uri, True, WRITER_NAME)

    def __enter__(self):
        try:
            if self.con is not None:
                self.run("BEGIN", (), False)
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, kind, value, trace):
        try:
            if kind is None:
                self.commit()
            else:
                self.rollback()
        finally:
            self.close()
        return False

    def commit(self):
        if self.con is not None:
            self.run("COMMIT", (), False)
            return
        import psycopg2
        try:
            self.pg.commit()
        except psycopg2.Error as e:
            raise pg_failure(e, self.pg)

    def rollback(self):
        try:
            if self.con is not None:
                if self.con.in_transaction:
                    self.con.execute("ROLLBACK")
            elif not self.closed():
                self.pg.rollback()
        except Exception:
            pass  # (closing the connection ends its transaction all the same)

    def rows(self, sql, params=()):
        return self.run(sql, params, True)

    def execute(self, sql, params=()):
        self.run(sql, params, False)

    def delete_values(self, owners, params):
        """Takes out the values (slots) of the objects whose GUIDs `owners` names (placeholders,
        or a statement that reads them), with the frames of values under them."""
        self.execute("DELETE FROM slots WHERE obj_guid IN (SELECT guid_val FROM slots WHERE slot_type = 9 "
                     "AND obj_guid IN (%s))" % owners, params)
        self.execute("DELETE FROM slots WHERE obj_guid IN (%s)" % owners, params)


def book_busy(path, wait=0):
    """Whether another connection holds the SQLite book file, now or still after `wait` seconds.
    It is tried again and again without a wait of SQLite's own: a connection that waits for the
    book's write lock holds SQLite's pending lock meanwhile, which keeps every new reader out,
    the program it waits for included."""
    deadline = time.monotonic() + wait
    try:
        con = sqlite_connection(path, "rw", 0)
    except sqlite3.Error:
        return False
    try:
        while True:
            try:
                con.execute("BEGIN EXCLUSIVE")
                con.execute("ROLLBACK")
                return False
            except sqlite3.OperationalError as e:
                if "locked" not in str(e) and "busy" not in str(e):
                    return False
            except sqlite3.Error:
                return False
            if time.monotonic() >= deadline:
                return True
            time.sleep(0.05)
    finally:
        con.close()


def lock_holders(uri):
    """Who holds the lock of a book kept in a database: GnuCash's lock rows, each a host name and
    a process number. None when they cannot be read; an XML book's lock file names nobody."""
    try:
        if not is_server_book(uri) and (book_path(uri) is None or is_xml_book(uri)):
            return None
        reader = Reader(uri)
        try:
            rows = reader.rows("SELECT hostname, pid FROM gnclock")
        finally:
            reader.close()
        return [(str(host or ""), int(pid)) for host, pid in rows]
    except Exception:
        return None


def may_lock(uri):
    """Whether the user of a book on a database server may write GnuCash's lock of the book (the
    row of its gnclock table that every opening writes, and its end takes out). None when that
    cannot be asked, or the book has no such table yet."""
    if not is_server_book(uri):
        return None
    try:
        reader = Reader(uri)
        try:
            found = reader.rows("SELECT has_table_privilege(to_regclass(?), 'INSERT') AND "
                                "has_table_privilege(to_regclass(?), 'DELETE')", ("gnclock", "gnclock"))
        finally:
            reader.close()
    except Exception:
        return None
    value = found[0][0] if found else None
    return None if value is None else value == "True"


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
