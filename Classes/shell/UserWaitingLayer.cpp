/*
 * Covers the screen with a touch-blocking layer and a waiting text, and can hold it there for a
 * minimum time. With a minimum set, start begins counting frame times, end merely records the wish
 * to close, and update removes the layer once both conditions are met. abort removes it without
 * regard to the minimum.
 */
#include "UserWaitingLayer.h"

#include <new>

#include "AutostretchLabel.h"
#include "UiUtils.h"
#include "engine/Director.h"

UserWaitingLayer* UserWaitingLayer::create(WaitingType type) { return create(type, 0); }

UserWaitingLayer* UserWaitingLayer::create(WaitingType type, double minimumSeconds) {
    return engine::initOrDelete(new (std::nothrow) UserWaitingLayer(type, minimumSeconds));
}

bool UserWaitingLayer::init() {
    if (!engine::LayerColor::initWithColor(getBackgroundColor())) return false;
    setOpacity(getBackgroundOpacity());
    setLocalZOrder(LOCAL_Z_ORDER);
    Qel::UiUtils::modalSetting(this, -10, false);
    // Type 3 gets no label: it blocks touches without showing anything.
    if (waiting_type == 3) return true;

    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(getWaitingString(), 50);
    if (waiting_type == 4) {
        const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
        label->setPosition(screen.width / 2, screen.height * 0.25f);
        label->setTextColor(engine::Color4B(107, 73, 45, 255));
    } else {
        const engine::Size& size = getContentSize();
        label->setPosition(size.width / 2, size.height / 2);
        label->setTextColor(engine::Color4B::WHITE);
    }
    addChild(label);
    return true;
}

void UserWaitingLayer::update(float dt) {
    elapsed_time += static_cast<double>(dt);
    // With a minimum of 1.0, an end at 0.4 s takes effect on the frame that reaches 1.0 s; an end
    // at 1.5 s, on the next update.
    if (end_requested && elapsed_time >= minimum_time) {
        unscheduleUpdate();
        updating = false;
        removeFromParentAndCleanup(true);
    }
}

void UserWaitingLayer::start() {
    // Without a minimum there is nothing to count, and a second start must not schedule the update
    // again.
    if (minimum_time <= 0 || updating) return;
    scheduleUpdate();
    updating = true;
}

void UserWaitingLayer::end() {
    // If start was never called no update would run to honour the request, so the layer goes at
    // once.
    if (minimum_time > 0 && updating) {
        end_requested = true;
        return;
    }
    abort();
}

void UserWaitingLayer::abort() {
    // Set before the removal, which may destroy the layer.
    updating = false;
    removeFromParentAndCleanup(true);
}

std::string UserWaitingLayer::getWaitingString() {
    switch (waiting_type) {
        case 0: return "LOADING...";
        case 1: return "CONNECTING...";
        case 2: return "WAITING...";
        case 3: return "";
        case 4: return "LOADING...";
        default: return "";
    }
}

engine::Color4B UserWaitingLayer::getBackgroundColor() {
    return waiting_type == 3 || waiting_type == 4 ? engine::Color4B::WHITE : engine::Color4B::BLACK;
}

uint8_t UserWaitingLayer::getBackgroundOpacity() { return waiting_type == 3 || waiting_type == 4 ? 0 : 128; }
