// The boot scene and the data initialisation: the first-launch / returning decision, the
// retries after failures, the share-reward defaults, and a database that cannot be placed.
#include "clock_support.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SQLiteCpp/Database.h>
#include <gtest/gtest-spi.h>

#include "DataManipulationModel.h"
#include "GameDirector.h"
#include "GameInitializeScene.h"
#include "Girl.h"
#include "Meat.h"
#include "PurchaseUtils.h"
#include "SingleButtonDialog.h"
#include "SocialUtils.h"
#include "StandardUuid.h"
#include "Stages.h"
#include "UserWaitingLayer.h"
#include "WebUtils.h"
#include "engine/Button.h"
#include "engine/Scene.h"

namespace shell_tests {
namespace {

// The time the stub server answers with; the first-launch test compares the stored play times with
// it.
constexpr int64_t T = 1700000000;

// Starts the real boot scene against a stub server and a writable directory made for the test. A
// test first places the save data and the server's answers, then boots, then runs frames until a
// dialog, an event or the next main layer shows up.
class BootTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        *GameDirector::getInstance().get_data_manipulation_model()->get_player_state() = PlayerState();
        // The game's state hangs on singletons that outlive a single test, so what an earlier test
        // loaded is cleared before the scene can read it.
        resetGamePlayer();
        // By default the time request succeeds; tests that need it to fail replace this answer
        // before they boot.
        server.answer(StubServer::DATE, std::to_string(T));
    }
    void boot() {
        engine::Director::getInstance()->runWithScene(GameInitializeScene::createScene());
        // One frame, so that the scene is on show when the lookups below search it.
        harness.frame();
    }
    // These lookups search the scene shown at the moment of the call and give null when there is
    // no such node. Call them again after each step rather than keeping the pointer, as dialogs
    // and waiting layers come and go.
    static GameInitializeScene* bootLayer() { return firstNodeOf<GameInitializeScene>(shownScene()); }
    static SingleButtonDialog* dialog() { return firstNodeOf<SingleButtonDialog>(shownScene()); }
    static UserWaitingLayer* waiting() { return firstNodeOf<UserWaitingLayer>(bootLayer()); }
    // A failed ASSERT in a helper leaves only the helper, so the calling test goes on and fails at
    // its next check.
    void tapRetry() { ASSERT_TRUE(harness.tap(firstNodeOf<engine::ui::Button>(dialog()))); }
    // A save database already in the writable directory, with a row when columns are given.
    void placeSaveData(const std::string& columns = "", const std::string& values = "") {
        makeDatabases(columns, values);
    }
};

