#pragma once
// One player action that writes several rows of the save database (a taken meat, a filled
// grill) is saved as a whole or not at all, so that a crash or a refused write never leaves a
// part of it in the file.
//
// While a SaveDataTransaction lives, every save DAO operation belongs to its scope in the save
// in use (Qel::SaveData): one connection, one transaction, committed when the outermost scope
// ends. When an operation inside failed for good (it logged "exception: %s") or an exception
// passes through a scope, nothing of it is saved and one line says so; the later operations
// of the scope are refused, so that none can land on its own. A scope made inside another
// joins the outer one. A scope the file refuses for a while is kept whole (see SaveData).
namespace Qel {

class SaveData;

class SaveDataTransaction {
public:
    SaveDataTransaction();
    ~SaveDataTransaction();
    SaveDataTransaction(const SaveDataTransaction&) = delete;
    SaveDataTransaction& operator=(const SaveDataTransaction&) = delete;

private:
    SaveData* _save;  // the save in use when the scope began
    int _uncaught;    // exceptions in flight when the scope began
};

}  // namespace Qel
