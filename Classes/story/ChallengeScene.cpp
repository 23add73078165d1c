/*
 * Shows a journey whose outcome the model has already settled. A title veil fades out and starts
 * the try talk; when that script ends, the model's notice starts the win or lose animation, whose
 * end starts the result talk. The notice after that talk opens the result dialog, and its button
 * leads back to the main game. Touches go to the model, which acts on its current state, so each
 * callback must set the state before it asks for the next line.
 */
#include "ChallengeScene.h"

#include "AutostretchLabel.h"
#include "ChallengeModel.h"
#include "EntityManager.h"
#include "GameDirector.h"
#include "PlayerState.h"
#include "SceneManager.h"
#include "SceneWrap.h"
#include "SingleButtonDialog.h"
#include "SoundUtils.h"
#include "UiUtils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"

namespace {

Qel::SoundUtils& sound() { return Qel::SoundUtils::getInstance(); }

// Pointers to the names, so no string is copied here. Preloading and unloading both walk this
// list, which keeps the two in step; a new effect belongs in it.
const std::string* const EFFECTS[] = {&ChallengeModel::EFFECT_FAIL, &ChallengeModel::EFFECT_SUCCESS,
                                      &ChallengeScene::EFFECT_DRUM_ROLL, &ChallengeScene::EFFECT_POINT_GET};

}  // namespace

engine::Scene* ChallengeScene::createScene() { return wrapInScene<ChallengeScene>("ChallengeScene"); }

ChallengeScene* ChallengeScene::create() { return engine::createHelper<ChallengeScene>(); }

// Fetched from GameDirector on each use; the scene keeps no pointer of its own.
ChallengeModel* ChallengeScene::model() { return GameDirector::getInstance().get_challenge_model(); }

bool ChallengeScene::init() {
    // The model goes first because the top bar and the title veil take their texts from its
    // challenge.
    model()->init();
    if (!TalkSceneBase::init()) return false;
    addChallengeTitle();
    return true;
}

void ChallengeScene::addChallengeTitle() {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    auto* veil = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255));
    veil->setOpacity(180);
    // Heights are shares of the visible height: on a screen 960 high with its origin at 0, the
    // level sits at 720 and the name at 240.
    const std::pair<std::string, float> lines[] = {{model()->getLevelString(), 0.75f},
                                                   {model()->getLevelNameString(), 0.25f}};
    for (const auto& [text, height] : lines) {
        auto* label = Qel::UiUtils::createStandardLabel(text, 40);
        if (!label) continue;
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->setPosition(origin.x + size.width / 2, origin.y + height * size.height);
        veil->addChild(label);
    }
    // The tag is how animationAtChallengeTitle() finds the veil again and removes it.
    addChild(veil, zorder_manager.getUiCurrent(), TITLE_TAG);
}

void ChallengeScene::addTopBar() {
    TalkSceneBase::addTopBar();
    if (AutostretchLabel* title = addTopBarTitle(model()->getChallengeTitleString())) {
        // Limits the title to 70% of the bar, for example 448 on a bar 640 wide, so that a long
        // level name still fits.
        title->enableAutostretchToWidth(0.7f * top_bar->getContentSize().width);
    }
}

void ChallengeScene::preloadSounds() {
    sound().preloadBackgroundMusic(BGM);
    for (const std::string* effect : EFFECTS) sound().preloadEffect(*effect);
}

void ChallengeScene::unloadSounds() {
    TalkSceneBase::unloadSounds();
    for (const std::string* effect : EFFECTS) sound().unloadEffect(*effect);
}

void ChallengeScene::onEnterTransitionDidFinish() {
    TalkSceneBase::onEnterTransitionDidFinish();
    sound().playBackgroundMusic(BGM);
    // The listeners are in place before the title animation starts the talk, so neither of the
    // model's notices can be missed.
    addEventListner();
    animationAtChallengeTitle();
    // Cleared once the transition into the journey is complete.
    EntityManager::getInstance().get_player_state()->set_is_replacing_to_journey(false);
}

