#pragma once
// Shared by the home sprite and dialog tests: the model fixture (small databases, the clock,
// a fixed seed) plus the texts and meat the sprites ask for, the sheets loaded, and a running
// scene whose layer holds a grill base and net laid out as the home screen does, so that
// sprites find the layer that holds the grill three parents up.
#include <set>
#include <string>
#include <vector>

#include "ImageUtils.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "model_support.h"

namespace home_tests {

// Meat 020 (power 3, vitality 2, intelligence 0, beauty 1) is the only unlocked torvanel meat
// of the highest rank, so every new meat on the grill is one; the texts the sprites and
// dialogs look up.
inline const char* SPRITE_CONTENT_ROWS = R"SQL(
INSERT INTO meats (code, name, description, category, rank, vitality, intelligence, beauty, price, power) VALUES
  ('020', 'x', '', 'torvanel', 3, 2, 0, 1, 0, 3);
INSERT INTO texts (code, collective, sequence, sentence) VALUES
  ('tutorial_watch_tv', '', 1, 'tv tutorial'),
  ('evolution_message_result', '', 1, '@ph@ now'),
  ('evolution_message_result_incentive', '', 1, ' +rice'),
  ('sns_share_message_evolution', '', 1, 'share @ph@'),
  ('review_dialog_survey_title', '', 1, 'title'),
  ('review_dialog_survey_message', '', 1, 'message'),
  ('error_capture', '', 1, 'no capture'),
  ('camera_message_two_shot', '', 1, 'two shot'),
  ('sns_share_message_two_shot_camera', '', 1, 'with @ph@');
)SQL";
inline const char* SPRITE_SAVE_ROWS = "INSERT INTO meats (code, enable) VALUES ('020', 1);";

class SpriteTest : public ModelTest {
protected:
    // The databases (with the case's SQL after the shared rows), the sheets, and a scene on
    // screen: layer > grill base (tag 5) > net (tag 7), the net 560 x 200 at (320, 200).
    void build(const std::string& saveSql = "", const std::string& contentSql = "") {
        prepare(std::string(SPRITE_SAVE_ROWS) + saveSql, std::string(SPRITE_CONTENT_ROWS) + contentSql);
        for (const char* sheet : {"meat_01.plist", "parts_01.plist", "parts_02.plist", "boys_01.plist"}) {
            Qel::ImageUtils::loadSpriteFrames(sheet);
        }
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        base = engine::Node::create();
        base->setContentSize(engine::Size(640, 280));
        base->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        base->setPosition(320, 140);
        layer->addChild(base, 40000, 5);
        net = engine::Node::create();
        net->setContentSize(engine::Size(560, 200));
        net->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        net->setPosition(320, 180);
        base->addChild(net, 100000, 7);
        engine::Director::getInstance()->runWithScene(scene);
        harness.frame();
    }

    // Children of the node showing the frame of that name.
    static int showing(engine::Node* parent, const std::string& frameName) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        int n = 0;
        for (engine::Node* child : parent->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            n += sprite && frame && sprite->isFrameDisplayed(frame) ? 1 : 0;
        }
        return n;
    }
    static bool shows(engine::Node* node, const std::string& frameName) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        return sprite && frame && sprite->isFrameDisplayed(frame);
    }
    // The first child of the node of type T.
    template <class T>
    static T* childOf(engine::Node* parent) {
        for (engine::Node* child : parent->getChildren()) {
            if (auto* t = dynamic_cast<T*>(child)) return t;
        }
        return nullptr;
    }
    // The first button under root whose normal picture is that frame.
    static engine::ui::Button* buttonShowing(engine::Node* root, const std::string& frameName) {
        engine::ui::Button* found = nullptr;
        root->forEachInDrawingOrder([&](engine::Node* n) {
            auto* button = dynamic_cast<engine::ui::Button*>(n);
            if (!found && button && shows(button->getRendererNormal(), frameName)) found = button;
        });
        return found;
    }
    // The files of the recorded sound calls of one kind, in order.
    std::vector<std::string> soundFiles(const std::string& op) {
        std::vector<std::string> files;
        for (const auto& call : harness.sounds()) {
            if (call.op == op) files.push_back(call.file);
        }
        return files;
    }

    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
    engine::Node* base = nullptr;
    engine::Node* net = nullptr;
};

}  // namespace home_tests
