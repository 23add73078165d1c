/*
 * Puts the battle on screen and keeps it in step with the model. While the veil is up the state is
 * TITLE; the end of the cut-in starts the talk, and the model then reports the try effect and the
 * win or loss by custom events. When an animation ends, the scene sets the next state and asks for
 * the next line itself. The model's events are heard only from the end of the entry transition to
 * the start of the exit.
 */
#include "DecisiveBattleScene.h"

#include "DecisiveBattleModel.h"
#include "GameDirector.h"
#include "SceneManager.h"
#include "SceneWrap.h"
#include "SingleButtonDialog.h"
#include "SoundUtils.h"
#include "engine/Actions.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"

namespace {

Qel::SoundUtils& sound() { return Qel::SoundUtils::getInstance(); }

// Addresses rather than copies, so the table does not depend on the strings being constructed
// first. Preloading and unloading both walk it, so an effect added here gets both.
const std::string* const EFFECTS[] = {&DecisiveBattleModel::EFFECT_FAIL, &DecisiveBattleModel::EFFECT_SUCCESS,
                                      &DecisiveBattleScene::EFFECT_HEART, &DecisiveBattleScene::EFFECT_VIBRATION};

}  // namespace

engine::Scene* DecisiveBattleScene::createScene() { return wrapInScene<DecisiveBattleScene>("DecisiveBattleScene"); }

DecisiveBattleScene* DecisiveBattleScene::create() { return engine::createHelper<DecisiveBattleScene>(); }

DecisiveBattleModel* DecisiveBattleScene::model() { return GameDirector::getInstance().get_decisive_battle_model(); }

bool DecisiveBattleScene::init() {
    // The model is loaded first because addTopBar() reads the stage name from it.
    model()->init();
    if (!TalkSceneBase::init()) return false;
    addDecisiveTitle();
    return true;
}

void DecisiveBattleScene::addDecisiveTitle() {
    auto* veil = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255));
    // 180 of 255 lets about 30 percent of the scene behind show through.
    veil->setOpacity(180);
    addChild(veil, zorder_manager.getUiCurrent(), VEIL_TAG);
}

void DecisiveBattleScene::preloadSounds() {
    sound().preloadBackgroundMusic(BGM);
    sound().preloadBackgroundMusic(DecisiveBattleModel::BGM_SUCCESS);
    sound().preloadBackgroundMusic(DecisiveBattleModel::BGM_FAIL);
    for (const std::string* effect : EFFECTS) sound().preloadEffect(*effect);
}

void DecisiveBattleScene::unloadSounds() {
    TalkSceneBase::unloadSounds();
    for (const std::string* effect : EFFECTS) sound().unloadEffect(*effect);
}

void DecisiveBattleScene::addTopBar() {
    TalkSceneBase::addTopBar();
    addTopBarTitle(model()->getStageTitlte());
}

void DecisiveBattleScene::onEnterTransitionDidFinish() {
    TalkSceneBase::onEnterTransitionDidFinish();
    sound().playBackgroundMusic(BGM);
    // Listening starts before the cut-in, which is what sets the talk and its notices going.
    addEventListner();
    animationAtDecisiveTitle();
}

void DecisiveBattleScene::onExitTransitionDidStart() {
    removeEventListner();
    TalkSceneBase::onExitTransitionDidStart();
}

void DecisiveBattleScene::addEventListner() {
    auto* events = getEventDispatcher();
    events->addCustomEventListener(DecisiveBattleModel::NOTICE_CHANGE_STATE_TRY_EFFECT,
                                   [this](engine::EventCustom* event) { animationAtTryEffect(event); });
    events->addCustomEventListener(DecisiveBattleModel::NOTICE_CHANGE_STATE_END_SUCCESS,
                                   [this](engine::EventCustom* event) { resultSuccess(event); });
    events->addCustomEventListener(DecisiveBattleModel::NOTICE_CHANGE_STATE_END_FAIL,
                                   [this](engine::EventCustom* event) { resultFail(event); });
}

