/*
 * Plays a stage's story and leads on to the home screen. init() fills the model before the base
 * class sets up the screen, since the top bar takes the stage name from it. The first line comes
 * by itself once the entry transition is over, and taps ask for the rest. The end of the script
 * and the skip button both leave through returnToMainGame().
 */
#include "ScenarioScene.h"

#include "GameDirector.h"
#include "MainGameModel.h"
#include "ScenarioModel.h"
#include "SceneManager.h"
#include "SceneWrap.h"
#include "SoundUtils.h"
#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

engine::Scene* ScenarioScene::createScene() { return wrapInScene<ScenarioScene>("ScenarioScene"); }

ScenarioScene* ScenarioScene::create() { return engine::createHelper<ScenarioScene>(); }

ScenarioModel* ScenarioScene::model() { return GameDirector::getInstance().get_scenario_model(); }

bool ScenarioScene::init() {
    model()->init();
    return TalkSceneBase::init();
}

void ScenarioScene::preloadSounds() { Qel::SoundUtils::getInstance().preloadBackgroundMusic(BGM); }

void ScenarioScene::addTopBar() {
    TalkSceneBase::addTopBar();
    addTopBarTitle(model()->getStageTitlte());
    const engine::Size bar = top_bar->getContentSize();
    // The pictures are for normal, pressed and disabled, so the button keeps its pressed look once
    // pushSkipButton() has disabled it.
    auto* skip = engine::ui::Button::create("button_cancel1.png", "button_cancel2.png", "button_cancel2.png",
                                            engine::ui::TextureResType::PLIST);
    if (!skip) return;
    skip->setAnchorPoint(engine::Vec2(1, 0.5f));
    // The anchor is the middle of the right edge: on a bar 640 wide the button ends at 627.2.
    skip->setPosition(engine::Vec2(0.98f * bar.width, bar.height / 2));
    skip->addTouchEventListener([this, skip](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type == engine::ui::Widget::TouchEventType::ENDED) pushSkipButton(skip);
    });
    top_bar->addChild(skip, 0, SKIP_BUTTON_TAG);
}

void ScenarioScene::pushSkipButton(engine::ui::Button* button) {
    button->setEnabled(false);
    // The flag is kept in the model, so a skip is ignored once a replacement has been marked
    // there.
    if (model()->get_doing_replacement()) return;
    model()->set_doing_replacement(true);
    returnToMainGame();
}

void ScenarioScene::returnToMainGame() {
    // The grill is filled before the switch, so the home screen opens on the filled state.
    GameDirector::getInstance().get_main_game_model()->gushMeatToMax();
    SceneManager::replaceToMainGame();
}

void ScenarioScene::onEnterTransitionDidFinish() {
    TalkSceneBase::onEnterTransitionDidFinish();
    Qel::SoundUtils::getInstance().playBackgroundMusic(BGM);
    addEventListner();
    model()->touchDisplay();
}

void ScenarioScene::onExitTransitionDidStart() {
    removeEventListner();
    TalkSceneBase::onExitTransitionDidStart();
}

// The story listens to nothing beyond the talk's own two events.
void ScenarioScene::addEventListner() {}
void ScenarioScene::removeEventListner() {}

void ScenarioScene::showNextMessage(engine::EventCustom* event) {
    TalkSceneBase::showNextMessage(event);
    showNextLineOf(model());
}

bool ScenarioScene::displayTouchEvent(engine::Touch*, engine::Event*) {
    model()->touchDisplay();
    return true;
}

void ScenarioScene::scrollFinish(engine::Node* node) { finishShowing(node, model()); }

void ScenarioScene::scenarioEnd(engine::EventCustom*) {
    // The last line stays on screen for END_DELAY, 1 s, before the scene changes.
    runAction(engine::Sequence::create(engine::DelayTime::create(END_DELAY),
                                       engine::CallFunc::create([] { returnToMainGame(); }), nullptr));
}
