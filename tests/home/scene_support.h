#pragma once
// Shared set-up of the home screen's scene tests: the model tests' databases with sound on, no
// review pending and no man due, the common sprite sheets loaded as the boot scene loads
// them, and the home screen running on the headless director; plus lookups of its nodes and
// of what it played.
#include <string>
#include <vector>

#include "model_support.h"

#include "ImageUtils.h"
#include "MainGameScene.h"
#include "MeatSprite.h"
#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Audio.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"

namespace home_tests {

// Sound on, the review already answered and no man due: a quiet screen unless a case says.
inline const char* SCENE_ROWS =
    "UPDATE player_state SET sound_on = 1, reviewed = 1, next_visit_men_time = 900000;";

class SceneTest : public ModelTest {
protected:
    // Builds the databases (the case's SQL after the quiet defaults), loads the boot scene's
    // sheets and runs the home screen until its entry has finished.
    void show(const std::string& saveSql = "", const std::string& contentSql = "") {
        prepare(std::string(SCENE_ROWS) + saveSql, contentSql);
        present();
    }
    // The sheets loaded and the home screen run, on databases already prepared.
    void present() {
        for (const char* sheet : {"bg_01.plist", "meat_01.plist", "parts_01.plist", "parts_02.plist", "boys_01.plist",
                                  "talk.plist", "success.plist"}) {
            Qel::ImageUtils::loadSpriteFrames(sheet);
        }
        engine::Director::getInstance()->runWithScene(MainGameScene::createScene());
        harness.frame();
    }

    static MainGameScene* scene() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running || running->getChildrenCount() < 2) return nullptr;
        return dynamic_cast<MainGameScene*>(running->getChildren().at(1));
    }
    static engine::Node* node(int tag) { return scene() ? scene()->getChildByTag(tag) : nullptr; }

    // The meat sprites on the net, in order of arrival.
    static std::vector<MeatSprite*> meats() {
        std::vector<MeatSprite*> result;
        engine::Node* net = scene() ? scene()->getNet() : nullptr;
        if (!net) return result;
        for (engine::Node* child : net->getChildren()) {
            if (auto* meat = dynamic_cast<MeatSprite*>(child)) result.push_back(meat);
        }
        return result;
    }

    // Every node of a class under the layer, depth first.
    template <class T>
    static std::vector<T*> nodesOf(engine::Node* root = nullptr) {
        std::vector<T*> found;
        collect<T>(root ? root : scene(), found);
        return found;
    }

    // The files of the sound calls named `op` ("playEffect", "playBackgroundMusic", ...), by bare
    // file name, in order.
    std::vector<std::string> played(const std::string& op) {
        std::vector<std::string> files;
        for (const auto& call : harness.sounds()) {
            if (call.op != op) continue;
            const size_t slash = call.file.find_last_of('/');
            files.push_back(slash == std::string::npos ? call.file : call.file.substr(slash + 1));
        }
        return files;
    }
    int playedCount(const std::string& op, const std::string& file) {
        int n = 0;
        for (const std::string& f : played(op)) n += f == file ? 1 : 0;
        return n;
    }

    static bool shows(engine::Sprite* sprite, const std::string& frame) {
        engine::SpriteFrame* wanted = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        return sprite && wanted && sprite->isFrameDisplayed(wanted);
    }

    // The first button under root whose normal picture is the frame.
    static engine::ui::Button* buttonShowing(engine::Node* root, const std::string& frame) {
        for (engine::ui::Button* button : nodesOf<engine::ui::Button>(root)) {
            if (shows(button->getRendererNormal(), frame)) return button;
        }
        return nullptr;
    }

    // The name of the main layer of the scene the director shows or is switching to.
    static std::string destinationName() {
        auto* director = engine::Director::getInstance();
        engine::Scene* next = director->getNextScene() ? director->getNextScene() : director->getRunningScene();
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(next)) next = transition->getInScene();
        if (!next || next->getChildrenCount() < 2) return "";
        return next->getChildren().at(1)->getName();
    }

private:
    template <class T>
    static void collect(engine::Node* node, std::vector<T*>& found) {
        if (!node) return;
        for (engine::Node* child : node->getChildren()) {
            if (auto* hit = dynamic_cast<T*>(child)) found.push_back(hit);
            collect<T>(child, found);
        }
    }
};

}  // namespace home_tests
