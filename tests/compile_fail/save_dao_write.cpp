// A save DAO writes only through the save's writer, which keeps track of every write. With
// WRITE_ON_A_CONNECTION this one tries to run its statement on a connection of its own, as a
// content DAO may: that must not compile. Without it, the same DAO written the right way must.
#include <string>

#include "Meat.h"
#include "SaveDataDaoBase.h"

class MeatsEnableDao : public SaveDataDaoBase<Meat> {
public:
    void setAllValue(Meat& meat, SQLite::Statement& statement) override {
        meat.set_code(statement.getColumn(0).getString());
    }
    bool enable(const std::string& code) {
#ifdef WRITE_ON_A_CONNECTION
        return guarded([&](SQLite::Database& db) { db.exec("UPDATE meats SET enable = 1 WHERE code = '" + code + "'"); });
#else
        return save([&](Qel::SaveWriter& writer) {
                   writer.replace(Qel::SaveRows::row("meats", "code", code), "UPDATE meats SET enable = 1 WHERE code = ?",
                                  {code});
               }) >= 0;
#endif
    }
};

int main() { return MeatsEnableDao().enable("001") ? 0 : 1; }
