#pragma once
// One game per data directory: two games on one save would overwrite each other's progress.
// The game holds an advisory lock (flock) on a file in its data directory for as long as it
// runs; the system drops it when the process ends, however it ends, so a killed game leaves
// nothing to clean up.
#include <string>

namespace desktop {

class DataDirLock {
public:
    static constexpr const char* LOCK_FILE = "game.lock";

    DataDirLock() = default;
    // Frees the lock.
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock of the existing directory `dir`, making its lock file when missing. False
    // with `error` when another game holds it (busyMessage) or the file cannot be used.
    bool acquire(const std::string& dir, std::string& error);
    bool held() const { return _fd >= 0; }

    // Whether a game holds the lock of `dir` now. Makes nothing.
    static bool isHeld(const std::string& dir);
    // "another game is running on DIR" (DIR without a trailing "/").
    static std::string busyMessage(const std::string& dir);

private:
    int _fd = -1;
};

}  // namespace desktop
