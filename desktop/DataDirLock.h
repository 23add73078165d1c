#pragma once
// One game per data directory: two games on one save would overwrite each other's progress.
// The game holds an advisory lock (flock) on the data directory itself for as long as it runs:
// there is no lock file a player could delete by hand to let a second game in. The system
// drops the lock when the process ends, however it ends, so a killed game leaves nothing to
// clean up; the directory is opened close-on-exec, so a program the game starts (a browser)
// never holds it on after the game.
//
// Earlier builds locked a file "game.lock" in the directory. It is no longer made or read; one
// left behind is harmless and stays where it is.
#include <string>

namespace desktop {

class DataDirLock {
public:
    DataDirLock() = default;
    // Frees the lock.
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock of the existing directory `dir`. False with `error` when another game
    // holds it (busyMessage) or the directory cannot be opened or locked.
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