TEST_F(BootTest, TheReturningDecisionFollowsTheSaveDataAndItsRow) {
    struct Case {
        const char* what;
        bool saveData;
        std::string columns, values;
        int registrations;
        std::string registeredUuid;  // "" for a new one
    };
    const Case cases[] = {
        {"first launch", false, "", "", 1, ""},
        {"registered", true, "uuid, id", "'kept-uuid', 12", 0, ""},
        {"row without a server id", true, "uuid, id", "'0f8fad5b-d9cb-469f-a165-70867728950e', -1", 1,
         "0f8fad5b-d9cb-469f-a165-70867728950e"},
        {"save data without a row", true, "", "", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::Harness run;  // a fresh writable directory for each launch
        *GameDirector::getInstance().get_data_manipulation_model()->get_player_state() = PlayerState();
        if (c.saveData) placeSaveData(c.columns, c.values);
        const int before = server.count(StubServer::CREATE);
        server.answer(StubServer::CREATE, "31");
        EventCounter ends({DataManipulationModel::NOTICE_INIT_FINISHED_AND_SCENARIO_START,
                           DataManipulationModel::NOTICE_INIT_FINISHED_AND_GAME_START});
        engine::Director::getInstance()->runWithScene(GameInitializeScene::createScene());
        ASSERT_TRUE(run.runUntil([&] { return ends.total() > 0; }));
        EXPECT_EQ(ends[DataManipulationModel::NOTICE_INIT_FINISHED_AND_SCENARIO_START], 1);
        EXPECT_EQ(server.count(StubServer::CREATE) - before, c.registrations);
        PlayerState row;
        row.init();
        EXPECT_EQ(row.get_id(), c.registrations ? 31 : 12);
        if (!c.registeredUuid.empty()) {
            EXPECT_EQ(row.get_uuid(), c.registeredUuid);
        }
        if (c.registrations) {
            EXPECT_EQ(server.lastBody(StubServer::CREATE).substr(0, 5 + row.get_uuid().size()),
                      "uuid=" + row.get_uuid());
        }
        PlayerState* game = player();
        EXPECT_EQ(game->get_id(), row.get_id());  // EntityManager::init read the row
    }
}

// The first launch's chain, step by step: each listener below is added before the boot
// scene's own, so it sees what the steps before it have done and nothing of what follows.
TEST_F(BootTest, FirstLaunchRunsItsStepsInOrder) {
    // The listeners only record and check; the order itself is proved at the end by comparing the
    // trace. Checks inside a listener that never ran would pass unnoticed without that comparison.
    server.answer(StubServer::CREATE, "31");
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    TimeManager* clock = EntityManager::getInstance().get_time_manager();
    const auto* model = GameDirector::getInstance().get_data_manipulation_model();
    std::vector<std::string> trace;
    // The sound effects preloaded so far, in order, picked from all the sound calls the harness
    // has recorded.
    auto preloads = [this] {
        std::vector<std::string> files;
        for (const auto& call : harness.sounds()) {
            if (call.op == "preloadEffect") files.push_back(call.file);
        }
        return files;
    };
    // Registration comes first: at this point no user id has gone to the host, no sound is loaded,
    // no price is known and no time request has been sent.
    events->addCustomEventListener(PlayerState::NOTICE_CREATE_PLAYER_SUCCESS, [&](engine::EventCustom*) {
        trace.push_back("registered");
        EXPECT_TRUE(harness.hostCalls("GBMsendUserId").empty());
        EXPECT_TRUE(preloads().empty());
        EXPECT_EQ(Qel::PurchaseUtils::getPriceString(Qel::PurchaseUtils::PRODUCT_1500PT), "");
        EXPECT_EQ(server.count(StubServer::DATE), 0);
    });
    // By the time the clock has its answer, the steps between have run: the new id is in the
    // game's player, and the sounds, the prices and the marketing calls are done.
    events->addCustomEventListener(TimeManager::NOTICE_INIT_TIMER_SUCCESS, [&](engine::EventCustom*) {
        trace.push_back("time");
        EXPECT_EQ(player()->get_id(), 31);
        EXPECT_EQ(preloads(), (std::vector<std::string>{"sound/effect/hiraku.mp3", "sound/effect/tojiru.mp3",
                                                        "sound/effect/homeback.mp3", "sound/effect/pointget.mp3",
                                                        "sound/effect/talk1.mp3"}));
        EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), std::vector<std::string>{"res"});
        EXPECT_EQ(Qel::PurchaseUtils::getPriceString(Qel::PurchaseUtils::PRODUCT_20000PT), "¥1,080");
        const auto calls = harness.hostCalls();
        std::vector<std::string> marketing;
        // Keeps the calls whose names begin with GBM, each with its first argument as a number, so
        // that one comparison checks the names, the values and the order together.
        for (const auto& call : calls) {
            if (call.methodName.rfind("GBM", 0) == 0) {
                marketing.push_back(call.methodName + " " + std::to_string(call.args.at(0).asInt()));
            }
        }
        EXPECT_EQ(marketing, (std::vector<std::string>{"GBMsendUserId 31", "GBMsendLoginCnt 5", "GBMsendLoginCnt 20"}));
        // The last play time was taken before the clock saved the server's.
        EXPECT_EQ(player()->get_game_play_time(), T);
        // The value kept for later use must be older than T. Taken after the clock's save it would
        // equal T, and the time away would come out as nothing.
        EXPECT_LT(model->get_previous_play_time(), T);
        // Still stopped here, because the boot scene's own listener, which comes after this one,
        // has not run yet; the finish event below finds the clock running.
        EXPECT_FALSE(clock->isRunning());
    });
    // Listening to both endings makes a wrong one, or a second one, appear in the trace.
    for (const std::string* name : {&DataManipulationModel::NOTICE_INIT_FINISHED_AND_SCENARIO_START,
                                    &DataManipulationModel::NOTICE_INIT_FINISHED_AND_GAME_START}) {
        // name is captured by value because the loop variable changes and is gone by the time the
        // event fires.
        events->addCustomEventListener(*name, [&, name](engine::EventCustom*) {
            trace.push_back(*name);
            EXPECT_TRUE(clock->isRunning());
            EXPECT_EQ(mainLayerName(), "");  // the switch waits its 1.5 s
        });
    }
    boot();
    ASSERT_TRUE(harness.runUntil([] { return mainLayerName() == "ScenarioScene"; }));
    EXPECT_EQ(trace, (std::vector<std::string>{"registered", "time",
                                               DataManipulationModel::NOTICE_INIT_FINISHED_AND_SCENARIO_START}));
    // The lambdas refer to locals of this test, and the dispatcher would go on calling them after
    // those locals are gone.
    for (const std::string* name : {&PlayerState::NOTICE_CREATE_PLAYER_SUCCESS, &TimeManager::NOTICE_INIT_TIMER_SUCCESS,
                                    &DataManipulationModel::NOTICE_INIT_FINISHED_AND_SCENARIO_START,
                                    &DataManipulationModel::NOTICE_INIT_FINISHED_AND_GAME_START}) {
        events->removeCustomEventListeners(*name);
    }
}

// Leaves the same pending reward before both kinds of launch and looks at what the start makes of
// it.
TEST_F(BootTest, ShareRewardDefaultsAreResetOnAFirstLaunchOnly) {
    for (bool firstLaunch : {true, false}) {
        SCOPED_TRACE(firstLaunch);
        testing_support::Harness run;
        if (!firstLaunch) placeSaveData("uuid, id", "'u', 4");
        // Both calls are needed for the returning case: the type says which reward, and the jump
        // marks that the player went off to share.
        Qel::SocialUtils::saveIncentiveType(Qel::INCENTIVE_TYPE_RICE);
        Qel::SocialUtils::saveIncentiveJumpSns();
        // One event is enough here, since the returning row has no bring_up_now and so ends in the
        // scenario as well.
        EventCounter ends({DataManipulationModel::NOTICE_INIT_FINISHED_AND_SCENARIO_START});
        engine::Director::getInstance()->runWithScene(GameInitializeScene::createScene());
        ASSERT_TRUE(run.runUntil([&] { return ends.total() > 0; }));
        // A returning player's pending reward is permitted at start.
        EXPECT_EQ(Qel::SocialUtils::getIncentiveType(), firstLaunch ? 0 : 1);
        EXPECT_EQ(Qel::SocialUtils::canGivingIncentive(), !firstLaunch);
    }
}

