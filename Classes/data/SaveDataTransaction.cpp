/*
 * Ties a scope of the save in use to an object's lifetime; more exceptions in flight at the end
 * than at the start mean failure.
 */
#include "SaveDataTransaction.h"

#include <exception>

#include "SaveData.h"

namespace Qel {

SaveDataTransaction::SaveDataTransaction() : _save(SaveData::inUse()), _uncaught(std::uncaught_exceptions()) {
    if (_save) _save->beginScope();
}

SaveDataTransaction::~SaveDataTransaction() {
    if (_save) _save->endScope(std::uncaught_exceptions() > _uncaught);
}

}  // namespace Qel
