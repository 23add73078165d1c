// The desktop game killed outright (SIGKILL) at random moments of a scripted play, boots and
// first launches included. After each kill every database must pass SQLite's integrity check,
// the player row and the grill must agree with each other, nothing saved before the kill may
// be gone, and the next start must boot normally.
//
// GAME_KILLS (default 20) and GAME_KILL_SEED (default 20261227) set the run; the kill run
// of bench/faults sets 100.
// Built only with the desktop game (it needs SDL); without it there is no program to kill.
#ifdef DESKTOP_GAME
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "TempDir.h"
#include "VfsShim.h"
#include "gameserver/GameServer.h"
#include "gameserver/SqlitePlayerStore.h"
#include "loopback_game.h"

namespace {

using testing_support::GameProcess;
using Clock = std::chrono::steady_clock;

constexpr int64_t SERVER_TIME = 1700000000;
constexpr int PLAY_SECONDS = 40;    // game time of one scripted play
constexpr int VERIFY_SECONDS = 3;   // game time of the start after a kill
// A killed run is given far more game time than the kill leaves it, so that it never ends
// first on a machine faster than the measured run.
constexpr int KILLED_RUN_SECONDS = 10 * PLAY_SECONDS;
const std::string UUID = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d";

// Whether a run's log shows a screen after the boot scene.
bool leftTheBoot(const std::string& log) {
    for (size_t at = log.find("scene: "); at != std::string::npos; at = log.find("scene: ", at + 1)) {
        const std::string line = log.substr(at, log.find('\n', at) - at);
        if (line != "scene: GameInitializeScene" && line != "scene: none") return true;
    }
    return false;
}

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// What a kill must not take away: the player row's counters only grow during this play
// (women power and the girl start over after a decisive battle, so they are not among them).
struct Saved {
    int64_t id = 0;
    std::string uuid;
    int64_t prey = 0, bringUps = 0, evolutions = 0, money = 0, playTime = 0, meatMax = 0, bringUpNow = 0;
    std::vector<std::string> grill;  // "sequence:code"
    std::set<std::string> eatenMeats;  // meat kinds the player has taken (save table's counts)
};

Saved readSaved(const std::string& dir) {
    Saved s;
    SQLite::Database save(dir + "save_data.sqlite", SQLite::OPEN_READONLY);
    SQLite::Statement rows(save, "SELECT count(*) FROM player_state");
    rows.executeStep();
    EXPECT_EQ(rows.getColumn(0).getInt(), 1) << "one player row";
    SQLite::Statement player(save,
                             "SELECT id, uuid, prey_count, bring_up_count, evolution_count, virtual_money, "
                             "game_play_time, meat_max_number, bring_up_now FROM player_state");
    if (player.executeStep()) {
        s.id = player.getColumn(0).getInt64();
        s.uuid = player.getColumn(1).getString();
        s.prey = player.getColumn(2).getInt64();
        s.bringUps = player.getColumn(3).getInt64();
        s.evolutions = player.getColumn(4).getInt64();
        s.money = player.getColumn(5).getInt64();
        s.playTime = player.getColumn(6).getInt64();
        s.meatMax = player.getColumn(7).getInt64();
        s.bringUpNow = player.getColumn(8).getInt64();
    }
    SQLite::Statement grill(save, "SELECT sequence, code FROM deployed_meats ORDER BY sequence");
    while (grill.executeStep())
        s.grill.push_back(std::to_string(grill.getColumn(0).getInt()) + ":" + grill.getColumn(1).getString());
    SQLite::Statement eaten(save, "SELECT code FROM meats WHERE prey_count > 0");
    while (eaten.executeStep()) s.eatenMeats.insert(eaten.getColumn(0).getString());
    return s;
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::make_unique<gameserver::SqlitePlayerStore>(serverDir.path() + "players.sqlite");
        gameserver::ServerSettings settings;
        settings.port = 0;
        settings.threads = 4;
        settings.clock = [this] { return serverNow.load(); };
        server = std::make_unique<gameserver::GameServer>(*store, settings);
        port = server->start();
        ASSERT_GT(port, 0);
    }
    void TearDown() override { server->stop(); }

    std::vector<std::string> args(const std::string& dir, int seconds, bool taps) const {
        std::vector<std::string> a = {"--headless", "--data-dir", dir, "--server",
                                      "http://127.0.0.1:" + std::to_string(port) + "/", "--seconds",
                                      std::to_string(seconds)};
        if (taps) {
            // Sweeps over the grill, four taps a second, from the second game second on.
            int k = 0;
            for (double t = 2.0; t < seconds; t += 0.25, ++k) {
                const int x = 90 + (k * 97) % 460, y = 110 + (k * 61) % 140;
                a.push_back("--tap");
                a.push_back(std::to_string(x) + "," + std::to_string(y) + "@" + std::to_string(t));
            }
        }
        return a;
    }
    // Each start sees a server clock minutes later than the last, as a player would.
    void nextDay() { serverNow += 600; }

