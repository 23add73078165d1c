#pragma once
// Data access to the save database in the writable directory, read-write. The file is never
// created here: it is copied into place at the first launch. Its operations go through the
// save data's lender (Qel::SaveDataTransaction): inside a save transaction the DAO borrows the
// transaction's connection, and while another program holds the file's lock it works on the
// copy the game saves to meantime. Nothing waits long for a lock.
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
