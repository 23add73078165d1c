#pragma once
// The save database, as the game writes it. The standard it keeps: every save reaches the
// file whole, in order, or not at all; nothing the screen showed is lost unless the game ends
// while the file refuses it, and then the file holds the last whole state.
//
// One object owns the save: where each operation runs, the transaction of a save scope
// (Qel::SaveDataTransaction), the saves the file refused and their retry. The application
// holds it; the save DAOs find it through inUse(). They hold no connection of their own:
// - Normally each operation opens the file, runs and closes it again, and a scope runs all of
//   its operations on one connection in one IMMEDIATE transaction, committed at its end.
//   Never two connections to the file at once, nothing kept between operations.
// - A save the file refuses for a while (a lock of any kind, busy, a full disk, an I/O error,
//   a commit that fails) writes nothing to it and is kept whole (Qel::KeptSaves); so is every
//   later one until the file takes them all, in one transaction. Reads meanwhile see the kept
//   saves. The retry runs on the engine's scheduler without waiting, and once more when the
//   game goes to the background, quits or this object ends.
// - A save the file refuses for good (a statement it cannot run) is dropped alone, logged as
//   "exception: %s", as every failed data-access operation is.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "SaveDataAccess.h"

namespace Qel {

class KeptSaves;

class SaveData {
public:
    // The longest an operation waits for another program's lock: enough for its commit, short
    // enough for a frame. What still meets the lock is kept, never waited for.
    static constexpr int BUSY_TIMEOUT_MS = 20;
    // How often the scheduled retry offers the kept saves to the file (seconds of game time).
    static constexpr float RETRY_INTERVAL_SEC = 0.1f;

    // The newest one made becomes the save in use until it ends.
    SaveData();
    ~SaveData();
    SaveData(const SaveData&) = delete;
    SaveData& operator=(const SaveData&) = delete;

    // The save the DAOs use now; null when nothing holds one.
    static SaveData* inUse();

    // One read: `body` steps the prepared statement. False when it could not run or failed.
    bool read(const SaveQuery& query, const StatementReader& body);
    // One save: what `body` records, written whole. The rows it changed, or -1 when it failed
    // for good. A kept save counts as written.
    int save(const WriteBody& body);

    // A scope of saves written together; a scope inside another joins it.
    void beginScope();
    void endScope(bool exceptionPassed);
    bool inScope() const { return _scope != nullptr; }

    bool hasKeptSaves() const { return _kept != nullptr; }
    // The kept saves' memory in bytes (0 when none are kept).
    size_t keptBytes() const;
    // Offers the kept saves to the file now, without waiting; true when none are left.
    bool writeKeptSaves();

private:
    struct Scope;

    bool readFile(const SaveQuery& query, const StatementReader& body);
    bool readKept(const SaveQuery& query, const StatementReader& body);
    bool readInScope(const SaveQuery& query, const StatementReader& body);
    int saveToFile(const std::vector<RecordedWrite>& writes);
    int keep(const std::vector<RecordedWrite>& writes);
    int saveInScope(const std::vector<RecordedWrite>& writes);
    void endOnFile(Scope& scope);
    void startKeeping(const std::string& cause);
    bool keptBelongToAnotherFile();
    void refusedRead(const std::string& cause);
    void scheduleRetry();
    void unscheduleRetry();

    std::unique_ptr<KeptSaves> _kept;
    std::unique_ptr<Scope> _scope;
    bool _readRefusalLogged = false;
    bool _retryFailureLogged = false;
    bool _retryScheduled = false;
    SaveData* _previous = nullptr;
};

}  // namespace Qel
