#pragma once

// The embedded database's locks on its files (the database, its shared memory), held in a way
// that nothing else in the program can drop.
//
// SQLite locks its files with POSIX record locks, which belong to the process: closing ANY
// descriptor of a file drops every such lock the process holds on it. A file dialog that opens
// the database file to tell its type, a picture or document reader, a copy, anything that opens
// and closes the file beside the connection, would silently leave the connection without its
// locks; another program on the file then takes itself for the last user, checkpoints and
// deletes the write-ahead log the connection still writes to, and saves are lost.
//
// Once installed, SQLite's locks are taken as open-file-description locks on one descriptor of
// its own per file, which only closing that descriptor ends. They conflict with the POSIX locks
// of other programs (the sqlite3 shell, a backup, an older Quillory) exactly as before, so that
// nothing changes between processes; within the process every connection to a file shares the
// locks, as SQLite expects.
namespace FileLocks {

// Installs the locks for every SQLite file opened from now on; call before the first one is
// opened. Returns false where the system offers no open-file-description locks, and SQLite
// keeps its own. Safe to call again.
bool installOnSqlite();

} // namespace FileLocks
