"""Failures told in the office's words: why a book cannot be opened or did not keep a request,
and who holds its lock."""

import os
import re
import socket

from .failures import unavailable
from .gnc import C
from .tables import (BookBusy, LOCK_NOT_AVAILABLE, TablesError, book_busy, book_path, is_server_book, is_xml_book, lock_holders,
                     may_lock, postgres_settings, server_answer)

NEXT_RUN = "the book did not keep this change whole, and the next run makes it again."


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
        raise unavailable("%s cannot be opened: its folder %s does not exist." % (where, folder))
    if not os.path.exists(path):
        raise unavailable("%s does not exist." % where)
    if os.path.isdir(path):
        raise unavailable("%s is a folder, not a book file." % where)
    if not os.access(path, os.R_OK):
        raise unavailable("%s cannot be opened: Quillory may not read it." % where)
    if read_only(path):
        raise unavailable("%s is read-only: Quillory cannot write to it." % where)
    if read_only(folder):
        raise unavailable("%s cannot be written: its folder %s is read-only (GnuCash keeps its lock and backup "
                          "files beside the book)." % (where, folder))


def write_failure(uri, errors, unread=False):
    """Why the book's database did not keep a request's writes whole, in the office's words.
    errors: (GnuCash's error number, the line its backend logged) as the Watch noted them; none
    when the read-back found the record in part (or, with unread, could not read it)."""
    path = book_path(uri)
    if path is None:
        said = server_said(errors)
        if said is not None and LOCK_TIMEOUT in said:
            # (GnuCash's connection waits as long as the bridge's own: tables.bound_gnucash_waits.)
            return str(BookBusy())
        if said is not None:
            return ('The accounting book\'s server %s refused a change that GnuCash wrote: "%s". The book did not '
                    'keep this change whole, and the next run makes it again.' % (server_of(uri)[1], said))
        return "The connection to the accounting book's server was lost: " + NEXT_RUN
    if any("database is locked" in line or "database is busy" in line for _, line in errors) or book_busy(path):
        return ("The accounting book %s is in use by another program (a backup, or a database browser left open "
                "on it): %s" % (path, NEXT_RUN))
    if unread:
        return "The accounting book %s could not be read back: %s" % (path, NEXT_RUN)
    if not errors:
        return "The accounting book %s did not keep all of this change: %s" % (path, NEXT_RUN)
    return "The accounting book %s could not be written (GnuCash error %s): %s" % (path, errors[0][0], NEXT_RUN)


# The server's words for a statement that waited longer than its lock_timeout (GnuCash's log
# gives the server's message without its code).
LOCK_TIMEOUT = "lock timeout"
# A database error in GnuCash's log line: "DBI error: NUMBER: " and the database's message. A
# message of the server's own begins with its severity (in the server's language) and two blanks.
DBI_ANSWER = re.compile(r"DBI error: -?\d+: ([^:\n]+):  (.+)")
# The severities of a server's answer that ends the session (as most of its languages say them).
SESSION_ENDED = ("FATAL", "PANIC")


def server_said(errors):
    """What the book's server said when it refused a write of GnuCash's, as the Watch noted it
    (the server's first line); None when GnuCash lost its connection meanwhile, the server ended
    the session, or no server answered."""
    if any(number == C.ERR_BACKEND_CONN_LOST for number, _ in errors):
        return None
    said = [DBI_ANSWER.search(line) for number, line in errors if number == C.ERR_BACKEND_SERVER_ERR]
    said = [found for found in said if found]
    if not said or any(found.group(1).strip() in SESSION_ENDED for found in said):
        return None
    return said[0].group(2).strip()


def tables_failure(uri, error):
    """Why a statement of the bridge's own on the book's tables failed (a TablesError): on a
    book on a database server, what the server answered, told by its cause (refusal); a
    connection that was lost as such."""
    if isinstance(error, BookBusy):
        return str(error)
    if book_path(uri) is None:
        told = refusal(uri, error)
        if told is not None:
            return told
    return write_failure(uri, [(0, str(error))], True)


def server_of(uri, name="Quillory check"):
    """The connection settings of a book on a database server, and the server as the office
    names it (host:port)."""
    settings = postgres_settings(uri, name)
    return settings, "%s%s" % (settings.get("host", "this machine"), ":" + settings["port"] if "port" in settings else "")


def user_of(settings):
    return 'the user "%s"' % settings["user"] if settings.get("user") else "the user Quillory logs in as"


