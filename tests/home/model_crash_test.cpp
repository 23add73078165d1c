// A taken meat and a filled grill killed at each of their database writes in turn: after the
// kill the save database holds the state before the action or the whole state after it,
// never a part (an eaten meat still on the grill with its gains counted, a half-filled grill).
#include <functional>

#include "Meat.h"
#include "VfsShim.h"
#include "model_support.h"

namespace home_tests {
namespace {

class ModelCrashTest : public ModelTest {
protected:
    // For n = 1, 2, ...: `setUp` places the data, then a child process runs `action` and
    // dies at its n-th write to a database file, until a child runs to its end. After each
    // child the save database must be sound and `state()` be `before` or, and after the
    // finished run only, `after`.
    void killAtEveryWrite(const std::function<void()>& setUp, const std::function<void()>& action,
                          const std::function<std::string()>& state, const std::string& before,
                          const std::string& after) {
        int completedAt = 0;
        for (int n = 1; n <= 200 && completedAt == 0; ++n) {
            SCOPED_TRACE("killed at write " + std::to_string(n));
            setUp();
            ASSERT_EQ(state(), before) << "the state set up";
            const int code = testing_support::VfsShim::runDyingAtWrite(n, action);
            ASSERT_TRUE(code == 0 || code == testing_support::VfsShim::CRASH_EXIT_CODE) << "exit " << code;
            if (code == 0) completedAt = n;
            {
                // Read-write, as the game opens it: a journal left by the kill is rolled back.
                SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READWRITE);
                ASSERT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
            }
            const std::string found = state();
            if (code == 0) {
                EXPECT_EQ(found, after);
            } else {
                EXPECT_TRUE(found == before || found == after) << found;
            }
        }
        EXPECT_GT(completedAt, 2) << "the action must have been killed in the middle of its writes";
    }

    // The take's rows: the kind's count | the player's count, vitality, power and points | the grill.
    static std::string takeState() {
        return std::to_string(savedInt("SELECT prey_count FROM meats WHERE code = '001'")) + "|" +
               savedText("SELECT prey_count || ',' || vitality || ',' || women_power || ',' || virtual_money "
                         "FROM player_state") +
               "|" + grill();
    }
    static std::string grill() {
        return savedText("SELECT ifnull(group_concat(sequence), '') FROM "
                         "(SELECT sequence FROM deployed_meats ORDER BY sequence)");
    }
};

TEST_F(ModelCrashTest, ATakenMeatIsSavedWholeOrNotAtAll) {
    // The tenth meat of a golden fever: the kind's count, every gain, the points and the grill.
    killAtEveryWrite(
        [this] {
            prepare("UPDATE player_state SET prey_count = 9, vitality = 20, virtual_money = 5;"
                    "INSERT INTO deployed_meats VALUES (1, '001', 0.5, 0.5), (2, '001', 0.3, 0.3);");
            start();
            model()->touchedOnAmazingRice();
        },
        [] { model()->prey(Meat("001"), model()->getDeployedMeatsList().front()); }, takeState,
        "0|9,20,0,5|1,2", "1|10,30,5,15|2");
}

TEST_F(ModelCrashTest, AFillOfTheGrillIsSavedWholeOrNotAtAll) {
    killAtEveryWrite([this] { prepare("INSERT INTO deployed_meats VALUES (3, '001', 0.5, 0.5);"); },
                     [] { model()->gushMeatToMax(); }, grill, "3", "1,2,3,4,5,6");
}

}  // namespace
}  // namespace home_tests
