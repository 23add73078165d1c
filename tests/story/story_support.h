#pragma once
// Shared set-up of the story tests: the harness over the build's generated art (or an empty
// resource root), small content and save databases where the game opens them, the game's
// player, girl and home model re-read, the talk sheets loaded, a fixed seed, and helpers to
// read the talk column and the saved rows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AlgorithmUtils.h"
#include "DatabaseUtils.h"
#include "EntityManager.h"
#include "FixtureDatabase.h"
#include "GameData.h"
#include "GameDirector.h"
#include "Girl.h"
#include "Harness.h"
#include "ImageUtils.h"
#include "MainGameModel.h"
#include "PlayerState.h"
#include "TalkSceneBase.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

namespace story_tests {

using testing_support::Harness;

// Content: three stages and the last one, their men, girls that win or lose, one meat, one
// journey, and short scripts for each talk.
inline const char* CONTENT_ROWS = R"SQL(
INSERT INTO stages (code, next_stage_code, mens_code, required_level, success_fee, name, battle_title,
                    success_condition_1, success_condition_2) VALUES
  ('001', '002', '001', 30, 300, '第1話 憧れの先輩', '先輩に告白', '002', '008'),
  ('002', '003', '002', 60, 500, '第2話 図書館の彼', '司書さんに告白', '003', '009'),
  ('008', '001', '008', 260, 2000, '最終話 社長の理想', '社長に告白', '012', '011');
INSERT INTO mens (code, name, description, job) VALUES ('001', 'm1', '', 'j1'), ('002', 'm2', '', 'j2'), ('008', 'm8', '', 'j8');
INSERT INTO girls (code, name, rank) VALUES ('001', 'g1', 1), ('002', 'g2', 1), ('003', 'g3', 1), ('008', 'g8', 2),
  ('011', 'g11', 2), ('012', 'g12', 2);
INSERT INTO meats (code, name, description, category, rank, vitality, intelligence, beauty, price, power) VALUES
  ('001', 'カルビ', '', 'torvanel', 1, 3, 0, 0, 0, 2);
INSERT INTO challenges (level, name, message_try, message_success, message_fail, price, success_fee_money,
                        success_fee_power) VALUES
  (1, '商店街の精肉店', 'j1_try', 'j1_success', 'j1_fail', 0, 100, 30);
INSERT INTO scenarios (stage_code, sequence, role, sentence, effect, image_path) VALUES
  ('001', 1, 0, 'ナレーション', 0, ''),
  ('001', 2, 1, '女の子', 0, ''),
  ('001', 3, 3, '先輩/二行目', 0, ''),
  ('001_start', 1, 2, '開店', 0, ''),
  ('001_battle', 1, 0, '呼び止めた', 0, ''),
  ('001_battle', 2, 1, '好きです', 0, ''),
  ('001_battle_success', 1, 0, '成功', 0, ''),
  ('001_battle_success', 2, 1, 'やったぁ', 0, ''),
  ('001_battle_fail', 1, 0, '失敗', 0, ''),
  ('002', 1, 3, '図書館', 0, ''),
  ('002', 2, 1, '本', 0, ''),
  ('002_start', 1, 2, '二度目でない', 0, ''),
  ('002_start_2nd', 1, 2, '二度目', 0, ''),
  ('008_battle', 1, 1, '最後の告白', 0, ''),
  ('008_battle_success', 1, 0, '最後の成功', 0, ''),
  ('j1_try', 1, 0, '出発', 0, ''),
  ('j1_try', 2, 1, '行ってきます', 0, ''),
  ('j1_success', 1, 1, 'ただいま', 0, ''),
  ('j1_fail', 1, 1, 'だめでした', 0, '');
)SQL";

