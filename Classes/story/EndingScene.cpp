/*
 * Plays the ending animation once, then opens the story scene. The animation is set going in
 * init(), while the music waits for the entry transition to finish and stops when the exit begins.
 */
#include "EndingScene.h"

#include "SceneManager.h"
#include "SceneWrap.h"
#include "SoundUtils.h"
#include "StoryAnimation.h"
#include "engine/Scene.h"

engine::Scene* EndingScene::createScene() { return wrapInScene<EndingScene>("EndingScene"); }

EndingScene* EndingScene::create() { return engine::createHelper<EndingScene>(); }

bool EndingScene::init() {
    if (!engine::Layer::init()) return false;
    preloadSounds();
    playEndingMovie();
    return true;
}

void EndingScene::preloadSounds() { Qel::SoundUtils::getInstance().preloadBackgroundMusic(BGM); }

void EndingScene::unloadSounds() { Qel::SoundUtils::getInstance().stopBackgroundMusic(); }

void EndingScene::playEndingMovie() {
    // If the animation cannot be loaded, play() still makes the last-frame call a little later, so
    // the game goes on to the story.
    StoryAnimation::play(
        ANIMATION, this, [this](engine::Node* node) { addChild(node); }, [] { SceneManager::replaceToScenario(); });
}

void EndingScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Qel::SoundUtils::getInstance().playBackgroundMusic(BGM);
}

void EndingScene::onExitTransitionDidStart() {
    unloadSounds();
    engine::Layer::onExitTransitionDidStart();
}
