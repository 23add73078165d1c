#pragma once
// Data access to the content database in the writable directory, read-only.
#include <SQLiteCpp/Database.h>

#include "DaoBase.h"
#include "DatabaseUtils.h"

template <class T>
class StaticDataDaoBase : public DaoBase<T> {
public:
    StaticDataDaoBase() : DaoBase<T>(Qel::DatabaseUtils::getMovedStaticDataPath(), SQLite::OPEN_READONLY) {}
};