// Progress: the first meat and journey unlocked, a registered player raising girl 001 on stage 001.
inline const char* SAVE_ROWS = R"SQL(
INSERT INTO meats (code, enable) VALUES ('001', 1);
INSERT INTO girls (code) VALUES ('001'), ('002'), ('003'), ('008'), ('011'), ('012');
INSERT INTO stages (code) VALUES ('001'), ('002'), ('008');
INSERT INTO challenges (level, enable) VALUES (1, 1);
INSERT INTO mens (code) VALUES ('001'), ('002'), ('008');
INSERT INTO player_state (uuid, id, bring_up_now, current_stage, girl_code, women_power, vitality, intelligence,
                          beauty, rank, virtual_money, meat_max_number)
  VALUES ('u', 1, 1, '001', '001', 40, 12, 8, 5, 2, 1000, 6);
)SQL";

inline constexpr uint32_t SEED = 7u;

class StoryTest : public ::testing::Test {
protected:
    static Harness::Options options(bool withArt = true) {
        Harness::Options o;
        o.designSize = engine::Size(640, 1136);
        if (!withArt) o.resourceRoot = "temp";
        return o;
    }
    explicit StoryTest(bool withArt = true) : harness(options(withArt)) {}

    void SetUp() override { Qel::AlgorithmUtils::setSeedSource([] { return SEED; }); }
    void TearDown() override { Qel::AlgorithmUtils::setSeedSource(nullptr); }

    // Builds the databases (the case's SQL run after the base rows), re-reads the game's
    // player and girl, initialises the home model and loads the talk sheets.
    void prepare(const std::string& saveSql = "", const std::string& contentSql = "") {
        testing_support::placeGameData(std::string(CONTENT_ROWS) + contentSql, std::string(SAVE_ROWS) + saveSql);
        GameDirector::getInstance().get_main_game_model()->init();
        for (const char* sheet : {"parts_01.plist", "parts_02.plist", "talk.plist", "success.plist"}) {
            Qel::ImageUtils::loadSpriteFrames(sheet);
        }
    }

    // Switches through SceneManager and steps past the transition.
    void open(void (*replace)(), double transition = 0.5) {
        replace();
        harness.advance(transition + 0.1);
    }

    static PlayerState* player() { return EntityManager::getInstance().get_player_state(); }

    // The shown scene's main layer as T (null while another screen is up or in a transition).
    template <class T>
    static T* screen() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || dynamic_cast<engine::TransitionScene*>(scene) || scene->getChildrenCount() < 2) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().at(1));
    }
    static std::string screenName() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || dynamic_cast<engine::TransitionScene*>(scene) || scene->getChildrenCount() < 2) return "";
        return scene->getChildren().at(1)->getName();
    }

    // The items of the talk column, in the order they were laid, and the shown ones.
    static std::vector<engine::Node*> items(TalkSceneBase* talk) {
        std::vector<engine::Node*> all;
        if (!talk || !talk->getTextLayer()) return all;
        for (engine::Node* node : talk->getTextLayer()->getChildren()) all.push_back(node);
        return all;
    }
    static int shownItems(TalkSceneBase* talk) {
        int n = 0;
        for (engine::Node* node : items(talk)) n += node->isVisible() ? 1 : 0;
        return n;
    }
    // A tap where no button is: the talk's own area.
    void tapTalk() { harness.tapAt(engine::Vec2(320, 500)); }

    static int64_t savedInt(const std::string& sql) { return testing_support::savedInt(sql); }
    static std::string savedText(const std::string& sql) { return testing_support::savedText(sql); }
    static int64_t savedPlayer(const std::string& column) { return savedInt("SELECT " + column + " FROM player_state"); }

    // Sounds by operation, with their files.
    std::vector<std::string> soundsOf(const std::string& op) {
        std::vector<std::string> files;
        for (const auto& call : harness.sounds()) {
            if (call.op == op) files.push_back(call.file);
        }
        return files;
    }
    static bool contains(const std::vector<std::string>& list, const std::string& item) {
        for (const auto& entry : list) {
            if (entry == item) return true;
        }
        return false;
    }

    Harness harness;
};

// The first node of type T under root, in drawing order (root included).
template <class T>
T* firstNodeOf(engine::Node* root) {
    T* found = nullptr;
    if (!root) return nullptr;
    root->forEachInDrawingOrder([&found](engine::Node* node) {
        if (!found) found = dynamic_cast<T*>(node);
    });
    return found;
}

}  // namespace story_tests