    // A registered player with a raising run under way and every tutorial done.
    void placePlayer(const std::string& dir) {
        std::filesystem::copy_file(std::string(GAME_RESOURCE_DIR) + "/save_data.sqlite", dir + "save_data.sqlite");
        const int64_t id = e2e_support::registerPlayer(*store, UUID);
        SQLite::Database db(dir + "save_data.sqlite", SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO player_state (uuid, id, bring_up_now, bring_up_count, tutorial_grill_done, "
                "tutorial_journey_done, tutorial_tv_done, tutorial_unlock_done, game_play_time) VALUES ('" +
                UUID + "', " + std::to_string(id) + ", 1, 1, 1, 1, 1, 1, " + std::to_string(SERVER_TIME) + ")");
    }

    // Every database in the directory passes the integrity check; no half-copied file
    // took a database's name.
    static void expectWholeDatabases(const std::string& dir) {
        for (const char* name : {"save_data.sqlite", "static_data.sqlite"}) {
            if (!std::filesystem::exists(dir + name)) continue;
            EXPECT_EQ(testing_support::integrityOf(dir + name), "ok") << name;
        }
    }

    // The row and the grill agree with each other and with the content.
    void expectConsistent(const Saved& s) {
        EXPECT_LE(static_cast<int64_t>(s.grill.size()), s.meatMax);
        std::set<int> sequences;
        SQLite::Database content(std::string(GAME_RESOURCE_DIR) + "/static_data.sqlite", SQLite::OPEN_READONLY);
        for (const auto& meat : s.grill) {
            const int sequence = std::stoi(meat);
            EXPECT_GE(sequence, 1) << meat;
            EXPECT_TRUE(sequences.insert(sequence).second) << "sequence twice: " << meat;
            SQLite::Statement known(content, "SELECT count(*) FROM meats WHERE code = ?");
            known.bind(1, meat.substr(meat.find(':') + 1));
            known.executeStep();
            EXPECT_EQ(known.getColumn(0).getInt(), 1) << "unknown meat " << meat;
        }
        EXPECT_EQ(store->findPlayer(s.uuid).value_or(-2), s.id) << "the server's id for the row's uuid";
    }

    // Nothing the player had before is gone.
    static void expectNothingLost(const Saved& before, const Saved& after) {
        EXPECT_EQ(after.uuid, before.uuid);
        EXPECT_EQ(after.id, before.id);
        EXPECT_GE(after.prey, before.prey);
        EXPECT_GE(after.bringUps, before.bringUps);
        EXPECT_GE(after.evolutions, before.evolutions);
        EXPECT_GE(after.money, before.money);
        EXPECT_GE(after.playTime, before.playTime);
        EXPECT_GE(after.meatMax, before.meatMax);
        for (const auto& code : before.eatenMeats) EXPECT_EQ(after.eatenMeats.count(code), 1u) << code;
    }

    // The first screen the saved row leads to: the home screen during a raising run.
    static std::string firstScreen(const Saved& s) { return s.bringUpNow ? "MainGameScene" : "ScenarioScene"; }

    // One start that runs to its end: it must boot normally to `screen`.
    void expectNormalStart(const std::string& dir, const std::string& screen) {
        nextDay();
        GameProcess game;
        const std::string log = runDir.path() + "start.log";
        ASSERT_TRUE(game.start(DESKTOP_GAME, args(dir, VERIFY_SECONDS, false), log));
        const int status = game.wait(std::chrono::seconds(60));
        const std::string text = GameProcess::read(log);
        EXPECT_EQ(status, 0) << text;
        EXPECT_NE(text.find("scene: " + screen), std::string::npos) << text;
    }

    testing_support::TempDir serverDir, runDir;
    std::atomic<int64_t> serverNow{SERVER_TIME};
    std::unique_ptr<gameserver::SqlitePlayerStore> store;
    std::unique_ptr<gameserver::GameServer> server;
    int port = 0;
};

TEST_F(KillTest, KilledAtRandomMomentsTheGameLosesNothingSavedAndStartsAgain) {
    const int kills = envInt("GAME_KILLS", 20);
    std::mt19937 random(static_cast<unsigned>(envInt("GAME_KILL_SEED", 20261227)));
    // A few kills fall in first launches (copies, registration), the rest in a play.
    const int firstLaunchKills = std::max(1, kills / 10);

    // The length of a first launch to its story scene, and of a whole play, unkilled.
    const std::string fresh = runDir.path() + "fresh/";
    std::filesystem::create_directories(fresh);
    auto started = Clock::now();
    {
        GameProcess game;
        ASSERT_TRUE(game.start(DESKTOP_GAME, args(fresh, VERIFY_SECONDS, false), runDir.path() + "first.log"));
        ASSERT_EQ(game.wait(std::chrono::seconds(60)), 0) << GameProcess::read(runDir.path() + "first.log");
    }
    const double firstLaunchSec = std::chrono::duration<double>(Clock::now() - started).count();
    const std::string dir = runDir.path() + "play/";
    std::filesystem::create_directories(dir);
    placePlayer(dir);
    started = Clock::now();
    {
        GameProcess game;
        ASSERT_TRUE(game.start(DESKTOP_GAME, args(dir, PLAY_SECONDS, true), runDir.path() + "play.log"));
        ASSERT_EQ(game.wait(std::chrono::seconds(120)), 0) << GameProcess::read(runDir.path() + "play.log");
    }
    const double playSec = std::chrono::duration<double>(Clock::now() - started).count();
    Saved baseline = readSaved(dir);
    EXPECT_GT(baseline.prey, 0) << "the scripted play takes meats";

    int inPlay = 0, inBoot = 0, afterEnd = 0, firstInBoot = 0;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        const bool firstLaunch = k < firstLaunchKills;
        const std::string target = firstLaunch ? runDir.path() + "first" + std::to_string(k) + "/" : dir;
        if (firstLaunch) std::filesystem::create_directories(target);
        const double span = firstLaunch ? firstLaunchSec : playSec;
        const auto delay = std::chrono::duration<double>(std::uniform_real_distribution<double>(0.0, span)(random));

        nextDay();
        const std::string log = runDir.path() + "killed.log";
        GameProcess game;
        ASSERT_TRUE(game.start(DESKTOP_GAME, args(target, KILLED_RUN_SECONDS, !firstLaunch), log));
        std::this_thread::sleep_for(delay);  // real time: the moment of the kill
        const bool killed = game.kill();
        const std::string text = GameProcess::read(log);
        if (!killed) {
            ++afterEnd;
        } else if (firstLaunch) {
            firstInBoot += leftTheBoot(text) ? 0 : 1;
        } else if (leftTheBoot(text)) {
            ++inPlay;
        } else {
            ++inBoot;
        }

        expectWholeDatabases(target);
        if (firstLaunch) {
            // The save database is there whole or not at all; a row, once there, holds the
            // server's id for its uuid or the unregistered -1.
            if (std::filesystem::exists(target + "save_data.sqlite")) {
                SQLite::Database save(target + "save_data.sqlite", SQLite::OPEN_READONLY);
                SQLite::Statement rows(save, "SELECT uuid, id FROM player_state");
                int count = 0;
                while (rows.executeStep()) {
                    ++count;
                    const int64_t id = rows.getColumn(1).getInt64();
                    if (id != -1) {
                        EXPECT_EQ(store->findPlayer(rows.getColumn(0).getString()).value_or(-2), id);
                    }
                }
                EXPECT_LE(count, 1);
            }
            expectNormalStart(target, "ScenarioScene");
            const Saved after = readSaved(target);
            EXPECT_EQ(store->findPlayer(after.uuid).value_or(-2), after.id);
            continue;
        }
        const Saved afterKill = readSaved(dir);
        expectConsistent(afterKill);
        expectNothingLost(baseline, afterKill);
        expectNormalStart(dir, firstScreen(afterKill));
        const Saved afterStart = readSaved(dir);
        expectConsistent(afterStart);
        expectNothingLost(afterKill, afterStart);
        baseline = afterStart;
        if (HasFailure()) break;
    }
    const Saved last = readSaved(dir);
    std::printf("kills: %d (in first launches %d, %d of them in the boot scene; in later runs %d in the boot "
                "scene, %d after it; %d runs ended before their kill); first launch %.2f s, play %.2f s; "
                "meats taken %lld\n",
                kills, firstLaunchKills, firstInBoot, inBoot, inPlay, afterEnd, firstLaunchSec, playSec,
                static_cast<long long>(last.prey));
    EXPECT_GT(inPlay, 0) << "kills in the play, not only at boot";
}

}  // namespace

#endif  // DESKTOP_GAME
