#pragma once
// Data access to the save database in the writable directory, read-write. The file is never
// created here: it is copied into place at the first launch. Inside a save transaction the DAO
// borrows its connection. A reader of the file (a backup, sqlite3) only delays a save.
#include <SQLiteCpp/Database.h>

#include "DaoBase.h"
#include "DatabaseUtils.h"
#include "SaveDataTransaction.h"

template <class T>
class SaveDataDaoBase : public DaoBase<T> {
public:
    SaveDataDaoBase()
        : DaoBase<T>(Qel::SaveDataTransaction::lend(), Qel::DatabaseUtils::getMovedSaveDataPath(),
                     SQLite::OPEN_READWRITE, Qel::DatabaseUtils::SAVE_DATA_BUSY_TIMEOUT_MS) {}
};
