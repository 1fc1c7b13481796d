// Preloaded into a GnuCash bridge by the link tests (LD_PRELOAD): stops the process at a chosen
// statement that GnuCash sends to the book's database (through libdbi, which the bridge's own
// connections do not use), before the statement goes out. Told by the environment:
//
//   QUILLORY_STOP_WORDS  the statement text that starts the count (the first statement of
//                        GnuCash's that holds these words is number 1)
//   QUILLORY_STOP_AT     the number of the statement to stop before
//   QUILLORY_STOP_ONLY   "1": only statements that hold the words are counted
//   QUILLORY_STOP_COUNT  words: only statements that hold them are counted, from the start on
//                        (each of GnuCash's writes begins with "BEGIN": a stop at each of them is
//                        a stop between each two of its writes)
//   QUILLORY_STOP_PAUSE  a file: instead of ending the process, write that file and wait until a
//                        file of the same name with ".go" after it is there (the test holds the
//                        book meanwhile), then go on
//   QUILLORY_STOP_SAVED  "1": a book kept in an XML file, which GnuCash writes whole into a file
//                        beside it and then links in its place: the process stops once the first
//                        such file is in place, before anything else
//   QUILLORY_STOP_OWN    "1": the statements counted are the bridge's own writes instead of
//                        GnuCash's: those it sends over its own connections that write (Python's
//                        sqlite3 on a book file it opens with "quillory=own" and "mode=rw",
//                        psycopg2 under the application names "Quillory repair" and "Quillory
//                        records"), BEGIN and COMMIT included, reads and the like passed over
//                        (seen_own). The words, when set, start the count wherever they are seen
//                        first, in a statement of GnuCash's or of the bridge's; without them it
//                        starts with the process
//   QUILLORY_STOP_TRACE  a file: each statement seen is added to it on a line of its own, after
//                        the process number and "gnucash: " or "own: " (to find the words and numbers of a stop)
//
// The process ends by SIGKILL, as a machine that loses power ends it: nothing of it runs after.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