TEST_F(BootTest, FailedRegistrationKeepsTheRowAndTheRetryRegistersTheSameUuid) {
    loadCommonSheets();
    // A negative answer is an error code; the dialog shows the text that WebUtils::_errors holds
    // for it.
    server.answer(StubServer::CREATE, "-4");
    boot();
    ASSERT_TRUE(harness.runUntil([] { return dialog() != nullptr; }));
    EXPECT_EQ(harness.allLabelTexts(dialog()), std::vector<std::string>{Qel::WebUtils::_errors.at("-4")});
    // The waiting layer has to be gone together with the failure, so that the dialog is all the
    // player has to deal with.
    EXPECT_EQ(waiting(), nullptr);
    PlayerState row;
    row.init();
    const std::string uuid = row.get_uuid();
    // The usual text form of a UUID, 32 hex digits and 4 hyphens.
    ASSERT_EQ(uuid.size(), 36u);
    // The row is saved with id -1 before the server agrees. The uuid survives the failure this
    // way, and a later launch would see -1 and register again.
    EXPECT_EQ(row.get_id(), -1);

    server.answer(StubServer::CREATE, "55");
    tapRetry();
    EXPECT_NE(waiting(), nullptr);
    ASSERT_TRUE(harness.runUntil([] { return mainLayerName() == "ScenarioScene"; }));
    // One request from the boot and one from the retry, so the tap did not send it twice.
    EXPECT_EQ(server.count(StubServer::CREATE), 2);
    // 41 is 5 for "uuid=" plus the 36 of the uuid. Sending the old uuid matters, since a new one
    // on each try could leave the server with several players for one device.
    EXPECT_EQ(server.lastBody(StubServer::CREATE).substr(0, 41), "uuid=" + uuid);
    row.init();
    EXPECT_EQ(row.get_uuid(), uuid);
    EXPECT_EQ(row.get_id(), 55);
}

TEST_F(BootTest, RetryAfterAFailedTimeRequestShowsTheWaitingLayerForAtLeastOneSecond) {
    loadCommonSheets();
    // bring_up_now set to 1 is what leads this start to the main game; the tests without it end in
    // the scenario.
    placeSaveData("uuid, id, bring_up_now", "'u', 9, 1");
    server.answer(StubServer::DATE, "");
    boot();
    ASSERT_TRUE(deliverUntil(harness, [] { return dialog() != nullptr; }));
    EXPECT_EQ(harness.allLabelTexts(dialog()), std::vector<std::string>{Qel::WebUtils::EMPTY_RESPONSE_MESSAGE});

    // The retry fails again at once: its waiting layer stays for a whole second.
    tapRetry();
    ASSERT_TRUE(deliverUntil(harness, [] { return dialog() != nullptr; }));
    // The request fails faster than the layer's minimum time, so the new dialog and the waiting
    // layer are on show together for a while.
    ASSERT_NE(waiting(), nullptr);
    EXPECT_EQ(harness.allLabelTexts(waiting()), std::vector<std::string>{"LOADING..."});
    // Stops two frames of 1/30 s short of the second, at about 0.93 s. The next step of 0.1 s goes
    // past it, to about 1.03 s, which leaves room for rounding to whole frames.
    harness.advance(1.0 - 2.0 / 30);
    EXPECT_NE(waiting(), nullptr);
    harness.advance(3.0 / 30);
    EXPECT_EQ(waiting(), nullptr);

    server.answer(StubServer::DATE, std::to_string(T));
    tapRetry();
    ASSERT_TRUE(harness.runUntil([] { return mainLayerName() == "MainGameScene"; }));
    // The boot, the retry that failed and the one that succeeded. No registration is sent, because
    // the row already has the id 9.
    EXPECT_EQ(server.count(StubServer::DATE), 3);
    EXPECT_EQ(server.count(StubServer::CREATE), 0);
}

// The dispatcher lives longer than the scene, so a listener left behind would be called for a boot
// scene that no longer exists.
TEST_F(BootTest, ExitRemovesTheListenersAndShowsTheBanner) {
    placeSaveData("uuid, id", "'u', 9");
    boot();
    ASSERT_TRUE(harness.runUntil([] { return mainLayerName() == "ScenarioScene"; }));
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    for (const std::string* name :
         {&PlayerState::NOTICE_CREATE_PLAYER_SUCCESS, &PlayerState::NOTICE_CREATE_PLAYER_FAIL,
          &TimeManager::NOTICE_INIT_TIMER_SUCCESS, &TimeManager::NOTICE_INIT_TIMER_FAIL,
          &DataManipulationModel::NOTICE_INIT_FINISHED_AND_GAME_START,
          &DataManipulationModel::NOTICE_INIT_FINISHED_AND_SCENARIO_START}) {
        // The name is added to the message because the loop would otherwise not tell which
        // listener is left.
        EXPECT_EQ(events->getCustomListenerCount(*name), 0u) << *name;
    }
    EXPECT_EQ(harness.hostCalls("showBannerAds").size(), 1u);
}

TEST_F(BootTest, DatabasesThatCannotBePlacedStopTheStartUpWithAMessage) {
    testing_support::Harness::Options options;
    options.resourceRoot = "temp";  // no shipped databases
    testing_support::Harness run(options);
    engine::Director::getInstance()->runWithScene(GameInitializeScene::createScene());
    // A few frames instead of runUntil, since the test also has to show that nothing more happens
    // after the message.
    run.frames(5);
    EXPECT_EQ(run.allLabelTexts(firstNodeOf<SingleButtonDialog>(shownScene())),
              std::vector<std::string>{GameInitializeScene::DATABASE_ERROR_MESSAGE});
    // Without a button the player cannot tap past the message into a game that has no database.
    EXPECT_EQ(firstNodeOf<engine::ui::Button>(firstNodeOf<SingleButtonDialog>(shownScene())), nullptr);
    EXPECT_EQ(firstNodeOf<UserWaitingLayer>(shownScene()), nullptr);
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(Qel::DatabaseUtils::getMovedSaveDataPath()));
    // Neither request may go out: a player registered now could not be saved on the device.
    EXPECT_EQ(server.count(StubServer::CREATE) + server.count(StubServer::DATE), 0);
}

