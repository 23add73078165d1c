#pragma once
// Shared by the whole-game runs: what the player sees (the screen shown, a button by its
// picture), the save database read back, a player registered with a game server, and the
// fixture of a launch against the real game server: a harness of a phone-sized frame (the game
// sets its own design size), the server on a free loopback port with its clock fixed, the game
// pointed at it, and a registered player's row placed in the save database the launch will find.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "../shell/clock_support.h"
#include "../shell/widgets_fixture.h"

#include "DataManipulationModel.h"
#include "DatabaseUtils.h"
#include "EntityManager.h"
#include "FileUtils.h"
#include "FixtureDatabase.h"
#include "GameData.h"
#include "GameApplication.h"
#include "GameDirector.h"
#include "Harness.h"
#include "PlayerState.h"
#include "TempDir.h"
#include "UrlParam.h"
#include "engine/Button.h"
#include "engine/Transition.h"
#include "gameserver/GameServer.h"
#include "gameserver/SqlitePlayerStore.h"

namespace e2e_support {

using testing_support::savedInt;

// The player row as the save database holds it.
inline PlayerState savedRow() {
    PlayerState row;
    row.init();
    return row;
}

// Whether the screen of that name is on show, its transition over.
inline bool shows(const std::string& screen) {
    return shell_tests::mainLayerName() == screen &&
           !dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene());
}

// The shown scene's main layer as a T, or null.
template <class T = engine::Node>
T* mainLayer() {
    engine::Scene* scene = shell_tests::shownScene();
    if (!scene || scene->getChildrenCount() < 2) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().at(1));
}

// The first button under root whose normal picture is that frame, or null.
inline engine::ui::Button* buttonShowing(engine::Node* root, const std::string& frame) {
    if (!root) return nullptr;
    for (auto* button : shell_tests::nodesOf<engine::ui::Button>(root)) {
        if (widgets_test::shows(button->getRendererNormal(), frame)) return button;
    }
    return nullptr;
}

// Registers the player `uuid` with the server's store, as the game would; returns the id.
inline int64_t registerPlayer(gameserver::SqlitePlayerStore& store, const std::string& uuid) {
    gameserver::PlayerRegistration registration;
    registration.uuid = uuid;
    registration.version = "1.0";
    registration.os = "Android";
    registration.lang = "ja";
    return store.registerPlayer(registration);
}

class LoopbackGameTest : public ::testing::Test {
protected:
    static constexpr int64_t SERVER_TIME = 1700000000;

    static testing_support::Harness::Options options() {
        testing_support::Harness::Options o;
        o.frameSize = engine::Size(720, 1280);
        o.designSize = engine::Size(0, 0);  // the game sets its own
        return o;
    }
    void SetUp() override {
        *EntityManager::getInstance().get_player_state() = PlayerState();
        *GameDirector::getInstance().get_data_manipulation_model()->get_player_state() = PlayerState();
        store = std::make_unique<gameserver::SqlitePlayerStore>(storeDir.path() + "players.sqlite");
        gameserver::ServerSettings settings;
        settings.port = 0;
        settings.threads = 4;
        settings.clock = [] { return SERVER_TIME; };
        settings.log = [](std::string_view) {};
        server = std::make_unique<gameserver::GameServer>(*store, settings);
        const int port = server->start();
        ASSERT_GT(port, 0);
        shell_tests::pointServerAt("http://127.0.0.1:" + std::to_string(port) + "/");
    }
    void TearDown() override {
        unsetenv("GAME_SERVER_BASE");
        UrlParam::reload();
    }

    // The shipped save database in the writable directory with the player registered under
    // `uuid`, in the middle of a raising run, last played half a minute ago; `sql` runs after.
    void placeReturningPlayer(const std::string& uuid, int64_t nextGushTime, const std::string& sql = "") {
        const std::string id = std::to_string(registerPlayer(*store, uuid));
        ASSERT_TRUE(Qel::FileUtils::moveFile(Qel::DatabaseUtils::getResourcesSaveDataPath(),
                                            Qel::DatabaseUtils::getMovedSaveDataPath()));
        testing_support::FixtureDatabase::exec(
            Qel::DatabaseUtils::getMovedSaveDataPath(),
            "INSERT INTO player_state (uuid, id, bring_up_now, game_play_time, next_gush_time) VALUES ('" + uuid +
                "', " + id + ", 1, " + std::to_string(SERVER_TIME - 30) + ", " + std::to_string(nextGushTime) +
                ");" + sql);
    }
    // Taps, then lets a scene change or its transition finish.
    void tapAndWait(engine::Node* node, double seconds = 0.6) {
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(harness.tap(node));
        harness.advance(seconds);
    }

    testing_support::Harness harness{options()};
    testing_support::TempDir storeDir;
    std::unique_ptr<gameserver::SqlitePlayerStore> store;
    std::unique_ptr<gameserver::GameServer> server;
    GameApplication app;
};

}  // namespace e2e_support