extern "C" {

typedef void* (*query_fn)(void*, const char*);

static long counted = 0;
static int started = 0;
static int done = 0;

static void pause_or_stop(void)
{
    const char* pause = getenv("QUILLORY_STOP_PAUSE");
    if (!pause || !*pause) {
        kill(getpid(), SIGKILL);
        return;
    }
    FILE* f = fopen(pause, "w");
    if (f)
        fclose(f);
    char go[4096];
    snprintf(go, sizeof go, "%s.go", pause);
    while (access(go, F_OK) != 0)
        usleep(10000);
}

static int own_mode(void)
{
    const char* own = getenv("QUILLORY_STOP_OWN");
    return own && strcmp(own, "1") == 0;
}

static void trace(const char* who, const char* sql)
{
    const char* path = getenv("QUILLORY_STOP_TRACE");
    if (!path || !*path || !sql)
        return;
    FILE* f = fopen(path, "a");
    if (!f)
        return;
    fprintf(f, "%d %s: ", (int)getpid(), who);
    for (const char* c = sql; *c; ++c)
        fputc(*c == '\n' ? ' ' : *c, f);
    fputc('\n', f);
    fclose(f);
}

// A statement about to go out: GnuCash's (own = 0) or one of the bridge's own writes (own = 1).
static void seen(const char* sql, int own)
{
    if (!sql)
        return;
    trace(own ? "own" : "gnucash", sql);
    const char* words = getenv("QUILLORY_STOP_WORDS");
    const char* at = getenv("QUILLORY_STOP_AT");
    const int counting_own = own_mode();
    if (done || !at || (!counting_own && !words))
        return;
    const int holds = words && *words && strstr(sql, words) != NULL;
    if (holds || (counting_own && !(words && *words)))
        started = 1;
    if (!started || own != counting_own)
        return;
    const char* only = getenv("QUILLORY_STOP_ONLY");
    const char* count = getenv("QUILLORY_STOP_COUNT");
    if ((only && strcmp(only, "1") == 0 && !holds) || (count && *count && !strstr(sql, count)))
        return;
    if (++counted == atol(at)) {
        done = 1;
        pause_or_stop();
    }
}

// The function of that name in the library after this one, or in the already loaded library
// named (a library Python loads for a module of its own is outside the global search).
static void* next_symbol(const char* name, const char* library)
{
    void* found = dlsym(RTLD_NEXT, name);
    if (found)
        return found;
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    return handle ? dlsym(handle, name) : NULL;
}

static query_fn real_query(void)
{
    static query_fn real = NULL;
    if (!real)
        real = (query_fn)dlsym(RTLD_NEXT, "dbi_conn_query");
    return real;
}

void* dbi_conn_query(void* conn, const char* sql)
{
    seen(sql, 0);
    return real_query()(conn, sql);
}

void* dbi_conn_queryf(void* conn, const char* format, ...)
{
    char* sql = NULL;
    va_list args;
    va_start(args, format);
    const int made = vasprintf(&sql, format, args);
    va_end(args);
    if (made < 0)
        return NULL;
    seen(sql, 0);
    void* result = real_query()(conn, sql);
    free(sql);
    return result;
}

typedef int (*link_fn)(const char*, const char*);

int link(const char* from, const char* to)
{
    static link_fn real = NULL;
    if (!real)
        real = (link_fn)dlsym(RTLD_NEXT, "link");
    const int linked = real(from, to);
    const char* saved = getenv("QUILLORY_STOP_SAVED");
    if (linked == 0 && !done && saved && strcmp(saved, "1") == 0 && from && strstr(from, ".tmp-")) {
        done = 1;
        pause_or_stop();
    }
    return linked;
}

// -- the bridge's own connections that write --

#define OWN_MAX 64
static void* own_connections[OWN_MAX];

static void note_own(void* connection, int own)
{
    for (int i = 0; i < OWN_MAX; ++i)
        if (own_connections[i] == connection)
            own_connections[i] = NULL;
    if (!own || !connection)
        return;
    for (int i = 0; i < OWN_MAX; ++i)
        if (!own_connections[i]) {
            own_connections[i] = connection;
            return;
        }
}

static int is_own(void* connection)
{
    for (int i = 0; connection && i < OWN_MAX; ++i)
        if (own_connections[i] == connection)
            return 1;
    return 0;
}

// A statement on an own connection that writes: counted unless it only reads, takes a change
// back, or only looks whether another program holds the book file (BEGIN EXCLUSIVE, then
// ROLLBACK at once): a stop before any of those leaves what a stop before the next write leaves.
static void seen_own(void* connection, const char* sql)
{
    if (!sql || !is_own(connection))
        return;
    const char* c = sql;
    while (*c == ' ' || *c == '\t' || *c == '\n' || *c == '(')
        ++c;
    static const char* const passed_over[] = {"SELECT", "ROLLBACK", "BEGIN EXCLUSIVE"};
    for (const char* passed : passed_over)
        if (strncasecmp(c, passed, strlen(passed)) == 0)
            return;
    seen(sql, 1);
}

#define SQLITE "libsqlite3.so.0"
#define LIBPQ "libpq.so.5"

typedef int (*open_fn)(const char*, void**, int, const char*);
typedef int (*close_fn)(void*);
typedef int (*step_fn)(void*);
typedef int (*busy_fn)(void*);
typedef void* (*handle_fn)(void*);
typedef const char* (*sql_fn)(void*);

int sqlite3_open_v2(const char* name, void** db, int flags, const char* vfs)
{
    static open_fn real = NULL;
    if (!real)
        real = (open_fn)next_symbol("sqlite3_open_v2", SQLITE);
    const int opened = real(name, db, flags, vfs);
    if (db)
        note_own(*db, name && strstr(name, "quillory=own") && strstr(name, "mode=rw"));
    return opened;
}

static int closed_by(const char* function, void* db)
{
    note_own(db, 0);
    close_fn real = (close_fn)next_symbol(function, SQLITE);
    return real(db);
}

int sqlite3_close(void* db) { return closed_by("sqlite3_close", db); }
int sqlite3_close_v2(void* db) { return closed_by("sqlite3_close_v2", db); }

int sqlite3_step(void* statement)
{
    static step_fn real = NULL;
    static busy_fn busy = NULL;
    static handle_fn handle = NULL;
    static sql_fn text = NULL;
    if (!real) {
        busy = (busy_fn)next_symbol("sqlite3_stmt_busy", SQLITE);
        handle = (handle_fn)next_symbol("sqlite3_db_handle", SQLITE);
        text = (sql_fn)next_symbol("sqlite3_sql", SQLITE);
        real = (step_fn)next_symbol("sqlite3_step", SQLITE);
    }
    // (A statement's first step runs it; the steps after fetch its further rows.)
    if (statement && !busy(statement))
        seen_own(handle(statement), text(statement));
    return real(statement);
}

typedef void* (*connect_fn)(const char*);
typedef void (*finish_fn)(void*);
typedef void* (*exec_fn)(void*, const char*);
typedef int (*send_fn)(void*, const char*);

static int own_conninfo(const char* conninfo)
{
    return conninfo && (strstr(conninfo, "Quillory repair") || strstr(conninfo, "Quillory records"));
}

static void* connected_by(const char* function, const char* conninfo)
{
    connect_fn real = (connect_fn)next_symbol(function, LIBPQ);
    void* connection = real(conninfo);
    note_own(connection, own_conninfo(conninfo));
    return connection;
}

void* PQconnectdb(const char* conninfo) { return connected_by("PQconnectdb", conninfo); }
void* PQconnectStart(const char* conninfo) { return connected_by("PQconnectStart", conninfo); }

void PQfinish(void* connection)
{
    static finish_fn real = NULL;
    if (!real)
        real = (finish_fn)next_symbol("PQfinish", LIBPQ);
    note_own(connection, 0);
    real(connection);
}

// (libpq's PQexec sends its statement through PQsendQuery, which this library then sees too.)
static __thread int in_exec = 0;

void* PQexec(void* connection, const char* sql)
{
    static exec_fn real = NULL;
    if (!real)
        real = (exec_fn)next_symbol("PQexec", LIBPQ);
    seen_own(connection, sql);
    ++in_exec;
    void* result = real(connection, sql);
    --in_exec;
    return result;
}

int PQsendQuery(void* connection, const char* sql)
{
    static send_fn real = NULL;
    if (!real)
        real = (send_fn)next_symbol("PQsendQuery", LIBPQ);
    if (!in_exec)
        seen_own(connection, sql);
    return real(connection, sql);
}

} // extern "C"
