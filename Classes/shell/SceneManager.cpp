#include "SceneManager.h"

#include "ChallengeScene.h"
#include "CollectionGirlScene.h"
#include "CollectionMensScene.h"
#include "CollectionScene.h"
#include "CollectionStoryScene.h"
#include "DatingScene.h"
#include "DecisiveBattleScene.h"
#include "EndingScene.h"
#include "MainGameScene.h"
#include "OptionScene.h"
#include "ScenarioScene.h"
#include "UnlockMeatJourneyScene.h"
#include "UnlockMeatMaxNumberScene.h"
#include "UnlockMeatsScene.h"
#include "UnlockScene.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

namespace {

// SLIDE takes SLIDE_DURATION (0.5 s), FADE takes FADE_DURATION (1.0 s), and NONE swaps the scenes
// directly.
enum class Move { SLIDE, FADE, NONE };

// A null scene leaves the running one in place, so the callers can pass the result of createScene
// unchecked.
void replace(engine::Scene* scene, Move move) {
    if (!scene) return;
    // With Move::NONE this stays the scene itself. Otherwise it becomes the transition, which is a
    // scene too and brings in the wrapped one when it ends.
    engine::Scene* next = scene;
    if (move == Move::SLIDE) next = engine::TransitionSlideInL::create(SceneManager::SLIDE_DURATION, scene);
    if (move == Move::FADE) next = engine::TransitionFade::create(SceneManager::FADE_DURATION, scene);
    // The pointer is tested again because creating the transition can fail as well; the current
    // scene then stays.
    if (next) engine::Director::getInstance()->replaceScene(next);
}

// The shop lists' panel picture and the spacing they are handed (they keep their own).
const std::string UNLOCK_PANEL_FILENAME = "p_niku_unlockbase1.png";
constexpr float UNLOCK_PANEL_RATIO = 0.1f;

}  // namespace

// Returns null when the scene or its layer cannot be made, which replace() accepts as "stay where
// you are".
engine::Scene* SceneManager::createStandInScene(const std::string& name) {
    auto* scene = engine::Scene::create();
    auto* layer = engine::Layer::create();
    if (!scene || !layer) return nullptr;
    // The name is set on the layer, not on the scene, so a search for the destination's name has
    // to look among the scene's children.
    layer->setName(name);
    auto* label = engine::Label::createWithSystemFont(name, "fonts/Marker Felt.ttf", 40);
    if (label) {
        const engine::Size size = engine::Director::getInstance()->getVisibleSize();
        const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
        // The origin is added because the visible area need not start at 0,0. With origin (0, 20)
        // and size 640 x 920 the label sits at (320, 480).
        label->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
        // The label is added at z-order 0 with tag 0. If it could not be created, the named layer
        // is still returned in its scene, just without text.
        layer->addChild(label, 0, 0);
    }
    scene->addChild(layer);
    return scene;
}

// The picture names and numbers the list screens take are theirs to use once they are here:
// shop lists "p_niku_unlockbase1.png" 0.1; girls and men "button_collection1.png" 0.15;
// story pictures "p_collectstory_base.png" 0.15.
void SceneManager::replaceToScenario() { replace(ScenarioScene::createScene(), Move::SLIDE); }
void SceneManager::replaceToMainGame() { replace(MainGameScene::createScene(), Move::SLIDE); }
void SceneManager::replaceToChallenge() { replace(ChallengeScene::createScene(), Move::SLIDE); }
void SceneManager::replaceToDating() { replace(DatingScene::createScene(), Move::SLIDE); }
// The only destination that fades; the others slide or change at once.
void SceneManager::replaceToDecisiveBattle() { replace(DecisiveBattleScene::createScene(), Move::FADE); }
void SceneManager::replaceToUnlockMain() { replace(UnlockScene::createScene(), Move::SLIDE); }
// The three shop lists open without a transition and receive the same panel picture and ratio,
// whereas the shop's main screen slides in.
void SceneManager::replaceToUnlockMeats() {
    replace(UnlockMeatsScene::createScene(UNLOCK_PANEL_FILENAME, UNLOCK_PANEL_RATIO), Move::NONE);
}
void SceneManager::replaceToUnlockMeatsNum() {
    replace(UnlockMeatMaxNumberScene::createScene(UNLOCK_PANEL_FILENAME, UNLOCK_PANEL_RATIO), Move::NONE);
}
void SceneManager::replaceToUnlockMeatJourney() {
    replace(UnlockMeatJourneyScene::createScene(UNLOCK_PANEL_FILENAME, UNLOCK_PANEL_RATIO), Move::NONE);
}
void SceneManager::replaceToCollectionMain() { replace(CollectionScene::createScene(), Move::SLIDE); }
// The collection lists follow the same pattern as the shop lists: an instant change from a main
// screen that itself slides in.
void SceneManager::replaceToCollectionGirls() {
    replace(CollectionGirlScene::createScene("button_collection1.png", 0.15f), Move::NONE);
}
void SceneManager::replaceToCollectionMens() {
    replace(CollectionMensScene::createScene("button_collection1.png", 0.15f), Move::NONE);
}
void SceneManager::replaceToCollectionStorys() {
    replace(CollectionStoryScene::createScene("p_collectstory_base.png", 0.15f), Move::NONE);
}
void SceneManager::replaceToOption() { replace(OptionScene::createScene(), Move::SLIDE); }
void SceneManager::replaceToEnding() { replace(EndingScene::createScene(), Move::NONE); }
