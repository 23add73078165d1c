#pragma once
// Shared by the collection tests: the harness, small content and save databases where the
// game opens them with as many girls, men and stages as a case asks for, the game's player
// re-read from them and the collection model back to new.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CollectionModel.h"
#include "DatabaseUtils.h"
#include "EntityManager.h"
#include "FixtureDatabase.h"
#include "GameDirector.h"
#include "Harness.h"
#include "ImageUtils.h"
#include "MainGameModel.h"
#include "PlayerState.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace collection_tests {

inline std::string code3(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

struct Content {
    int girls = 10;
    int mens = 8;
    int stages = 8;
};

// Girl n is evolved into n - 1 times (girl 001 never); man n won n - 1 times; stage n won
// by condition one when n is odd. Stage n has man n (or the last man) and two pictures.
inline void createDatabases(const Content& c, const std::string& extraSave = "", const std::string& extraContent = "") {
    std::string content, save;
    for (int n = 1; n <= c.girls; ++n) {
        content += "INSERT INTO girls (code, name, description) VALUES ('" + code3(n) + "', 'girl" + code3(n) +
                   "', 'about/girl" + code3(n) + "');\n";
        save += "INSERT INTO girls (code, evolution_count) VALUES ('" + code3(n) + "', " + std::to_string(n - 1) + ");\n";
    }
    for (int n = 1; n <= c.mens; ++n) {
        content += "INSERT INTO mens (code, name, description, job) VALUES ('" + code3(n) + "', 'man" + code3(n) +
                   "', 'profile/man" + code3(n) + "', 'job" + code3(n) + "');\n";
        save += "INSERT INTO mens (code, success_count, fail_count) VALUES ('" + code3(n) + "', " +
                std::to_string(n - 1) + ", 0);\n";
    }
    for (int n = 1; n <= c.stages; ++n) {
        const std::string man = code3(c.mens > 0 ? (n <= c.mens ? n : c.mens) : 1);
        content += "INSERT INTO stages (code, next_stage_code, mens_code, name) VALUES ('" + code3(n) + "', '" +
                   code3(n + 1) + "', '" + man + "', 'stage" + code3(n) + "');\n";
        content += "INSERT INTO stage_images (stage_code, success_number, sequence, file_name, title, description) "
                   "VALUES ('" + code3(n) + "', 1, 1, 'success_" + code3(n) + "_1_1.png', 'title" + code3(n) +
                   "a', 'text/a'), ('" + code3(n) + "', 1, 2, 'success_" + code3(n) + "_1_2.png', 'title" +
                   code3(n) + "b', 'text/b');\n";
        save += "INSERT INTO stages (code, success_1, success_2) VALUES ('" + code3(n) + "', " +
                std::to_string(n % 2) + ", 0);\n";
    }
    content += R"SQL(
INSERT INTO texts (code, collective, sequence, sentence) VALUES
  ('sns_share_message_girls', 'share', 5, '@ph@を育てたよ！'),
  ('sns_share_message_mens', 'share', 6, '@ph@と出会ったよ！'),
  ('sns_share_message_knockout_mote', 'share', 7, 'mote'),
  ('sns_share_message_knockout_moeru', 'share', 8, 'moeru'),
  ('sns_share_message_knockout_otosu', 'share', 9, 'otosu');
)SQL";
    save += "INSERT INTO player_state (uuid, id, current_stage, sound_on) VALUES ('u', 1, '001', 1);\n";
    // One transaction each: row by row, every insert would wait for the disk.
    testing_support::FixtureDatabase::create(Qel::DatabaseUtils::getMovedStaticDataPath(), "static",
                                             "BEGIN;\n" + content + extraContent + "COMMIT;\n");
    testing_support::FixtureDatabase::create(Qel::DatabaseUtils::getMovedSaveDataPath(), "save",
                                             "BEGIN;\n" + save + extraSave + "COMMIT;\n");
}

inline CollectionModel* model() { return GameDirector::getInstance().get_collection_model(); }
inline PlayerState* player() { return EntityManager::getInstance().get_player_state(); }

class CollectionTest : public ::testing::Test {
protected:
    void prepare(const Content& c = Content(), const std::string& extraSave = "", const std::string& extraContent = "") {
        createDatabases(c, extraSave, extraContent);
        *player() = PlayerState();
        player()->init();
        // The man dialog asks the home model about the current stage's man.
        GameDirector::getInstance().get_main_game_model()->init();
        *model() = CollectionModel();
    }
    void TearDown() override {
        *model() = CollectionModel();
        *player() = PlayerState();
    }

    testing_support::Harness h;
};

// The screens: the common sheets loaded as at boot, an empty scene running, and the way to a
// screen through SceneManager.
class CollectionScreenTest : public CollectionTest {
protected:
    void SetUp() override {
        for (const char* sheet : {"bg_01.plist", "meat_01.plist", "parts_01.plist", "parts_02.plist", "boys_01.plist",
                                  "talk.plist", "success.plist"}) {
            Qel::ImageUtils::loadSpriteFrames(sheet);
        }
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        h.frame();
    }
    // Opens a screen and lets its transition finish; returns its main layer as T.
    template <class T>
    T* open(void (*replace)()) {
        replace();
        h.advance(0.6);
        return shown<T>();
    }
    template <class T>
    T* shown() {
        engine::Scene* scene = h.runningScene();
        if (!scene || scene->getChildrenCount() < 2) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().at(1));
    }
    // The nodes of type T under root, depth first in drawing order.
    template <class T>
    static std::vector<T*> all(engine::Node* root) {
        std::vector<T*> found;
        root->forEachInDrawingOrder([&](engine::Node* n) {
            if (n == root) return;
            if (auto* t = dynamic_cast<T*>(n)) found.push_back(t);
        });
        return found;
    }
    // The first of them.
    template <class T>
    static T* first(engine::Node* root) {
        std::vector<T*> found = all<T>(root);
        return found.empty() ? nullptr : found.front();
    }
    std::vector<std::string> soundFiles(const std::string& op) {
        std::vector<std::string> files;
        for (const auto& call : h.sounds()) {
            if (call.op == op) files.push_back(call.file);
        }
        return files;
    }
};

}  // namespace collection_tests