void ChallengeScene::onExitTransitionDidStart() {
    // The listeners capture this scene, so they are taken off as it starts to leave. They are
    // removed by event name, which needs no stored listener pointers.
    removeEventListner();
    TalkSceneBase::onExitTransitionDidStart();
}

void ChallengeScene::addEventListner() {
    auto* events = getEventDispatcher();
    events->addCustomEventListener(ChallengeModel::NOTICE_CHANGE_STATE_TRY_EFFECT,
                                   [this](engine::EventCustom* event) { animationAtTryEffect(event); });
    events->addCustomEventListener(ChallengeModel::NOTICE_CHANGE_STATE_END,
                                   [this](engine::EventCustom* event) { showResultDialog(event); });
}

void ChallengeScene::removeEventListner() {
    auto* events = getEventDispatcher();
    events->removeCustomEventListeners(ChallengeModel::NOTICE_CHANGE_STATE_TRY_EFFECT);
    events->removeCustomEventListeners(ChallengeModel::NOTICE_CHANGE_STATE_END);
}

void ChallengeScene::animationAtChallengeTitle() {
    engine::Node* veil = getChildByTag(TITLE_TAG);
    if (!veil) return;
    // The wait, the fade and the hand-over run strictly in turn; the closing nullptr ends the
    // argument list.
    veil->runAction(engine::Sequence::create(engine::DelayTime::create(TITLE_DELAY),
                                             engine::FadeOut::create(TITLE_FADE),
                                             engine::CallFunc::create([this] {
                                                 // touchDisplay() works from the current state, so
                                                 // TRY must be set first. The call stands in for a
                                                 // touch and brings up the first line without the
                                                 // player's help.
                                                 model()->changeState(ChallengeModel::TRY);
                                                 model()->touchDisplay();
                                                 // Last, because it removes the node this very action
                                                 // is running on.
                                                 removeChildByTag(TITLE_TAG, true);
                                             }),
                                             nullptr));
}

void ChallengeScene::animationAtTryEffect(engine::EventCustom*) {
    // The result picks both the animation and the sound that accompanies the drum roll. The talk
    // goes on from the callback, not from a touch.
    playHangingAnimation(model()->getResultAnimationPath(), [this] { tryEffectFinished(); }, engine::Node::INVALID_TAG,
                         resultSounds(EFFECT_DRUM_ROLL, model()->getResultSoundFile()));
}

void ChallengeScene::tryEffectFinished() {
    // The model loaded the result script before the animation began, so here it is enough to enter
    // RESULT, close the previous output and ask for the first line. The state must come first,
    // since a script ending in TRY_EFFECT leads nowhere.
    model()->changeState(ChallengeModel::RESULT);
    model()->finishOutputScreen();
    model()->touchDisplay();
}

void ChallengeScene::showResultDialog(engine::EventCustom*) {
    auto* dialog = SingleButtonDialog::create(model()->getResultMessage(), 2, [this] { scenarioEnd(nullptr); });
    // Added to the parent rather than to this layer, so its modal depth is weighed against this
    // whole scene layer and not just against its children.
    if (dialog && getParent()) getParent()->addChild(dialog, zorder_manager.getModalCurrent());
    sound().playEffect(EFFECT_POINT_GET);
}

// Also called directly by the dialog's button with a null event, so the argument must not be read.
void ChallengeScene::scenarioEnd(engine::EventCustom*) { SceneManager::replaceToMainGame(); }

void ChallengeScene::showNextMessage(engine::EventCustom* event) {
    TalkSceneBase::showNextMessage(event);
    showNextLineOf(model());
}

bool ChallengeScene::displayTouchEvent(engine::Touch*, engine::Event*) {
    // Touches are passed on in every state; whether one does anything is left to the model.
    model()->touchDisplay();
    return true;
}

void ChallengeScene::scrollFinish(engine::Node* node) { finishShowing(node, model()); }
