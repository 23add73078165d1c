#include "SceneManager.h"

#include "ChallengeScene.h"
#include "DatingScene.h"
#include "DecisiveBattleScene.h"
#include "EndingScene.h"
#include "ScenarioScene.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

namespace {

enum class Move { SLIDE, FADE, NONE };

void replace(engine::Scene* scene, Move move) {
    if (!scene) return;
    engine::Scene* next = scene;
    if (move == Move::SLIDE) next = engine::TransitionSlideInL::create(SceneManager::SLIDE_DURATION, scene);
    if (move == Move::FADE) next = engine::TransitionFade::create(SceneManager::FADE_DURATION, scene);
    if (next) engine::Director::getInstance()->replaceScene(next);
}

}  // namespace

engine::Scene* SceneManager::createStandInScene(const std::string& name) {
    auto* scene = engine::Scene::create();
    auto* layer = engine::Layer::create();
    if (!scene || !layer) return nullptr;
    layer->setName(name);
    auto* label = engine::Label::createWithSystemFont(name, "fonts/Marker Felt.ttf", 40);
    if (label) {
        const engine::Size size = engine::Director::getInstance()->getVisibleSize();
        const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
        label->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
        layer->addChild(label, 0, 0);
    }
    scene->addChild(layer);
    return scene;
}

// The picture names and numbers the list screens take are theirs to use once they are here:
// shop lists "p_niku_unlockbase1.png" 0.1; girls and men "button_collection1.png" 0.15;
// story pictures "p_collectstory_base.png" 0.15.
void SceneManager::replaceToScenario() { replace(ScenarioScene::createScene(), Move::SLIDE); }
void SceneManager::replaceToMainGame() { replace(createStandInScene("MainGameScene"), Move::SLIDE); }
void SceneManager::replaceToChallenge() { replace(ChallengeScene::createScene(), Move::SLIDE); }
void SceneManager::replaceToDating() { replace(DatingScene::createScene(), Move::SLIDE); }
void SceneManager::replaceToDecisiveBattle() { replace(DecisiveBattleScene::createScene(), Move::FADE); }
void SceneManager::replaceToUnlockMain() { replace(createStandInScene("UnlockMainScene"), Move::SLIDE); }
void SceneManager::replaceToUnlockMeats() { replace(createStandInScene("UnlockMeatsScene"), Move::NONE); }
void SceneManager::replaceToUnlockMeatsNum() { replace(createStandInScene("UnlockMeatsNumScene"), Move::NONE); }
void SceneManager::replaceToUnlockMeatJourney() { replace(createStandInScene("UnlockMeatJourneyScene"), Move::NONE); }
void SceneManager::replaceToCollectionMain() { replace(createStandInScene("CollectionMainScene"), Move::SLIDE); }
void SceneManager::replaceToCollectionGirls() { replace(createStandInScene("CollectionGirlsScene"), Move::NONE); }
void SceneManager::replaceToCollectionMens() { replace(createStandInScene("CollectionMensScene"), Move::NONE); }
void SceneManager::replaceToCollectionStorys() { replace(createStandInScene("CollectionStorysScene"), Move::NONE); }
void SceneManager::replaceToOption() { replace(createStandInScene("OptionScene"), Move::SLIDE); }
void SceneManager::replaceToEnding() { replace(EndingScene::createScene(), Move::NONE); }
