// The file refuses the game's saves for ten seconds of play (another program's lock of any
// kind, a full disk or an I/O error at every commit): the game takes meats and its clock saves
// every second without waiting; meanwhile the file holds a whole state on every frame, and
// within a second of game time after the cause is gone it holds what the game showed. A game
// that ends while the file refuses leaves the last whole state; one that quits once the file
// takes the saves again writes them first.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include "Meat.h"
#include "NativeEntryPoints.h"
#include "Refusal.h"
#include "SaveData.h"
#include "VfsShim.h"
#include "engine/Log.h"
#include "model_support.h"

namespace home_tests {
namespace {

using testing_support::Refusal;

constexpr int GRILL = 5;  // meats on the grill at the start

const char* const KEPT = "save data refused by the file, saves kept until it takes them: ";
const char* const WRITTEN = "save data written to the file: ";

// The file: the player's count, vitality, power and time | the kinds' count | the grill.
std::string savedOn(SQLite::Database& db) {
    return db.execAndGet("SELECT prey_count || ',' || vitality || ',' || women_power || ',' || game_play_time "
                         "FROM player_state")
               .getString() +
           "|" + db.execAndGet("SELECT sum(prey_count) FROM meats").getString() + "|" +
           db.execAndGet("SELECT ifnull(group_concat(sequence), '') FROM "
                         "(SELECT sequence FROM deployed_meats ORDER BY sequence)")
               .getString();
}

// The file's rows agree with each other: every meat eaten is counted for the player and the
// kinds, and is off the grill.
bool wholeOn(SQLite::Database& db) {
    const int64_t eaten = db.execAndGet("SELECT prey_count FROM player_state").getInt64();
    return db.execAndGet("SELECT sum(prey_count) FROM meats").getInt64() == eaten &&
           db.execAndGet("SELECT count(*) FROM deployed_meats").getInt64() == GRILL - eaten;
}

std::string savedNow() {
    SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READWRITE, 0, "unix");
    return savedOn(db);
}

class ModelLockTest : public ModelTest, public ::testing::WithParamInterface<Refusal::Kind> {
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
    static Qel::SaveData& save() { return *Qel::SaveData::inUse(); }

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

    // What the game shows, in the file's shape.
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

    int taken = 0;
};

TEST_P(ModelLockTest, TheFileHoldsAWholeStateOnEveryFrameAndWhatTheGameShowedOnceTheCauseIsGone) {
    const std::string before = savedNow();
    testing_support::LogCapture log;
    Refusal refusal(GetParam());
    refusal.start();
    playTakingMeats([&] {
        ASSERT_EQ(refusal.read(savedOn), before);
        ASSERT_TRUE(refusal.read(wholeOn));
    });
    EXPECT_EQ(taken, 5);
    EXPECT_EQ(player()->get_prey_count(), 5);
    EXPECT_TRUE(save().hasKeptSaves());

    // Going to the background and back re-reads the player row: it is what the game saved.
    const std::string shownBefore = shown();
    EXPECT_TRUE(player()->firstInitializeIsSucceed());
    EXPECT_EQ(shown(), shownBefore);
    EXPECT_EQ(Meat("001").get_prey_count(), 5);

    refusal.end();
    play(1.0, 1.0f / 30);
    EXPECT_FALSE(save().hasKeptSaves());
    EXPECT_EQ(savedNow(), shown());
    EXPECT_EQ(savedNow(), "5,70,25,100011|5|");
    EXPECT_EQ(log.count(KEPT), 1) << log.text();
    EXPECT_EQ(log.count(WRITTEN), 1) << log.text();
    EXPECT_EQ(log.count("exception: "), 0) << log.text();
}

// The game ends while the file refuses; at the owner's last try the cause is gone, but the
// disk fills after the first pages written, wherever that falls: the file holds a whole state,
// the last one from before or the game's, never a part.
TEST_P(ModelLockTest, AGameThatEndsWhileTheFileRefusesLeavesAWholeState) {
    const std::string path = Qel::DatabaseUtils::getMovedSaveDataPath();
    const std::string before = savedNow();
    std::filesystem::copy_file(path, path + ".before");
    bool sawBefore = false;
    bool sawAfter = false;
    for (int pages = 0; pages <= 16; ++pages) {
        SCOPED_TRACE("pages written before the disk is full: " + std::to_string(pages));
        // The application's owner of the save, which ends with the game, in a process of its own.
        auto owner = std::make_unique<Qel::SaveData>();
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            engine::setLogSink([](const std::string&) {});
            Refusal refusal(GetParam());
            refusal.start();
            playTakingMeats([] {});
            if (!save().hasKeptSaves() || taken != 5) _exit(1);
            refusal.end();
            testing_support::VfsShim full;
            full.failDatabaseWrites(SQLITE_FULL, pages);
            owner.reset();  // the game ends here: its owner of the save tries the file once more
            _exit(0);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        {
            SQLite::Database db(path, SQLite::OPEN_READWRITE);
            EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
            EXPECT_TRUE(wholeOn(db)) << savedOn(db);
            const std::string found = savedOn(db);
            sawBefore = sawBefore || found == before;
            sawAfter = sawAfter || found == "5,70,25,100010|5|";
            EXPECT_TRUE(found == before || found == "5,70,25,100010|5|") << found;
        }
        std::filesystem::copy_file(path + ".before", path, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(path + "-journal");
    }
    EXPECT_TRUE(sawBefore && sawAfter) << "the disk must have filled both during and after the last save";
}

// The quit question is answered after the cause is gone and before any frame retried: the
// kept saves are written before the game ends.
TEST_P(ModelLockTest, QuittingWritesTheKeptSavesFirst) {
    Refusal refusal(GetParam());
    refusal.start();
    playTakingMeats([] {});
    ASSERT_TRUE(save().hasKeptSaves());
    refusal.end();
    NativeEntryPoints::quitApplication();
    EXPECT_FALSE(save().hasKeptSaves());
    EXPECT_EQ(savedNow(), shown());
}

INSTANTIATE_TEST_SUITE_P(Causes, ModelLockTest,
                         ::testing::Values(Refusal::EXCLUSIVE, Refusal::READER, Refusal::WRITER, Refusal::DISK_FULL,
                                           Refusal::IO_ERROR),
                         [](const ::testing::TestParamInfo<Refusal::Kind>& info) {
                             return std::string(Refusal::name(info.param));
                         });

}  // namespace
}  // namespace home_tests