def refusal(uri, error):
    """What the book's server answered to a statement (or a connection) of the bridge's own, told by
    its cause, the server's code for it (SQLSTATE): rights, room on its disk or its other
    limits, records that another connection holds, and otherwise the server's own message as it
    said it (in the server's language). None when the connection was lost, or no server
    answered: the caller tells that."""
    if getattr(error, "lost", True):
        return None
    settings, where = server_of(uri)
    code = getattr(error, "sqlstate", None) or ""
    if code == "42501" and getattr(error, "needs", None):  # insufficient_privilege, of a right known
        return ("The accounting book's server %s does not let %s have %s, as the link needs. Give that user that "
                "right in the book's database, or set another user in the book's address in the link's settings; the "
                "next run sends the rest." % (where, user_of(settings), error.needs))
    if code == "42501":  # insufficient_privilege
        return ("The accounting book's server %s does not let %s read and change all of the book's tables, as the "
                "link needs. Give that user those rights in the book's database, or set another user in the book's "
                "address in the link's settings; the next run sends the rest." % (where, user_of(settings)))
    if code == "53100":  # disk_full
        return ("The accounting book's server %s has no room left on its disk, so it did not keep Quillory's change. "
                "Free room on that disk; the next run sends the rest." % where)
    if code.startswith("53"):  # insufficient_resources: memory, connections, a limit of its settings
        return ("The accounting book's server %s ran short of memory, connections or another of its limits, so it "
                "did not keep Quillory's change. Try again in a moment; the next run sends the rest." % where)
    if code == LOCK_NOT_AVAILABLE:
        return str(BookBusy())
    if code == "40P01":  # deadlock_detected
        return ("The accounting book's server %s stopped a statement of Quillory's that waited for records another "
                "connection holds, while that connection waited for Quillory's (a GnuCash that changes the same "
                "records). Try again in a moment; the next run sends the rest." % where)
    if code == "57014":  # query_canceled
        return ("The accounting book's server %s cancelled a statement of Quillory's: it ran longer than the server "
                "allows, or the server's administrator cancelled it. Try again in a moment; the next run sends the "
                "rest." % where)
    return ('The accounting book\'s server %s refused a statement of Quillory\'s: "%s". The next run sends the rest.'
            % (where, getattr(error, "said", None) or str(error)))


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


def server_failure(uri):
    """Why a book on a database server could not be opened, as far as a connection of the
    bridge's own can tell, by the server's code for its answer (SQLSTATE), whatever language the
    server speaks: no server answers, it has no such database, it refused the login or the
    user's rights (to the database, or to write GnuCash's lock of the book), it refused
    otherwise, or it takes the connection (then GnuCash's connection was lost while it read the
    book)."""
    settings, where = server_of(uri)
    answer = server_answer(settings)
    if answer is None:
        if may_lock(uri) is False:
            return refusal(uri, TablesError("", "42501"))
        return ("The connection to the accounting book's server %s was lost while the book was read. Try again in a "
                "moment; the next run sends the rest." % where)
    code = answer.sqlstate or ""
    if code == "3D000":  # invalid_catalog_name
        return ("The accounting book's database %s does not exist on the server %s. Check the book's address "
                "in the link's settings; the next run sends the rest." % (settings.get("dbname", ""), where))
    if code == "28P01":  # invalid_password
        return ("The accounting book's server %s refused Quillory's login. Check the user and password of the "
                "book's address in the link's settings; the next run sends the rest." % where)
    if code.startswith("28"):  # invalid_authorization_specification: no such user, or not from this machine
        return ("The accounting book's server %s refused Quillory's login: it does not let %s log in to the database "
                "%s from this machine. Check the user of the book's address in the link's settings, and whom the "
                "server lets in from where; the next run sends the rest."
                % (where, user_of(settings), settings.get("dbname", "")))
    told = refusal(uri, answer)
    if told is not None:
        return told
    return ("The accounting book's server %s cannot be reached. Check that the server runs and that this "
            "machine reaches it; the next run sends the rest." % where)


def open_failure(path, errors, uri=""):
    """The reason GnuCash gave for not opening the book, in the office's words. GnuCash's own
    kinds (a book too new for it, damaged, not to be written) are told as GnuCash found them;
    any other refusal of a book on a database server is told by what a connection of the
    bridge's own finds there (server_failure)."""
    where = "The accounting book %s" % path if path is not None else "The accounting book on its database server"
    server = path is None and is_server_book(uri)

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
    if not server and any_of("ERR_FILEIO_FILE_NOT_FOUND", "ERR_BACKEND_NO_SUCH_DB"):
        return "%s does not exist." % where
    if any_of("ERR_BACKEND_READONLY", "ERR_BACKEND_PERM", "ERR_FILEIO_FILE_EACCES", "ERR_FILEIO_WRITE_ERROR"):
        return "%s cannot be written: Quillory may not change it." % where
    if any_of("ERR_BACKEND_TOO_NEW", "ERR_SQL_DB_TOO_NEW"):
        return "%s was made by a newer GnuCash than this machine's." % where
    if any_of("ERR_FILEIO_UNKNOWN_FILE_TYPE", "ERR_FILEIO_PARSE_ERROR", "ERR_FILEIO_FILE_EMPTY",
              "ERR_BACKEND_DATA_CORRUPT", "ERR_SQL_MISSING_DATA", "ERR_FILEIO_FILE_BAD_READ") or (
                  path is not None and any_of("ERR_BACKEND_NO_HANDLER", "ERR_BACKEND_NO_BACKEND")):
        return "%s is not a GnuCash book, or it is damaged." % where
    if server:
        # Whatever else GnuCash said (a server that is down, a database name misspelt, a login
        # refused, a connection dropped at its first reads: mostly one number for all), what a
        # connection of the bridge's own finds is said.
        return server_failure(uri)
    if any_of("ERR_BACKEND_CANT_CONNECT", "ERR_BACKEND_CONN_LOST", "ERR_BACKEND_BAD_URL"):
        return "%s cannot be reached." % where
    if path is not None and (read_only(path) or read_only(os.path.dirname(path) or "/")):
        return "%s cannot be written: the file or its folder is read-only." % where
    return "%s could not be opened (GnuCash error %s)." % (where, " ".join(str(x) for x in errors) or "unknown")