void DecisiveBattleScene::removeEventListner() {
    // Removal goes by event name, so a listener added above needs its own line here. The lambdas
    // hold a bare this and must not outlive the scene.
    auto* events = getEventDispatcher();
    events->removeCustomEventListeners(DecisiveBattleModel::NOTICE_CHANGE_STATE_TRY_EFFECT);
    events->removeCustomEventListeners(DecisiveBattleModel::NOTICE_CHANGE_STATE_END_SUCCESS);
    events->removeCustomEventListeners(DecisiveBattleModel::NOTICE_CHANGE_STATE_END_FAIL);
}

void DecisiveBattleScene::animationAtDecisiveTitle() {
    // The veil removes itself after the cut-in, so a later entry finds none and does not play the
    // opening again.
    if (!getChildByTag(VEIL_TAG)) return;
    playHangingAnimation(CUT_IN_ANIMATION, [this] { cutInFinished(); }, CUT_IN_TAG);
    sound().playEffect(EFFECT_VIBRATION);
}

void DecisiveBattleScene::cutInFinished() {
    engine::Node* veil = getChildByTag(VEIL_TAG);
    if (!veil) return;
    veil->runAction(engine::Sequence::create(engine::FadeOut::create(VEIL_FADE), engine::CallFunc::create([this] {
                                                 // The state is set first because touchDisplay() goes
                                                 // by it; the call brings up the battle's first line
                                                 // without a tap. The veil is removed last since it
                                                 // is the node running this sequence.
                                                 model()->changeState(DecisiveBattleModel::TRY);
                                                 model()->touchDisplay();
                                                 removeChildByTag(CUT_IN_TAG, true);
                                             }),
                                             engine::RemoveSelf::create(), nullptr));
}

void DecisiveBattleScene::animationAtTryEffect(engine::EventCustom*) {
    // No tag is needed, as this scene never looks the animation up again, unlike the cut-in, which
    // is removed by its tag.
    playHangingAnimation(model()->getResultAnimationPath(), [this] { tryEffectFinished(); }, engine::Node::INVALID_TAG,
                         resultSounds(EFFECT_HEART, model()->getResultEffectFile()));
    sound().stopBackgroundMusic();
}

// The first result line comes before the result music.
void DecisiveBattleScene::tryEffectFinished() {
    // RESULT has to be set before the talk goes on: touchDisplay() goes by the state, and the
    // model's next scenarioEnd() sends the win or loss notice only from RESULT.
    model()->changeState(DecisiveBattleModel::RESULT);
    model()->finishOutputScreen();
    model()->touchDisplay();
    sound().playBackgroundMusic(model()->getResultBgmFile());
}

void DecisiveBattleScene::resultSuccess(engine::EventCustom*) {
    auto* dialog = SingleButtonDialog::create(model()->getClearBonusString(), 2, [] {
        // The stage asked about is the one just won, not the player's new one: "008" leads to the
        // ending, any other code to the story of the next stage, which was saved as current before
        // the animation.
        if (GameDirector::getInstance().get_decisive_battle_model()->isLastStage()) {
            SceneManager::replaceToEnding();
        } else {
            SceneManager::replaceToScenario();
        }
    });
    if (dialog) addChild(dialog, zorder_manager.getModalCurrent());
}

// A loss has no bonus to show, so there is no dialog to wait for.
void DecisiveBattleScene::resultFail(engine::EventCustom*) { SceneManager::replaceToMainGame(); }

void DecisiveBattleScene::scenarioEnd(engine::EventCustom*) {}

void DecisiveBattleScene::showNextMessage(engine::EventCustom* event) {
    TalkSceneBase::showNextMessage(event);
    showNextLineOf(model());
}

bool DecisiveBattleScene::displayTouchEvent(engine::Touch*, engine::Event*) {
    model()->touchDisplay();
    return true;
}

void DecisiveBattleScene::scrollFinish(engine::Node* node) { finishShowing(node, model()); }
