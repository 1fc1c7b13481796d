"""What GnuCash's SQL backends report of the book's database, and how long GnuCash's own SQLite
connections wait for another program's moment on the book. GnuCash reports through hooks of the
whole process (its log and its engine's commit-error callback, SQLite's extension hook), so the
process has one Watch, made by the main loop and handed to the book."""

import ctypes
import time

from .gnc import C, engine
from .tables import OWN_PARAMETER, WAIT_SECONDS

# Where GnuCash's SQL backends log a statement that the book's database refused.
BACKEND_LOG_DOMAINS = (b"gnc.backend.dbi", b"gnc.backend.sql")
G_LOG_LEVEL_ERROR = 1 << 2
G_LOG_LEVEL_CRITICAL = 1 << 3
G_LOG_LEVEL_INFO = 1 << 6


class Watch:
    """errors: the errors of the book's database that GnuCash reported since the last look, each
    (GnuCash's error number, the line its backend logged)."""

    def __init__(self):
        self.errors = []
        # Whether GnuCash's SQLite connections still wait for a reader (not once the session
        # was given up after a refused write: Book.close).
        self.waiting = True
        self._hooks = []

    def clear(self):
        del self.errors[:]

    def taken(self):
        """The errors noted since the last look; forgotten here."""
        found = list(self.errors)
        self.clear()
        return found

    def install(self):
        if not self._hooks:
            self._watch_writes()
            self._wait_out_readers()

    def _watch_writes(self):
        """GnuCash's SQL backends write each change in a transaction of its own and, when the
        book's database refuses a statement or its COMMIT, only note the error and log it: the
        error is cleared again by the next change, and only some kinds of records pass it on to
        GnuCash's engine-wide commit-error callback (which its own window uses to show a
        message). So the bridge notes both: every error that the backends log, and every error
        of that callback, for Book.lost_writes to find after the request."""
        hook_type = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int)
        hook = hook_type(lambda data, error: self.errors.append((error, "")))
        lib = engine().lib
        lib.gnc_engine_add_commit_error_callback.argtypes = [hook_type, ctypes.c_void_p]
        lib.gnc_engine_add_commit_error_callback.restype = None
        lib.gnc_engine_add_commit_error_callback(hook, None)

        def noted(domain, level, message, data):
            line = (message or b"").decode("utf-8", "replace")
            # A connection error that GnuCash met and connected again after is only an
            # information line of its SQL layer: what the dropped connection had been sent is
            # gone all the same. A database error of its error levels is a statement the
            # database refused (its line holds the database's message).
            refused = level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)
            if refused or "DBI error" in line:
                self.errors.append((C.ERR_BACKEND_SERVER_ERR if refused else C.ERR_BACKEND_CONN_LOST, line))

        log_type = ctypes.CFUNCTYPE(None, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p)
        log = log_type(noted)
        glib = engine().glib
        glib.g_log_set_handler.argtypes = [ctypes.c_char_p, ctypes.c_int, log_type, ctypes.c_void_p]
        glib.g_log_set_handler.restype = ctypes.c_uint
        lib.qof_log_set_level.argtypes = [ctypes.c_char_p, ctypes.c_int]
        lib.qof_log_set_level.restype = None
        for domain in BACKEND_LOG_DOMAINS:
            glib.g_log_set_handler(domain, G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_INFO, log, None)
            # GnuCash's SQL layer writes its information lines only when asked for them.
            lib.qof_log_set_level(domain, G_LOG_LEVEL_INFO)
        self._hooks += [hook, log]

    def _wait_out_readers(self):
        """GnuCash's SQLite driver gives its connection no time to wait for a lock: a write that
        meets another program reading the book (a backup copying it, a database browser, or
        only the moment such a program reads the book's schema) is refused at once, and the
        refused COMMIT leaves GnuCash's transaction open, holding a lock that keeps that program
        from reading on. So each of GnuCash's SQLite connections waits for such a reader as the
        bridge's own do (WAIT_SECONDS), and once a write of the request was refused, no longer
        (the request has failed; the rest of it would wait again at each write).

        SQLite calls back every connection this process opens; the bridge's own carry
        OWN_PARAMETER in their address and are left alone. The driver takes the connection's
        wait away right after it opens it, and never sets it again: so at the connection's
        first statement it gets a wait of the bridge's (a busy handler, which asks the Watch
        each time a lock is met), and is no longer traced."""
        try:
            lib = ctypes.CDLL("libsqlite3.so.0")
        except OSError:
            return  # (GnuCash opens no SQLite book without it)
        trace_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_uint, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p)
        entry_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p)
        busy_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_int)
        lib.sqlite3_busy_handler.argtypes = [ctypes.c_void_p, busy_type, ctypes.c_void_p]
        lib.sqlite3_db_handle.argtypes = [ctypes.c_void_p]
        lib.sqlite3_db_handle.restype = ctypes.c_void_p
        lib.sqlite3_db_filename.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        lib.sqlite3_db_filename.restype = ctypes.c_void_p
        lib.sqlite3_uri_parameter.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        lib.sqlite3_uri_parameter.restype = ctypes.c_char_p
        lib.sqlite3_trace_v2.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p, ctypes.c_void_p]
        lib.sqlite3_auto_extension.argtypes = [ctypes.c_void_p]
        trace_statements = 0x01  # SQLITE_TRACE_STMT: as each statement begins
        own_name, own_value = OWN_PARAMETER.split("=")
        since = {}

        def busy(data, count):
            # Asked each time the connection meets a lock, count from 0 for each lock met.
            now = time.monotonic()
            if count == 0:
                since[data] = now
            if self.errors or not self.waiting or now - since.get(data, now) >= WAIT_SECONDS:
                return 0
            time.sleep(0.01)
            return 1
        handler = busy_type(busy)

        def statement(kind, data, stmt, sql):
            db = lib.sqlite3_db_handle(stmt)
            lib.sqlite3_busy_handler(db, handler, db)
            lib.sqlite3_trace_v2(db, 0, None, None)
            return 0
        trace = trace_type(statement)

        def opened(db, error, api):
            name = lib.sqlite3_db_filename(db, b"main")
            if not name or lib.sqlite3_uri_parameter(name, own_name.encode()) != own_value.encode():
                lib.sqlite3_trace_v2(db, trace_statements, ctypes.cast(trace, ctypes.c_void_p), None)
            return 0
        entry = entry_type(opened)
        self._hooks += [trace, entry, handler]
        lib.sqlite3_auto_extension(ctypes.cast(entry, ctypes.c_void_p))
