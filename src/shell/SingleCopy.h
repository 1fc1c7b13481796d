#pragma once
#include <QString>
#include <memory>

class QLockFile;

// Whether another copy of the program is running for this user on this machine. The first copy
// holds a lock file for its whole run; the lock of a copy that ended without releasing it
// (a crash) is taken over, since its process is gone.
class SingleCopy
{
public:
    explicit SingleCopy(const QString& key = defaultKey());
    ~SingleCopy();
    SingleCopy(const SingleCopy&) = delete;
    SingleCopy& operator=(const SingleCopy&) = delete;

    // True when no other copy holds the lock; this copy then holds it until it is destroyed.
    bool acquire();

    // One key per program file and user.
    static QString defaultKey();

private:
    std::unique_ptr<QLockFile> m_lock;
};
