// The owner of the game's data objects.
#include <SQLiteCpp/SQLiteCpp.h>

#include "EntityManager.h"
#include "Girl.h"
#include "PlayerState.h"
#include "PlayerStateSaveDao.h"
#include "dao_support.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;

class EntityManagerTest : public WritableDirTest {};

// Making the manager and filling it are separate steps. The objects exist from the first
// getInstance() call, and init() then loads the stored state into them.
TEST_F(EntityManagerTest, OneInstanceMadeWithoutReadingAndFilledByInit) {
    LogCapture log;
    EntityManager& first = EntityManager::getInstance();
    EXPECT_EQ(&first, &EntityManager::getInstance());
    ASSERT_NE(first.get_player_state(), nullptr);
    ASSERT_NE(first.get_girl(), nullptr);
    EXPECT_TRUE(log.lines().empty());  // no database was opened: none exists here

    // From here on the databases that ship with the game are used instead of fixture rows.
    engine::FileUtils::getInstance()->setResourceRoot(GAME_RESOURCE_DIR);
    ASSERT_TRUE(Qel::DatabaseUtils::initDatabases());
    std::string otherGirl;
    {
        SQLite::Database db(Qel::DatabaseUtils::getMovedStaticDataPath(), SQLite::OPEN_READONLY);
        // The default girl is "001". Taking another code makes sure that a manager which kept the
        // default would fail below.
        otherGirl = db.execAndGet("SELECT code FROM girls WHERE code <> '001' ORDER BY code DESC LIMIT 1").getString();
    }
    PlayerState row;
    row.set_uuid("u");
    row.set_id(3);
    row.set_girl_code(otherGirl);
    row.set_virtual_money(1234);
    {
        PlayerStateSaveDao dao;
        dao.insert(row);
    }
    // The row has to be in place before this call. The girl is then chosen by the code in the
    // loaded player state.
    first.init();
    EXPECT_EQ(first.get_player_state()->get_virtual_money(), 1234);
    EXPECT_EQ(first.get_girl()->get_code(), otherGirl);
    EXPECT_EQ(log.count("exception: "), 0);
}

}  // namespace
