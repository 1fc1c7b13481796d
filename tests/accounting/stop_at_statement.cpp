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

static void seen(const char* sql)
{
    const char* words = getenv("QUILLORY_STOP_WORDS");
    const char* at = getenv("QUILLORY_STOP_AT");
    if (done || !words || !at || !sql)
        return;
    const int holds = strstr(sql, words) != NULL;
    if (holds)
        started = 1;
    const char* only = getenv("QUILLORY_STOP_ONLY");
    const char* count = getenv("QUILLORY_STOP_COUNT");
    if (!started || (only && strcmp(only, "1") == 0 && !holds) || (count && *count && !strstr(sql, count)))
        return;
    if (++counted == atol(at)) {
        done = 1;
        pause_or_stop();
    }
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
    seen(sql);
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
    seen(sql);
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

} // extern "C"
