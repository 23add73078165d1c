#pragma once
// Data access to the save database in the writable directory, read-write. The file is never
// created here: it is copied into place at the first launch.
#include <SQLiteCpp/Database.h>

#include "DaoBase.h"
#include "DatabaseUtils.h"

template <class T>
class SaveDataDaoBase : public DaoBase<T> {
public:
    SaveDataDaoBase() : DaoBase<T>(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READWRITE) {}
};
