#pragma once
// Shared by the widget tests: a harness over the build's resource root (generated art and
// shipped databases), a running scene with one layer to add widgets to, the common sheets
// loaded, and the player's sound and review switches back at their defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DatabaseUtils.h"
#include "EntityManager.h"
#include "Harness.h"
#include "ImageUtils.h"
#include "PlayerState.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace widgets_test {

using testing_support::Harness;

inline PlayerState* player() { return EntityManager::getInstance().get_player_state(); }

// The first node of type T under root, depth first in drawing order (root itself excluded).
template <class T>
T* findFirst(engine::Node* root) {
    T* found = nullptr;
    root->forEachInDrawingOrder([&](engine::Node* n) {
        if (!found && n != root) found = dynamic_cast<T*>(n);
    });
    return found;
}

template <class T>
std::vector<T*> findAll(engine::Node* root) {
    std::vector<T*> all;
    root->forEachInDrawingOrder([&](engine::Node* n) {
        if (n == root) return;
        if (auto* t = dynamic_cast<T*>(n)) all.push_back(t);
    });
    return all;
}

// Whether the sprite shows the cache's frame of that name.
inline bool shows(engine::Sprite* sprite, const std::string& frameName) {
    auto* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    return sprite && frame && sprite->isFrameDisplayed(frame);
}

inline engine::Size frameSize(const std::string& frameName) {
    auto* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    return frame ? frame->getOriginalSize() : engine::Size::ZERO;
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetPlayer();
        Qel::ImageUtils::loadSpriteFrames("parts_01.plist");
        Qel::ImageUtils::loadSpriteFrames("parts_02.plist");
        auto* scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        engine::Director::getInstance()->runWithScene(scene);
        h.frame();
    }
    void TearDown() override { resetPlayer(); }

    static void resetPlayer() {
        player()->set_sound_on(1);
        player()->set_reviewed(0);
        player()->set_deny_review(0);
    }
    // The texts of the content database (copied into the writable directory).
    static void loadTexts() { ASSERT_TRUE(Qel::DatabaseUtils::initDatabases()); }

    // A button on the layer that counts its finished taps, to see whether touches get through.
    engine::ui::Button* countingButton(const engine::Vec2& position, int* pressed) {
        auto* button = engine::ui::Button::create("button_select001.png", "", "", engine::ui::TextureResType::PLIST);
        button->setPosition(position);
        button->addTouchEventListener([pressed](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::ENDED) ++*pressed;
        });
        layer->addChild(button);
        return button;
    }

    // Sound calls of one kind, in order.
    std::vector<std::string> soundFiles(const std::string& op) {
        std::vector<std::string> files;
        for (auto& call : h.sounds()) {
            if (call.op == op) files.push_back(call.file);
        }
        return files;
    }

    Harness h;
    engine::Layer* layer = nullptr;
};

}  // namespace widgets_test
