/*
 * Plays a timed change from the running scene to an incoming one, as a scene of its own that holds
 * a reference to both. onEnter starts the incoming scene and the per-frame update; update turns
 * elapsed time into a progress from 0 to 1 for applyProgress; finish hands the incoming scene to
 * the director. onExit ends the outgoing scene and settles whether the incoming one stays. An
 * effect changes the picture by overriding applyProgress, drawScenes or both.
 */
#include "engine/Transition.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Renderer.h"
#include "Create.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    return finishCreate(new TransitionScene(), [&](TransitionScene* t) { return t->initWithDuration(duration, scene); });
}

TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    Director* director = Director::getInstance();
    // The checks come before any retain, so a refused call has taken no reference.
    if (!scene || scene == director->getRunningScene() || !Scene::init()) return false;
    _duration = std::max(0.0f, duration);
    _inScene = scene;
    _inScene->retain();
    // Null when no scene is running yet, which is why later uses of _outScene test it first.
    _outScene = director->getRunningScene();
    if (_outScene) _outScene->retain();
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    getEventDispatcher()->setTouchEnabled(false);
    if (_outScene) _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    // Puts the effect in its starting state before the first draw; a slide would otherwise show
    // the incoming scene at its resting place.
    applyProgress(0);
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (_finished) return;
    _elapsed += dt;
    // With a duration of 0 the first update is already done, so the division below is not reached.
    // With duration 2 and 0.5 elapsed, progress is 0.25.
    const bool done = _elapsed >= _duration - ACTION_TIME_EPSILON;
    applyProgress(done ? 1.0f : std::min(1.0f, _elapsed / _duration));
    if (done) finish();
}

void TransitionScene::finish() {
    _finished = true;
    unscheduleUpdate();
    // The incoming scene is left where it belongs, whatever the effect did to it.
    _inScene->setPosition(Vec2::ZERO);
    _inScene->setVisible(true);
    if (_outScene) {
        _outScene->setPosition(Vec2::ZERO);
        _outScene->setVisible(false);
    }
    Director::getInstance()->setNextScene(_inScene);
}

void TransitionScene::onExit() {
    Scene::onExit();
    getEventDispatcher()->setTouchEnabled(true);
    Director* director = Director::getInstance();
    // The second half of the exit that onEnter began with onExitTransitionDidStart.
    if (_outScene) {
        _outScene->onExit();
        if (director->isSendCleanupToScene()) _outScene->cleanup();
    }
    // Still being the director's next scene means finish handed it over; it has already had
    // onEnter, so only the closing notice is due.
    if (director->getNextScene() == _inScene) {
        _inScene->onEnterTransitionDidFinish();
    } else {
        // Cut short (another replacement, end or reset): the incoming scene leaves as well.
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
        _inScene->cleanup();
    }
}

void TransitionScene::applyProgress(float t) { _progress = t; }

void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    drawScenes(renderer, getNodeToParentTransform().concat(parentToWorld));
}

void TransitionScene::drawScenes(Renderer* renderer, const AffineTransform& toWorld) {
    // Drawn first, so the incoming scene covers it where the two overlap.
    if (_outScene) _outScene->visit(renderer, toWorld);
    _inScene->visit(renderer, toWorld);
}

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* scene) {
    return finishCreate(new TransitionSlideInL(), [&](TransitionSlideInL* t) { return t->initWithDuration(duration, scene); });
}

void TransitionSlideInL::applyProgress(float t) {
    TransitionScene::applyProgress(t);
    const float width = Director::getInstance()->getWinSize().width;
    // With width 800 and t 0.25 the incoming scene sits at -600 and the outgoing one at 200, so
    // they move right together, edge to edge.
    _inScene->setPosition(Vec2(-width * (1 - t), 0));
    if (_outScene) _outScene->setPosition(Vec2(width * t, 0));
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return finishCreate(new TransitionFade(), [&](TransitionFade* t) { return t->initWithDuration(duration, scene, color); });
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    _color = color;
    return TransitionScene::initWithDuration(duration, scene);
}

void TransitionFade::drawScenes(Renderer* renderer, const AffineTransform& toWorld) {
    // First half: the old scene under a thickening veil; second half: the new one under a thinning veil.
    const bool firstHalf = _progress < 0.5f;
    Scene* shown = firstHalf ? _outScene : _inScene;
    if (shown) shown->visit(renderer, toWorld);
    // Rises to 1 at the midpoint and falls again: progress 0.25 gives 0.5 (alpha 127), 0.5 gives
    // 1, 0.75 gives 0.5. The scenes are therefore swapped while the veil is opaque.
    const float veil = firstHalf ? _progress * 2 : (1 - _progress) * 2;
    const Size s = Director::getInstance()->getWinSize();
    renderer->fillPolygon({Vec2(0, 0), Vec2(s.width, 0), Vec2(s.width, s.height), Vec2(0, s.height)},
                          Color4B(_color, static_cast<uint8_t>(std::min(1.0f, std::max(0.0f, veil)) * 255)),
                          toWorld);
}

}  // namespace engine
