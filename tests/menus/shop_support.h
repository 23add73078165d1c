#pragma once
// Shared by the shop tests: the harness, small content and save databases where the game
// opens them, the game's player re-read from them, the shop model reset, and a recorder of
// custom events.
#include <gtest/gtest.h>


#include <initializer_list>
#include <string>
#include <vector>

#include "DatabaseUtils.h"
#include "EntityManager.h"
#include "FixtureDatabase.h"
#include "GameData.h"
#include "GameDirector.h"
#include "Harness.h"
#include "PlayerState.h"
#include "ImageUtils.h"
#include "UnlockModel.h"
#include "../shell/widgets_fixture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"

namespace shop_tests {

// The custom events of the given names, in the order they were sent.
class EventRecorder {
public:
    explicit EventRecorder(std::initializer_list<std::string> names) : _names(names) {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        for (const std::string& name : _names) {
            events->addCustomEventListener(name, [this, name](engine::EventCustom*) { _seen.push_back(name); });
        }
    }
    ~EventRecorder() {
        for (const std::string& name : _names) {
            engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(name);
        }
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;
    const std::vector<std::string>& seen() const { return _seen; }

private:
    std::vector<std::string> _names;
    std::vector<std::string> _seen;
};

// Content: two categories ("torvanel" at 0 with three ranks, "proc" at 1 with "004"), three
// meat-count steps from 7, three journeys; the shop tutorial's text.
inline const char* SHOP_CONTENT = R"SQL(
INSERT INTO meat_category (category, name, sequence) VALUES ('torvanel', 'がっつり肉', 0), ('proc', '加工肉', 1);
INSERT INTO meats (code, name, description, category, rank, vitality, intelligence, beauty, price, power) VALUES
  ('001', 'カルビ', 'a/b', 'torvanel', 1, 3, 0, 0, 0, 2),
  ('002', '上カルビ', 'c', 'torvanel', 2, 5, 0, 0, 500, 3),
  ('003', '特上カルビ', 'd', 'torvanel', 3, 8, 0, 0, 1000, 5),
  ('004', 'ウインナー', 'e', 'proc', 1, 0, 3, 0, 200, 2),
  ('005', 'ベーコン', 'f', 'proc', 2, 0, 5, 0, 500, 3),
  ('006', 'ハム', 'g', 'proc', 3, 0, 8, 0, 1000, 5);
INSERT INTO meat_number (rank, number, price, sequence) VALUES (1, 7, 300, 0), (2, 8, 600, 1), (3, 9, 1000, 2);
INSERT INTO challenges (level, name, price) VALUES (1, 'j1', 0), (2, 'j2', 500), (3, 'j3', 1000);
INSERT INTO texts (code, collective, sequence, sentence) VALUES
  ('tutorial_unlock_dialog', 'tutorial', 4, 'お肉を解放したよ！');
)SQL";

// Progress: meat "001" and journey 1 bought, six meats on the grill, 1000 points, the shop
// tutorial not done.
inline const char* SHOP_SAVE = R"SQL(
INSERT INTO meats (code, enable) VALUES ('001', 1), ('002', 0), ('003', 0), ('004', 0), ('005', 0), ('006', 0);
INSERT INTO challenges (level, enable) VALUES (1, 1), (2, 0), (3, 0);
INSERT INTO player_state (uuid, id, virtual_money, meat_max_number, tutorial_unlock_done)
  VALUES ('u', 1, 1000, 6, 0);
)SQL";

inline UnlockModel* shopModel() { return GameDirector::getInstance().get_unlock_model(); }
inline PlayerState* gamePlayer() { return EntityManager::getInstance().get_player_state(); }

// Databases from the base rows plus the case's SQL, the player re-read, the shop model as
// new (lists read from these databases).
inline void prepareShop(const std::string& saveSql = "", const std::string& contentSql = "") {
    testing_support::FixtureDatabase::create(Qel::DatabaseUtils::getMovedStaticDataPath(), "static",
                                             std::string(SHOP_CONTENT) + contentSql);
    testing_support::FixtureDatabase::create(Qel::DatabaseUtils::getMovedSaveDataPath(), "save",
                                             std::string(SHOP_SAVE) + saveSql);
    *gamePlayer() = PlayerState();
    gamePlayer()->init();
    *shopModel() = UnlockModel();
}

class ShopTest : public ::testing::Test {
protected:
    void prepare(const std::string& saveSql = "", const std::string& contentSql = "") {
        prepareShop(saveSql, contentSql);
    }

    static UnlockModel* model() { return shopModel(); }
    static PlayerState* player() { return gamePlayer(); }

    // A number from the save database.
    static int64_t saved(const std::string& sql) { return testing_support::savedInt(sql); }
    static void runSave(const std::string& sql) {
        testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(), sql);
    }

    testing_support::Harness h;
};

// The point products' store ids and price texts, as the start-up leaves them.
inline const char* PRODUCT_TEXTS = R"SQL(
INSERT INTO texts (code, collective, sequence, sentence) VALUES
  ('product_1500pt', 'product', 1, 'grill_point_1500'), ('product_5000pt', 'product', 2, 'grill_point_5000'),
  ('product_10000pt', 'product', 3, 'grill_point_10000'), ('product_20000pt', 'product', 4, 'grill_point_20000');
)SQL";

// A running scene with one layer to put widgets on, the boot's sprite sheets loaded.
inline void loadShopSheets() {
    for (const char* sheet : {"bg_01.plist", "meat_01.plist", "parts_01.plist", "parts_02.plist"}) {
        Qel::ImageUtils::loadSpriteFrames(sheet);
    }
}

class ShopScreenTest : public ShopTest {
protected:
    void loadSheets() { loadShopSheets(); }
    void runLayer() {
        loadSheets();
        auto* scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        engine::Director::getInstance()->runWithScene(scene);
        h.frame();
    }
    engine::Layer* layer = nullptr;
};

// The shop screens reached through SceneManager, from an empty running scene.
class ShopScenesTest : public ShopScreenTest {
protected:
    void start(const std::string& saveSql = "", const std::string& contentSql = "") {
        prepare(saveSql, contentSql);
        loadSheets();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        h.frame();
    }
    // Switches and lets the transition end.
    template <class T>
    T* go(void (*replace)()) {
        replace();
        h.advance(0.6);
        return dynamic_cast<T*>(mainLayer());
    }
    static engine::Node* mainLayer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && scene->getChildrenCount() > 1 ? scene->getChildren().at(1) : nullptr;
    }
    // The files of the audio calls of one kind, in order.
    std::vector<std::string> audio(const std::string& op) {
        std::vector<std::string> files;
        for (const auto& call : h.sounds()) {
            if (call.op == op) files.push_back(call.file);
        }
        return files;
    }
};

}  // namespace shop_tests
