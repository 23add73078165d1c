#pragma once
// Shared set-up of the shell tests: the harness, the databases where the game opens them, the
// game's player row loaded, and a small loopback server whose time and registration replies
// each case chooses.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "DatabaseUtils.h"
#include "EntityManager.h"
#include "FixtureDatabase.h"
#include "ImageUtils.h"
#include "Harness.h"
#include "PlayerState.h"
#include "StubHttpServer.h"
#include "TimeManager.h"
#include "UrlParam.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

namespace shell_tests {

// Answers the game's two API requests with the body, status and delay the case sets.
class StubServer : public testing_support::StubHttpServer {
public:
    static constexpr const char* DATE = "/api/get_date.php";
    static constexpr const char* CREATE = "/api/create_player.php";

    StubServer() : StubHttpServer({DATE, CREATE}) {}
};

inline int unusedPort() { return testing_support::unusedLoopbackPort(); }

inline void pointServerAt(const std::string& base) {
    setenv("GAME_SERVER_BASE", base.c_str(), 1);
    UrlParam::reload();
}

class TestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Counts the custom events of the given names.
class EventCounter {
public:
    explicit EventCounter(std::initializer_list<std::string> names) {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        for (const auto& name : names) {
            _names.push_back(name);
            events->addCustomEventListener(name, [this, name](engine::EventCustom*) { ++_counts[name]; });
        }
    }
    ~EventCounter() {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        for (const auto& name : _names) events->removeCustomEventListeners(name);
    }
    int operator[](const std::string& name) const {
        auto it = _counts.find(name);
        return it == _counts.end() ? 0 : it->second;
    }
    int total() const {
        int n = 0;
        for (auto& entry : _counts) n += entry.second;
        return n;
    }

private:
    std::vector<std::string> _names;
    std::map<std::string, int> _counts;
};

// Every node of type T under root, in drawing order.
template <class T>
std::vector<T*> nodesOf(engine::Node* root) {
    std::vector<T*> found;
    if (!root) return found;
    root->forEachInDrawingOrder([&found](engine::Node* node) {
        if (auto* hit = dynamic_cast<T*>(node)) found.push_back(hit);
    });
    return found;
}

template <class T>
T* firstNodeOf(engine::Node* root) {
    auto found = nodesOf<T>(root);
    return found.empty() ? nullptr : found.front();
}

// The scene on screen, or the one coming in during a transition.
inline engine::Scene* shownScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
    return scene;
}

// The name of the shown scene's main layer (a stand-in screen's name, for instance).
inline std::string mainLayerName() {
    engine::Scene* scene = shownScene();
    if (!scene || scene->getChildrenCount() < 2) return "";
    return scene->getChildren().at(1)->getName();
}

// Waits (real time, bounded) for replies with frames of no game time, so that what is
// timed on the virtual clock does not move meanwhile.
inline bool deliverUntil(testing_support::Harness& harness, const std::function<bool()>& condition,
                         double realSeconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        harness.frame(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The harness, a save database holding the given player row (none for ""), the shipped
// content database, and the game's player state re-read from a clean slate.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { pointServerAt(server.base()); }
    void TearDown() override {
        unsetenv("GAME_SERVER_BASE");
        UrlParam::reload();
    }

    // Places the shipped databases and, when columns are given, a player row with those
    // values (e.g. "uuid, id" and "'u', 5").
    void makeDatabases(const std::string& playerColumns = "", const std::string& playerValues = "") {
        ASSERT_TRUE(Qel::DatabaseUtils::initDatabases());
        if (!playerColumns.empty()) {
            testing_support::FixtureDatabase::exec(
                Qel::DatabaseUtils::getMovedSaveDataPath(),
                "INSERT INTO player_state (" + playerColumns + ") VALUES (" + playerValues + ");");
        }
        resetGamePlayer();
    }
    // The sheets the boot scene loads (dialog panels and buttons among them).
    static void loadCommonSheets() {
        for (const char* sheet : {"bg_01.plist", "meat_01.plist", "parts_01.plist", "parts_02.plist",
                                  "boys_01.plist", "talk.plist", "success.plist"}) {
            Qel::ImageUtils::loadSpriteFrames(sheet);
        }
    }
    static void resetGamePlayer() {
        PlayerState* player = EntityManager::getInstance().get_player_state();
        *player = PlayerState();
        player->init();
    }
    static PlayerState* player() { return EntityManager::getInstance().get_player_state(); }
    int64_t savedColumn(const std::string& column) {
        PlayerState probe;
        probe.init();
        if (column == "game_play_time") return probe.get_game_play_time();
        if (column == "next_gush_time") return probe.get_next_gush_time();
        if (column == "recover_life_time") return probe.get_recover_life_time();
        if (column == "display_ads_dialog_time") return probe.get_display_ads_dialog_time();
        if (column == "share_and_getrice_time") return probe.get_share_and_getrice_time();
        if (column == "watch_videoads_and_getjourney_time") return probe.get_watch_videoads_and_getjourney_time();
        if (column == "virtual_money") return probe.get_virtual_money();
        if (column == "id") return probe.get_id();
        ADD_FAILURE() << "unknown column " << column;
        return 0;
    }
    // Sets a clock from a server reply (real loopback I/O).
    void setClock(TimeManager& clock, int64_t serverTime, int kind = TimeManager::INIT_TIMER) {
        server.answer(StubServer::DATE, std::to_string(serverTime));
        const int before = server.count(StubServer::DATE);
        EventCounter events({TimeManager::NOTICE_INIT_TIMER_SUCCESS, TimeManager::NOTICE_CORRECT_CURRENT_TIME});
        if (kind == TimeManager::CORRECT_TIMER) {
            clock.correctCurrentTime();
        } else {
            clock.initTimer();
        }
        ASSERT_TRUE(harness.runUntil([&] { return events.total() > 0; }));
        ASSERT_EQ(server.count(StubServer::DATE), before + 1);
    }

    TestApplication application;
    StubServer server;
    testing_support::Harness harness;
};

}  // namespace shell_tests
