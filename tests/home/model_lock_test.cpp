// Another program holds the save database's lock for ten seconds of play (a backup in the middle
// of its read, or sqlite3 in a transaction): the game takes meats and its clock saves every
// second without waiting for the lock; meanwhile the file keeps the last whole state, and a few
// frames after the lock is let go it holds what the game showed. A game that ends while the
// lock is held leaves the last whole state.
#include <functional>
#include <string>

#include "HeldLock.h"
#include "Meat.h"
#include "SaveDataTransaction.h"
#include "VfsShim.h"
#include "model_support.h"

namespace home_tests {
namespace {

using testing_support::HeldLock;

constexpr int GRILL = 5;  // meats on the grill at the start

class ModelLockTest : public ModelTest, public ::testing::WithParamInterface<HeldLock::Kind> {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        prepare("UPDATE player_state SET vitality = 20;"
                "INSERT INTO deployed_meats VALUES (1, '001', 0.1, 0.1), (2, '001', 0.2, 0.2), "
                "(3, '001', 0.3, 0.3), (4, '001', 0.4, 0.4), (5, '001', 0.5, 0.5);");
        start();
        gameClock()->start();
    }

    static TimeManager* gameClock() { return EntityManager::getInstance().get_time_manager(); }

    // Ten seconds of play, a meat taken every two from the first half second (before the clock's
    // first save); `each` runs after every frame.
    void playTakingMeats(const std::function<void()>& each) {
        for (int frame = 1; frame <= 600; ++frame) {
            play(1.0 / 60, 1.0f / 60);
            if (frame % 120 == 30) {
                model()->prey(Meat("001"), model()->getDeployedMeatsList().front());
                ++taken;
            }
            each();
        }
    }

    // The file: the player's count, vitality, power and time | the kind's count | the grill.
    static std::string saved() {
        return savedText("SELECT prey_count || ',' || vitality || ',' || women_power || ',' || game_play_time "
                         "FROM player_state") +
               "|" + std::to_string(savedInt("SELECT prey_count FROM meats WHERE code = '001'")) + "|" +
               savedText("SELECT ifnull(group_concat(sequence), '') FROM "
                         "(SELECT sequence FROM deployed_meats ORDER BY sequence)");
    }
    // What the game shows, in the same shape.
    std::string shown() const {
        const PlayerState* p = player();
        std::string grill;
        for (const DeployedMeat& meat : model()->getDeployedMeatsList()) {
            grill += (grill.empty() ? "" : ",") + std::to_string(meat.get_sequence());
        }
        return std::to_string(p->get_prey_count()) + "," + std::to_string(p->get_vitality()) + "," +
               std::to_string(p->get_women_power()) + "," + std::to_string(p->get_game_play_time()) + "|" +
               std::to_string(taken) + "|" + grill;
    }
    // The file's rows agree with each other: every meat eaten is counted for the player and
    // the kind, and is off the grill.
    static bool whole() {
        const int64_t eaten = savedPlayer("prey_count");
        return savedInt("SELECT prey_count FROM meats WHERE code = '001'") == eaten &&
               grillRows() == GRILL - eaten;
    }

    int taken = 0;
};

TEST_P(ModelLockTest, TheFileKeepsTheLastWholeStateAndHoldsWhatTheGameShowedOnceTheLockIsFree) {
    const std::string before = saved();
    testing_support::LogCapture log;
    {
        HeldLock lock(GetParam());
        playTakingMeats([&] {
            ASSERT_EQ(saved(), before);
            ASSERT_TRUE(whole());
        });
        EXPECT_EQ(taken, 5);
        EXPECT_EQ(player()->get_prey_count(), 5);
        EXPECT_TRUE(Qel::SaveDataTransaction::isDeferred());

        // Going to the background and back re-reads the player row: it is what the game saved.
        const std::string shownBefore = shown();
        EXPECT_TRUE(player()->firstInitializeIsSucceed());
        EXPECT_EQ(shown(), shownBefore);
        EXPECT_EQ(Meat("001").get_prey_count(), 5);
    }
    harness.frames(3, 0.1f);
    EXPECT_FALSE(Qel::SaveDataTransaction::isDeferred());
    EXPECT_EQ(saved(), shown());
    EXPECT_EQ(saved(), "5,70,25,100010|5|");
    EXPECT_EQ(log.count("save data locked by another program, saving deferred: "), 1);
    EXPECT_EQ(log.count("save data written again: "), 1);
    EXPECT_EQ(log.count("exception: "), 0);
}

TEST_P(ModelLockTest, AGameThatEndsWhileTheLockIsHeldLeavesTheLastWholeState) {
    const std::string before = saved();
    const int exit = testing_support::VfsShim::runDyingAtWrite(0, [this] {
        HeldLock lock(GetParam());
        playTakingMeats([] {});
        if (!Qel::SaveDataTransaction::isDeferred() || taken != 5) _exit(1);
        // The game ends here, the lock still held.
    });
    ASSERT_EQ(exit, 0);
    EXPECT_EQ(saved(), before);
    EXPECT_TRUE(whole());
    EXPECT_EQ(savedText("PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModelLockTest, ::testing::Values(HeldLock::READER, HeldLock::WRITER),
                         [](const ::testing::TestParamInfo<HeldLock::Kind>& info) {
                             return std::string(HeldLock::name(info.param));
                         });

}  // namespace
}  // namespace home_tests
