#pragma once
// A small save for the tests of saving: one kind of meat, a player and one meat on the grill,
// the game's DAOs that write them, and what another connection reads of them.
#include <string>

#include <SQLiteCpp/Database.h>

#include "DeployedMeatsDao.h"
#include "Meat.h"
#include "MeatsSaveDao.h"
#include "PlayerState.h"
#include "PlayerStateSaveDao.h"
#include "dao_support.h"

namespace data_tests {

using testing_support::FixtureDatabase;

class SaveTest : public WritableDirTest {
protected:
    void SetUp() override {
        WritableDirTest::SetUp();
        // The shipped save, from which the saves kept while the file cannot be read take its tables.
        engine::FileUtils::getInstance()->setResourceRoot(GAME_RESOURCE_DIR);
        makeDatabases();
    }

    // A kind eaten 0 times, a player with 0 women power and one meat on the grill.
    void makeDatabases() {
        makeSaveDatabase(
            "INSERT INTO meats (code, enable, prey_count) VALUES ('001', 1, 0);"
            "INSERT INTO player_state (uuid, id, women_power) VALUES ('u', 1, 0);"
            "INSERT INTO deployed_meats VALUES (1, '001', 0.5, 0.5);");
        makeStaticDatabase("INSERT INTO meats (code, name, category, rank) VALUES ('001', 'kalbi', 'torvanel', 1);");
    }

    // What another connection reads: "count/power/grill rows".
    static std::string saved() {
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        return savedOn(db);
    }

public:
    static std::string savedOn(SQLite::Database& db) {
        return db.execAndGet("SELECT prey_count FROM meats WHERE code = '001'").getString() + "/" +
               db.execAndGet("SELECT women_power FROM player_state").getString() + "/" +
               db.execAndGet("SELECT count(*) FROM deployed_meats").getString();
    }

protected:

    // One take's three writes, each through a DAO of its own: the count 1, the power 5, the
    // grill emptied. False when a write reported a failure.
    static bool take(int64_t count = 1, int64_t power = 5) {
        const bool counted = writeCount(count);
        PlayerState player;
        PlayerStateSaveDao().select(player);
        player.set_women_power(power);
        PlayerStateSaveDao().update(player);
        const bool grill = DeployedMeatsDao().deleteAndInsert({});
        return counted && grill;
    }

    // The kind's eaten count through a DAO of its own. False when it reported a failure.
    static bool writeCount(int64_t count) {
        Meat meat;
        meat.set_code("001");
        meat.set_enable(1);
        meat.set_prey_count(count);
        return MeatsSaveDao().update(meat);
    }

    static void rejectGrillWrites() {
        FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(),
                              "CREATE TRIGGER reject BEFORE DELETE ON deployed_meats "
                              "BEGIN SELECT RAISE(ABORT, 'grill refused'); END;"
                              "CREATE TRIGGER reject_new BEFORE INSERT ON deployed_meats "
                              "BEGIN SELECT RAISE(ABORT, 'grill refused'); END;");
    }
};


}  // namespace data_tests
