#include "NativeButtonUtils.h"

#include "HostActivity.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/NativeBridge.h"
#include "engine/Node.h"

namespace Qel {

NativeButtonUtils::~NativeButtonUtils() {
    // At exit the dispatcher may hold the listener still; only our reference goes.
    if (listener) listener->release();
}

void NativeButtonUtils::forgetListener() {
    if (!listener) return;
    if (listener->isRegistered()) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    }
    listener->release();
    listener = nullptr;
}

void NativeButtonUtils::addBackKeyEvent(engine::Node* node) {
    if (state != STATE_NONE) state = STATE_NONE;
    forgetListener();
    if (!node) return;
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this, keys](engine::EventKeyboard::KeyCode code, engine::Event*) {
        // The host may answer inside the call (a screen change disarms the key and lets the
        // listener go): it stays alive until this callback returns.
        engine::RefGuard alive(keys);
        const bool back = code == engine::EventKeyboard::KeyCode::KEY_BACK ||
                          code == engine::EventKeyboard::KeyCode::KEY_ESCAPE;
        if (!back || state != STATE_ARMED) return;
        state = STATE_DIALOG;
        createGameExitDialog();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
    keys->retain();
    listener = keys;
    state = STATE_ARMED;
}

void NativeButtonUtils::removeBackKeyEvent() {
    if (state == STATE_NONE || !listener) return;
    forgetListener();
    state = STATE_NONE;
}

void NativeButtonUtils::createGameExitDialog() {
    engine::NativeBridge::callStaticVoidMethod(HostActivity::CLASS_NAME, "addQuitDialog", HostActivity::SIG_VOID);
}

void NativeButtonUtils::removeGameExitDialog() { state = STATE_ARMED; }

}  // namespace Qel
