#pragma once
// Data access to the save database in the writable directory. A save DAO holds no connection:
// its reads and saves go to the save in use (Qel::SaveData), which opens the file read-write
// (never creating it: it is copied into place at the first launch) for each operation, or
// runs it in the scope under way, or among the saves the file refused meanwhile.
//
// Reads name the rows they read; writes are recorded through a SaveWriter and never touch a
// connection, so every write is one the save keeps track of.
#include <string>
#include <vector>

#include "DaoBase.h"
#include "SaveData.h"
#include "SaveDataAccess.h"
#include "engine/Log.h"

template <class T>
class SaveDataDaoBase : public DaoBase<T> {
public:
    SaveDataDaoBase() = default;

protected:
    bool query(const Qel::SaveRows& rows, const std::string& sql, const std::vector<SqlValue>& values,
               const Qel::StatementReader& body) override {
        Qel::SaveData* save = Qel::SaveData::inUse();
        if (!save) return noSaveData();
        return save->read(Qel::SaveQuery{rows, sql, values}, body);
    }

    // One save of what `body` records, whole: the rows it changed, or -1 when it failed (logged).
    int save(const Qel::WriteBody& body) {
        Qel::SaveData* save = Qel::SaveData::inUse();
        if (!save) {
            noSaveData();
            return -1;
        }
        return save->save(body);
    }

private:
    static bool noSaveData() {
        engine::log("exception: %s", "no save data is open");
        return false;
    }

    // A save DAO has no connection to run statements on.
    template <class Body>
    bool guarded(Body&& body) = delete;
};
