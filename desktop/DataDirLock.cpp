#include "DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace desktop {

namespace {

std::string lockPath(const std::string& dir) {
    return dir + (!dir.empty() && dir.back() == '/' ? "" : "/") + DataDirLock::LOCK_FILE;
}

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
    const std::string path = lockPath(dir);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!lockNow(fd)) {
        const int cause = errno;
        close(fd);
        error = cause == EWOULDBLOCK ? busyMessage(dir) : "cannot lock " + path + ": " + std::strerror(cause);
        return false;
    }
    _fd = fd;
    return true;
}

bool DataDirLock::isHeld(const std::string& dir) {
    const int fd = open(lockPath(dir).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;  // a running game always has the file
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
