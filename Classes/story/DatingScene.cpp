/*
 * Shows one centred line on black, then hands over to the decisive battle. init() only lays the
 * black background; the line and the timer wait for the end of the entry transition, so the
 * transition takes nothing from the 2 s.
 */
#include "DatingScene.h"

#include "AutostretchLabel.h"
#include "SceneManager.h"
#include "SceneWrap.h"
#include "UiUtils.h"
#include "engine/Actions.h"
#include "engine/Scene.h"

engine::Scene* DatingScene::createScene() { return wrapInScene<DatingScene>("DatingScene"); }

DatingScene* DatingScene::create() { return engine::createHelper<DatingScene>(); }

bool DatingScene::init() {
    if (!engine::Layer::init()) return false;
    addUI();
    return true;
}

void DatingScene::addUI() {
    if (auto* black = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255))) addChild(black);
}

void DatingScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    addDatingEffect();
}

void DatingScene::onExitTransitionDidStart() { engine::Layer::onExitTransitionDidStart(); }

void DatingScene::addDatingEffect() {
    if (getChildByTag(MESSAGE_TAG)) return;
    auto* label = Qel::UiUtils::createStandardLabel(MESSAGE, 40);
    if (label) {
        const engine::Size size = getContentSize();
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->setPosition(size.width / 2, size.height / 2);
        addChild(label, 0, MESSAGE_TAG);
    }
    // The switch is timed even when the label could not be made, so the screen moves on either
    // way.
    runAction(engine::Sequence::create(engine::DelayTime::create(DURATION),
                                       engine::CallFunc::create([] { SceneManager::replaceToDecisiveBattle(); }),
                                       nullptr));
}
