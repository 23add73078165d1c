/*
 * Guards a data directory with flock on a descriptor of the directory itself. Taking the lock and
 * asking whether it is held share the same open and non-blocking lock steps; acquire keeps the
 * descriptor, which carries the lock until the destructor closes it, while isHeld closes its own
 * at once.
 */
#include "DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace desktop {

namespace {

int openDirectory(const std::string& dir) { return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// On false, errno still holds flock's reason, which both callers read; a call broken off by a
// signal is tried again.
bool lockNow(int fd) {
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

DataDirLock::~DataDirLock() {
    if (_fd >= 0) close(_fd);
}

bool DataDirLock::acquire(const std::string& dir, std::string& error) {
    if (_fd >= 0) return true;
    const int fd = openDirectory(dir);
    if (fd < 0) {
        error = "cannot open " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (!lockNow(fd)) {
        // Saved first, because close may change errno.
        const int cause = errno;
        close(fd);
        error = cause == EWOULDBLOCK ? busyMessage(dir) : "cannot lock " + dir + ": " + std::strerror(cause);
        return false;
    }
    _fd = fd;
    return true;
}

bool DataDirLock::isHeld(const std::string& dir) {
    const int fd = openDirectory(dir);
    if (fd < 0) return false;  // a running game always has its directory
    const bool free = lockNow(fd);
    const bool busy = !free && errno == EWOULDBLOCK;
    close(fd);  // also lets go of the lock just taken
    return busy;
}

std::string DataDirLock::busyMessage(const std::string& dir) {
    std::string shown = dir;
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    return "another game is running on " + shown;
}

}  // namespace desktop
