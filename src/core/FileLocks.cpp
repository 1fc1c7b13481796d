#include "core/FileLocks.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

#ifdef F_OFD_SETLK

using FcntlCall = int (*)(int, int, ...);
using CloseCall = int (*)(int);

FcntlCall systemFcntl = nullptr;
CloseCall systemClose = nullptr;

using Inode = std::pair<dev_t, ino_t>;

// The descriptor that holds the process's locks on one file: a duplicate of the first of
// SQLite's descriptors that locked it, kept while any of SQLite's descriptors of the file that
// took part in locking is open. SQLite closes a database file's descriptor only once no
// connection of the process holds a lock on the file (it keeps the others open until then, for
// the same reason), and its shared memory's one descriptor when the last connection leaves it:
// so the locks end when SQLite means them to end, and never by another close.
struct Holder {
    int fd = -1;
    std::set<int> users;   // SQLite's descriptors of the file seen in a lock request
};

std::mutex guard;
std::map<Inode, Holder> holders;
std::map<int, Inode> userFiles;   // SQLite's descriptor -> its file

void forget(int fd)
{
    const auto user = userFiles.find(fd);
    if (user == userFiles.end())
        return;
    const auto holder = holders.find(user->second);
    userFiles.erase(user);
    if (holder == holders.end())
        return;
    holder->second.users.erase(fd);
    if (holder->second.users.empty()) {
        systemClose(holder->second.fd);
        holders.erase(holder);
    }
}

int lockRequest(int fd, int op, struct flock* request)
{
    struct stat file {};
    if (::fstat(fd, &file) != 0)
        return systemFcntl(fd, op, request);
    const Inode inode{file.st_dev, file.st_ino};

    // Held across the request: SQLite's requests do not wait (F_SETLKW only in builds with a
    // lock timeout, which then waits that long at most), and a close must not come between
    // finding the holder and using it.
    const std::lock_guard<std::mutex> hold(guard);
    const auto known = userFiles.find(fd);
    if (known != userFiles.end() && known->second != inode)
        forget(fd);   // a number closed without our knowing, now another file's
    Holder& holder = holders[inode];
    if (holder.fd < 0) {
        holder.fd = systemFcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (holder.fd < 0) {
            const int error = errno;
            holders.erase(inode);
            errno = error;
            return -1;
        }
    }
    holder.users.insert(fd);
    userFiles[fd] = inode;

    struct flock lock = *request;
    lock.l_pid = 0;   // required of open-file-description locks
    const int ofdOp = op == F_SETLK ? F_OFD_SETLK : op == F_SETLKW ? F_OFD_SETLKW : F_OFD_GETLK;
    const int result = systemFcntl(holder.fd, ofdOp, &lock);
    if (result == 0 && op == F_GETLK)
        *request = lock;
    return result;
}

int lockingFcntl(int fd, int op, ...)
{
    va_list args;
    va_start(args, op);
    if (op == F_SETLK || op == F_SETLKW || op == F_GETLK) {
        auto* request = va_arg(args, struct flock*);
        va_end(args);
        return lockRequest(fd, op, request);
    }
    // SQLite's other requests on this system take an integer (F_GETFD, F_SETFD, F_DUPFD...).
    const int value = va_arg(args, int);
    va_end(args);
    return systemFcntl(fd, op, value);
}

int lockingClose(int fd)
{
    {
        const std::lock_guard<std::mutex> hold(guard);
        forget(fd);
    }
    return systemClose(fd);
}

bool supported()
{
    // The kernel refuses an open-file-description request it does not know.
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/quillory-locks-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return true;   // nothing to try on; every kernel this runs on has them
    ::unlink(path.c_str());
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool known = ::fcntl(fd, F_OFD_GETLK, &lock) == 0;
    ::close(fd);
    return known;
}

#endif

} // namespace

namespace FileLocks {

bool installOnSqlite()
{
#ifdef F_OFD_SETLK
    static const bool installed = [] {
        if (!supported())
            return false;
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
            return false;
        systemFcntl = reinterpret_cast<FcntlCall>(vfs->xGetSystemCall(vfs, "fcntl"));
        systemClose = reinterpret_cast<CloseCall>(vfs->xGetSystemCall(vfs, "close"));
        if (!systemFcntl || !systemClose)
            return false;
        // Every unix VFS of SQLite ("unix", "unix-excl", ...) shares these calls.
        return vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(lockingClose)) == SQLITE_OK
            && vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(lockingFcntl)) == SQLITE_OK;
    }();
    return installed;
#else
    return false;
#endif
}

} // namespace FileLocks