// How a start on a damaged save ends: the file set aside and a new player, or the game
// played on a save that is read and written without an error (by the same player, or by an
// unregistered one that registers a new uuid).
enum class Ending { SET_ASIDE, PLAYED_ON, PLAYED_ON_WITH_A_NEW_UUID };

// The lines a start that plays on must never log: each one a read or a picture the game lost.
const char* const ERROR_MARKS[] = {"exception: ", "Invalid spriteFrameName", "no content row for key"};

std::vector<std::string> errorLines(const testing_support::Harness& run) {
    std::vector<std::string> errors;
    for (const std::string& line : run.logLines()) {
        for (const char* mark : ERROR_MARKS) {
            if (line.find(mark) != std::string::npos) errors.push_back(line);
        }
    }
    return errors;
}

// `text` with "{save}" and "{content}" standing for the two files' paths in the writable
// directory.
std::string withPaths(std::string text) {
    using Name = std::pair<std::string, std::string>;
    for (const auto& [name, path] : {Name{"{save}", Qel::DatabaseUtils::getMovedSaveDataPath()},
                                     Name{"{content}", Qel::DatabaseUtils::getMovedStaticDataPath()}}) {
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + path.size())) {
            text.replace(at, name.size(), path);
        }
    }
    return text;
}

// Once `seconds` of real time have passed, opens and closes every FIFO beside the save from
// another thread until the case is over, so that a start blocked in an open() on one ends and
// the case fails instead of hanging.
class FifoUnblocker {
public:
    FifoUnblocker(const std::string& path, double seconds) : _thread([this, path, seconds] { watch(path, seconds); }) {}
    ~FifoUnblocker() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _over = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    bool fired() const { return _fired; }

private:
    void watch(const std::string& path, double seconds) {
        std::unique_lock<std::mutex> lock(_mutex);
        const auto over = [this] { return _over; };
        if (_wake.wait_for(lock, std::chrono::duration<double>(seconds), over)) return;
        _fired = true;
        while (!_over) {
            for (const char* side : {"-journal", "-wal", "-shm"}) {
                std::error_code error;
                if (!std::filesystem::is_fifo(std::filesystem::symlink_status(path + side, error))) continue;
                const int fd = ::open((path + side).c_str(), O_RDWR | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
            _wake.wait_for(lock, std::chrono::milliseconds(10), over);
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    bool _over = false;
    std::atomic<bool> _fired{false};
    std::thread _thread;
};

std::string fileBytes(const std::string& path) {
    if (std::filesystem::is_directory(path)) return "";
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A folder, holding one file, where the file at `path` was.
void putFolderInPlace(const std::string& path) {
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    std::ofstream(path + "/kept") << "kept";
}

void patchByte(const std::string& path, size_t offset, char value) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.put(value);
}

std::string integrityCheck(const std::string& path) {
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    SQLite::Statement check(db, "PRAGMA integrity_check");
    std::string lines;
    while (check.executeStep()) lines += (lines.empty() ? "" : "\n") + check.getColumn(0).getString();
    return lines;
}

size_t rootPage(const std::string& path, const char* name) {
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    SQLite::Statement find(db, "SELECT rootpage FROM sqlite_master WHERE name = ?");
    find.bind(1, name);
    return find.executeStep() ? static_cast<size_t>(find.getColumn(0).getInt64()) : 0;
}

// Column 0 of the first row, -1 when there is none.
int64_t valueIn(const std::string& path, const std::string& sql) {
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    SQLite::Statement query(db, sql);
    return query.executeStep() ? query.getColumn(0).getInt64() : -1;
}

int64_t savedValue(const std::string& sql) { return valueIn(Qel::DatabaseUtils::getMovedSaveDataPath(), sql); }

int64_t shippedValue(const std::string& sql) { return valueIn(Qel::DatabaseUtils::getResourcesSaveDataPath(), sql); }

class DamagedSaveTest : public BootTest {
protected:
    // A registered player whose raising run is under way, the damage done to the file, then
    // a start.
    void startOnDamagedSave(testing_support::Harness& run, const std::function<void(const std::string&)>& damage) {
        loadCommonSheets();
        *GameDirector::getInstance().get_data_manipulation_model()->get_player_state() = PlayerState();
        placeSaveData("uuid, id, bring_up_now", "'old-uuid', 9, 1");
        const std::string path = Qel::DatabaseUtils::getMovedSaveDataPath();
        damage(path);
        damagedBytes = fileBytes(path);
        server.answer(StubServer::CREATE, "77");
        registrations = server.count(StubServer::CREATE);
        run.clearLog();
        engine::Director::getInstance()->runWithScene(GameInitializeScene::createScene());
    }

    // The player is told once, the damaged file (or folder) is kept beside a fresh save, and
    // the start goes on as a first launch.
    void expectSetAside(testing_support::Harness& run, const std::string& reason) {
        const std::string path = Qel::DatabaseUtils::getMovedSaveDataPath();
        ASSERT_TRUE(run.runUntil([] { return dialog() != nullptr; }));
        EXPECT_EQ(run.allLabelTexts(dialog()), std::vector<std::string>{GameInitializeScene::DAMAGED_SAVE_DATA_MESSAGE});
        EXPECT_EQ(dialog()->getButtonFilename(), "button_select001.png");
        EXPECT_EQ(waiting(), nullptr);
        EXPECT_EQ(server.count(StubServer::CREATE), registrations);  // nothing sent before the tap
        EXPECT_TRUE(run.logContains("damaged save data (" + reason)) << testing::PrintToString(run.logLines());
        EXPECT_TRUE(run.logContains("kept as " + path + ".damaged-1; a new game starts"));
        EXPECT_FALSE(run.logContains("exception: ")) << "no read of the damaged file after the check";

        // The damaged file is kept whole; a fresh save database is in place.
        if (std::filesystem::is_directory(path + ".damaged-1")) {
            EXPECT_TRUE(std::filesystem::exists(path + ".damaged-1/kept"));
        } else {
            EXPECT_EQ(fileBytes(path + ".damaged-1"), damagedBytes);
        }
        std::string fresh;
        EXPECT_EQ(Qel::DatabaseUtils::checkMovedSaveData(&fresh), Qel::DatabaseUtils::SaveDataState::SOUND);
        EXPECT_EQ(fresh, "ok");

        tapRetry();
        ASSERT_TRUE(run.runUntil([] { return mainLayerName() == "ScenarioScene"; }));
        EXPECT_EQ(firstNodeOf<SingleButtonDialog>(shownScene()), nullptr);
        EXPECT_EQ(server.count(StubServer::CREATE), registrations + 1);
        PlayerState row;
        row.init();
        EXPECT_EQ(row.get_id(), 77);
        EXPECT_NE(row.get_uuid(), "old-uuid");
        EXPECT_EQ(row.get_uuid().size(), 36u);
    }

    // The start reaches the home screen on the same save, mended where it had to be (`logged`
    // says how), and what the game saves lands in the file: without an error line, and for
    // good (the next check finds nothing left to mend). An unregistered player whose uuid the
    // server would refuse registers a new one in the standard form.
    void expectPlayedOn(testing_support::Harness& run, const std::string& logged, bool newUuid) {
        const std::string path = Qel::DatabaseUtils::getMovedSaveDataPath();
        ASSERT_TRUE(run.runUntil([] { return mainLayerName() == "MainGameScene"; }))
            << testing::PrintToString(run.logLines());
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged-1"));
        EXPECT_TRUE(run.logContains(logged)) << testing::PrintToString(run.logLines());
        if (newUuid) {
            EXPECT_EQ(server.count(StubServer::CREATE), registrations + 1);
            EXPECT_TRUE(Qel::isStandardUuid(player()->get_uuid())) << player()->get_uuid();
            EXPECT_EQ(server.lastBody(StubServer::CREATE).substr(0, 41), "uuid=" + player()->get_uuid());
            EXPECT_EQ(player()->get_id(), 77);
        } else {
            EXPECT_EQ(server.count(StubServer::CREATE), registrations);
            EXPECT_EQ(player()->get_uuid(), "old-uuid");
        }

        player()->set_virtual_money(1234);
        player()->save();
        Meat meat("001");
        meat.addPreyCount(3);
        Stages stage("001");
        EXPECT_TRUE(stage.successByConditionOne());
        Girl girl("001");
        girl.addEvolutionCount(2);
        EXPECT_EQ(savedValue("SELECT virtual_money FROM player_state"), 1234);
        EXPECT_EQ(savedValue("SELECT prey_count FROM meats WHERE code = '001'"), 3);
        EXPECT_EQ(savedValue("SELECT success_1 FROM stages WHERE code = '001'"), 1);
        EXPECT_EQ(savedValue("SELECT evolution_count FROM girls WHERE code = '001'"), 2);
        for (const char* table : {"girls", "meats", "mens", "stages", "challenges"}) {
            const std::string count = std::string("SELECT count(*) FROM ") + table;
            EXPECT_EQ(savedValue(count), shippedValue(count)) << table;
        }
        EXPECT_EQ(errorLines(run), std::vector<std::string>{}) << testing::PrintToString(run.logLines());
        std::string again;
        EXPECT_EQ(Qel::DatabaseUtils::checkMovedSaveData(&again), Qel::DatabaseUtils::SaveDataState::SOUND);
        EXPECT_EQ(again, "ok");
    }

    std::string damagedBytes;
    int registrations = 0;
};

// Damage of every kind the boot meets, each ending where it must: never a start that plays
// on a save it cannot read or write without errors.
TEST_F(DamagedSaveTest, EachDamagedSaveIsSetAsideOrPlayedOnWithASaveThatChanges) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
        Ending ending;
        // What the log names: the damage that set the file aside, or the line of a start
        // that plays on ("{save}" and "{content}" stand for the files' paths).
        std::string reason = "";
    };
    const auto alter = [](const char* sql) {
        return [sql](const std::string& path) { testing_support::FixtureDatabase::exec(path, sql); };
    };
    // A byte of the index's last cell flipped: a key the table does not have, in a page whose
    // structure stays sound.
    const auto flipInIndex = [](const char* index) {
        return [index](const std::string& path) {
            const std::string bytes = fileBytes(path);
            size_t at = rootPage(path, index) * 4096 - 1;
            while (bytes[at] == 0) --at;
            patchByte(path, at, static_cast<char>(bytes[at] ^ 0x01));
            EXPECT_EQ(SQLite::Database(path).execAndGet("PRAGMA quick_check").getString(), "ok");
            EXPECT_NE(integrityCheck(path), "ok");
        };
    };
    const Case cases[] = {
        {"random bytes",
         [](const std::string& path) {
             std::string bytes(8192, '\0');
             uint32_t x = 2463534242u;
             for (char& c : bytes) {
                 x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                 c = static_cast<char>(x);
             }
             std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
         },
         Ending::SET_ASIDE},
        {"empty", [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::trunc); },
         Ending::SET_ASIDE},
        {"truncated", [](const std::string& path) { std::filesystem::resize_file(path, 4096); }, Ending::SET_ASIDE},
        // Sound pages (quick_check and integrity_check say "ok"), but a table the game
        // cannot read.
        {"a column renamed", alter("ALTER TABLE meats RENAME COLUMN prey_count TO prey_cnt;"), Ending::SET_ASIDE,
         "missing columns: meats.prey_count"},
        {"a column dropped", alter("ALTER TABLE stages DROP COLUMN success_2;"), Ending::SET_ASIDE,
         "missing columns: stages.success_2"},
        {"a byte flipped in a table's CREATE TABLE text",
         [](const std::string& path) {
             const std::string bytes = fileBytes(path);
             const size_t column = bytes.find("women_power", bytes.find("CREATE TABLE player_state"));
             ASSERT_NE(column, std::string::npos);
             patchByte(path, column, static_cast<char>(bytes[column] ^ 0x01));  // "vomen_power"
             EXPECT_EQ(integrityCheck(path), "ok");
         },
         Ending::SET_ASIDE, "missing columns: player_state.women_power"},
        // Every statement fails "unsupported file format" (an error, not a damaged page).
        {"schema format byte 5", [](const std::string& path) { patchByte(path, 47, 5); }, Ending::SET_ASIDE,
         "unsupported file format"},
        // A write version this SQLite does not write: the file opens read-only, silently.
        {"write version byte 3", [](const std::string& path) { patchByte(path, 18, 3); }, Ending::SET_ASIDE,
         "opens read-only though it may be written"},
        {"a byte flipped in meats' automatic index", flipInIndex("sqlite_autoindex_meats_1"), Ending::PLAYED_ON,
         "save data mended: indexes rebuilt (row "},
        {"a byte flipped in girls' automatic index", flipInIndex("sqlite_autoindex_girls_1"), Ending::PLAYED_ON,
         "save data mended: indexes rebuilt (row "},
        {"the last byte cut off",
         [](const std::string& path) {
             std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
             EXPECT_EQ(integrityCheck(path), "row 1 missing from index sqlite_autoindex_stages_1");
         },
         Ending::PLAYED_ON, "save data mended: indexes rebuilt (row 1 missing from index sqlite_autoindex_stages_1)"},
        // A key of the table itself turned into one the game has no girl for: the rebuilt
        // index would agree with it, but the girl's progress row is gone.
        {"a byte flipped in a key of girls' table",
         [](const std::string& path) {
             const std::string bytes = fileBytes(path);
             const size_t page = (rootPage(path, "girls") - 1) * 4096;
             const size_t key = bytes.rfind("012", page + 4095);
             ASSERT_TRUE(key != std::string::npos && key > page);
             patchByte(path, key + 2, '3');  // "013"
             EXPECT_EQ(integrityCheck(path).rfind("row 12 missing from index sqlite_autoindex_girls_1", 0), 0u);
         },
         Ending::SET_ASIDE, "integrity_check: row 12 missing from index sqlite_autoindex_girls_1"},
        {"current_stage naming no stage", alter("UPDATE player_state SET current_stage = 1;"), Ending::SET_ASIDE,
         "player row: current_stage '1' names no stage"},
        {"an empty uuid", alter("UPDATE player_state SET uuid = '';"), Ending::SET_ASIDE, "player row: empty uuid"},
        {"girl_code naming no girl", alter("UPDATE player_state SET girl_code = '999';"), Ending::SET_ASIDE,
         "player row: girl_code '999' names no girl"},
        {"meats emptied", alter("DELETE FROM meats;"), Ending::PLAYED_ON,
         "save data mended: rows put back as shipped: meats "},
        {"rows missing in four tables",
         alter("DELETE FROM girls WHERE code = '001'; DELETE FROM mens WHERE code > '002';"
               "DELETE FROM stages WHERE code = '001'; DELETE FROM challenges;"),
         Ending::PLAYED_ON, "save data mended: rows put back as shipped: girls 1, mens "},
        {"a folder in the file's place", putFolderInPlace, Ending::SET_ASIDE, "a folder in the file's place"},
        // A key stored as a blob is never found by the game's lookups by text.
        {"a key stored as a blob", alter("UPDATE meats SET code = CAST(code AS BLOB) WHERE code = '001';"),
         Ending::PLAYED_ON, "save data mended: keys stored as blobs made text: meats 1"},
        // The same by one flipped bit: the record's header says blob (18) for text (19).
        {"a bit flipped in a key's record header",
         [](const std::string& path) {
             const std::string bytes = fileBytes(path);
             const size_t page = (rootPage(path, "meats") - 1) * 4096;
             const size_t header = bytes.find(std::string("\x05\x13\x09\x08\x08" "001"), page);
             ASSERT_TRUE(header != std::string::npos && header < page + 4096);
             patchByte(path, header + 1, 0x12);
         },
         Ending::PLAYED_ON, "keys stored as blobs made text: meats 1"},
        {"keys no content item has in every progress table",
         alter("UPDATE meats SET code = 'abc' WHERE code = '002'; INSERT INTO meats (code) VALUES ('999');"
               "UPDATE mens SET code = -1 WHERE code = '003'; INSERT INTO challenges (level) VALUES (99);"
               "INSERT INTO girls (code) VALUES ('zzz'); INSERT INTO stages (code) VALUES ('999');"),
         Ending::PLAYED_ON,
         "save data mended: rows whose key no content has removed: girls 1, meats 2, mens 1, stages 1, challenges 1; "
         "rows put back as shipped: meats 1, mens 1"},
        {"a grill row naming no meat",
         alter("INSERT INTO deployed_meats (sequence, code) VALUES (1, '001'), (2, 'zzz'), (3, X'303032');"),
         Ending::PLAYED_ON,
         "save data mended: keys stored as blobs made text: deployed_meats 1; grill rows naming no meat removed: 1"},
        {"an unregistered player's uuid of the wrong form", alter("UPDATE player_state SET id = -1;"),
         Ending::PLAYED_ON_WITH_A_NEW_UUID, "save data mended: a new uuid for the unregistered player"},
        {"an unregistered player's uuid of 6,000 characters",
         alter("UPDATE player_state SET id = -1, uuid = '0f8fad5b-d9cb-469f-a165-70867728950e' || "
               "replace(hex(zeroblob(2982)), '00', 'f');"),
         Ending::PLAYED_ON_WITH_A_NEW_UUID, "save data mended: a new uuid for the unregistered player"},
        {"an empty uuid of an unregistered player", alter("UPDATE player_state SET id = -1, uuid = '';"),
         Ending::PLAYED_ON_WITH_A_NEW_UUID, "save data mended: a new uuid for the unregistered player"},
        {"a 64-bit grill sequence",
         alter("INSERT INTO deployed_meats (sequence, code) VALUES (9000000000000000000, '001');"),
         Ending::SET_ASIDE, "values wider than 32 bits: deployed_meats.sequence"},
        {"a 64-bit journey level", alter("UPDATE challenges SET level = 9000000000000000000 WHERE level = 5;"),
         Ending::SET_ASIDE, "values wider than 32 bits: challenges.level"},
        {"a flag as a real beyond 32 bits", alter("UPDATE player_state SET sound_on = 1e12;"), Ending::SET_ASIDE,
         "values wider than 32 bits: player_state.sound_on"},
        // A cell pointer of girls' index page set to 0: pages that do not parse, which REINDEX
        // rebuilds from the table.
        {"an index page with a damaged cell",
         [](const std::string& path) {
             const size_t cell5 = (rootPage(path, "sqlite_autoindex_girls_1") - 1) * 4096 + 8 + 2 * 5;
             patchByte(path, cell5, 0);
             patchByte(path, cell5 + 1, 0);
             EXPECT_NE(integrityCheck(path).find("cell 5: Offset 0 out of range"), std::string::npos);
         },
         Ending::PLAYED_ON, "save data mended: indexes rebuilt (On tree page 5 cell 5: Offset 0 out of range"},
        {"an added trigger",
         alter("CREATE TRIGGER keep BEFORE UPDATE ON player_state BEGIN SELECT raise(abort, 'kept'); END;"),
         Ending::SET_ASIDE, "schema objects the game does not ship: trigger keep"},
        {"an added view and index",
         alter("CREATE VIEW rich AS SELECT * FROM meats; CREATE INDEX eaten ON meats(prey_count);"),
         Ending::SET_ASIDE, "schema objects the game does not ship: index eaten, view rich"},
        {"a folder beside the save as its journal",
         [](const std::string& path) { std::filesystem::create_directory(path + "-journal"); }, Ending::PLAYED_ON,
         "save data mended: side file {save}-journal (a folder) moved aside as {save}.damaged-1-journal"},
        {"a folder beside the save as its write-ahead log",
         [](const std::string& path) { std::filesystem::create_directory(path + "-wal"); }, Ending::PLAYED_ON,
         "save data mended: side file {save}-wal (a folder) moved aside as {save}.damaged-1-wal"},
        {"a FIFO beside the save as its journal",
         [](const std::string& path) { ASSERT_EQ(::mkfifo((path + "-journal").c_str(), 0600), 0); }, Ending::PLAYED_ON,
         "save data mended: side file {save}-journal (a FIFO) moved aside as {save}.damaged-1-journal"},
        {"a dangling link beside the save as its journal",
         [](const std::string& path) { std::filesystem::create_symlink(path + ".nowhere", path + "-journal"); },
         Ending::PLAYED_ON, "save data mended: side file {save}-journal (a dangling link) moved aside as "
                            "{save}.damaged-1-journal"},
        // Beside a journal the check reads a copy; with no place for it the save is left as it
        // is, and the log names the first error on the way.
        {"no place for the check's copy",
         [](const std::string& path) {
             std::ofstream(path + "-journal", std::ios::trunc);
             std::filesystem::create_directory(path + ".check");
             std::ofstream(path + ".check/kept") << "kept";
         },
         Ending::PLAYED_ON, "the save data could not be checked: no room to check a copy: Invalid argument"},
        {"a folder in the file's place under a relative data directory",
         [](const std::string& path) {
             putFolderInPlace(path);
             const std::filesystem::path folder = std::filesystem::path(path).parent_path();
             const std::string relative = std::filesystem::relative(folder).string();
             ASSERT_NE(relative.front(), '/');
             engine::FileUtils::getInstance()->setWritablePath(relative);
         },
         Ending::SET_ASIDE, "a folder in the file's place"},
        {"a folder in the content file's place",
         [](const std::string&) { putFolderInPlace(Qel::DatabaseUtils::getMovedStaticDataPath()); },
         Ending::PLAYED_ON, "a folder in the place of {content}: kept as {content}.damaged-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::Harness run;
        const FifoUnblocker unblocker(Qel::DatabaseUtils::getMovedSaveDataPath(), 10);
        startOnDamagedSave(run, c.damage);
        if (c.ending == Ending::SET_ASIDE) {
            expectSetAside(run, withPaths(c.reason));
        } else {
            expectPlayedOn(run, withPaths(c.reason), c.ending == Ending::PLAYED_ON_WITH_A_NEW_UUID);
        }
        EXPECT_FALSE(unblocker.fired()) << "the start hung on a FIFO";
    }
}

// Each of the seven tables the game reads, losing a column the game reads.
TEST_F(DamagedSaveTest, AColumnMissingInAnyTableIsSetAside) {
    const struct {
        const char* table;
        const char* column;
    } cases[] = {
        {"player_state", "next_visit_men_time"}, {"girls", "evolution_count"}, {"meats", "fail_count"},
        {"mens", "fail_count"},                  {"stages", "success_1"},      {"challenges", "enable"},
        {"deployed_meats", "relative_percentage_y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        testing_support::Harness run;
        const std::string drop = std::string("ALTER TABLE ") + c.table + " DROP COLUMN " + c.column + ";";
        startOnDamagedSave(run,
                           [&drop](const std::string& path) { testing_support::FixtureDatabase::exec(path, drop); });
        expectSetAside(run, std::string("missing columns: ") + c.table + "." + c.column);
    }
}

// A save this user may not write is not damaged, but no progress could be kept in it: the
// start stops at the message, the log names the file and why, and nothing is moved.
class UnwritableSaveTest : public DamagedSaveTest {
protected:
    void startsAtTheMessage() {
        struct Case {
            const char* what;
            bool folder;       // the save's folder made read-only, else the file + `side`
            const char* side;  // "" for the save itself
        };
        const Case cases[] = {
            {"file without write permission", false, ""},
            {"folder without write permission", true, ""},
            {"a journal without write permission beside the save", false, "-journal"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            testing_support::Harness run;
            const std::string path = Qel::DatabaseUtils::getMovedSaveDataPath();
            const std::string locked = c.folder ? std::filesystem::path(path).parent_path().string() : path + c.side;
            std::filesystem::perms mode{};
            startOnDamagedSave(run, [&](const std::string&) {
                // A journal no crash left behind: empty, as SQLite leaves one it may reuse.
                if (*c.side) std::ofstream(locked, std::ios::trunc);
                mode = std::filesystem::status(locked).permissions();
                std::filesystem::permissions(locked,
                                             std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                 std::filesystem::perms::others_write,
                                             std::filesystem::perm_options::remove);
            });
            run.frames(5);
            std::filesystem::permissions(locked, mode);
            EXPECT_EQ(run.allLabelTexts(dialog()), std::vector<std::string>{GameInitializeScene::DATABASE_ERROR_MESSAGE});
            EXPECT_EQ(firstNodeOf<engine::ui::Button>(dialog()), nullptr);
            EXPECT_TRUE(run.logContains("the save data " + path + " cannot be used: may not be written: " + locked +
                                        (c.folder ? "/" : "") + ": Permission denied"))
                << testing::PrintToString(run.logLines());
            EXPECT_FALSE(std::filesystem::exists(path + ".damaged-1"));
            EXPECT_EQ(fileBytes(path), damagedBytes);
            EXPECT_EQ(server.count(StubServer::CREATE) + server.count(StubServer::DATE), 0);
        }
    }
};

TEST_F(UnwritableSaveTest, ASaveThatMayNotBeWrittenStopsTheStartWithAMessage) {
    if (geteuid() != 0) {
        startsAtTheMessage();
        return;
    }
    // Permissions do not stop root's writes: the case runs in a child process (the test
    // program started again for this test alone) that has become an ordinary user first, and
    // makes its own files as that user.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const uid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
                setresuid(nobody, nobody, nobody) != 0) {
                std::perror("cannot become an ordinary user");
                _exit(2);
            }
            // The child's failures reach the parent as its error output.
            testing::TestPartResultArray failures;
            {
                const testing::ScopedFakeTestPartResultReporter reporter(
                    testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
                startsAtTheMessage();
            }
            for (int i = 0; i < failures.size(); ++i) {
                const testing::TestPartResult& failure = failures.GetTestPartResult(i);
                std::fprintf(stderr, "%s:%d: %s\n", failure.file_name() ? failure.file_name() : "?",
                             failure.line_number(), failure.message());
            }
            std::fflush(nullptr);
            _exit(failures.size() == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << "the case failed as an ordinary user (its failures are the message above)";
}

// The kept files are numbered, and a number already taken is passed over, so the first damaged
// save is never overwritten.
TEST_F(BootTest, ASecondDamagedSaveKeepsTheFirstOneToo) {
    placeSaveData();
    const std::string path = Qel::DatabaseUtils::getMovedSaveDataPath();
    // Takes the name "damaged-1" with a known text, which must still be there after the boot.
    std::ofstream(path + ".damaged-1") << "first";
    std::ofstream(path, std::ios::trunc) << "second, not a database at all, long enough for a header.....";
    // A journal belongs to the database beside it, so it has to move along under the same number,
    // here to "damaged-2-journal".
    std::ofstream(path + "-journal") << "its journal";
    boot();
    ASSERT_TRUE(harness.runUntil([] { return dialog() != nullptr; }));
    std::ifstream first(path + ".damaged-1"), second(path + ".damaged-2"), journal(path + ".damaged-2-journal");
    std::string text;
    EXPECT_TRUE(std::getline(first, text) && text == "first");
    // Only the beginning is compared, which is enough to tell the three files apart.
    EXPECT_TRUE(std::getline(second, text) && text.rfind("second", 0) == 0);
    EXPECT_TRUE(std::getline(journal, text) && text == "its journal");
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));  // never played back into the new file
    EXPECT_EQ(Qel::DatabaseUtils::checkMovedSaveData(), Qel::DatabaseUtils::SaveDataState::SOUND);
}

}  // namespace
}  // namespace shell_tests
