/*
 * Fits a design resolution into a window and runs the frame loop around one running scene. GLView
 * derives scale and viewport whenever either size changes, and Director passes its sizes on. Scene
 * changes are only recorded when asked for; mainLoop carries them out at the start of a frame,
 * before scheduler, drawing and pool drain. Ending is deferred in the same way, and later frames
 * only clear the pool until reset returns the same instance to its starting state.
 */
#include "engine/Director.h"

#include <algorithm>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"

namespace engine {

// ---- GLView ----

GLView* GLView::createWithFrameSize(const std::string& name, const Size& frameSize) {
    auto* view = new GLView();
    view->_name = name;
    view->_frameSize = frameSize;
    // Equal to the frame, so the scale is 1 until a design resolution is set.
    view->_designSize = frameSize;
    view->updateScale();
    return view;
}

void GLView::setFrameSize(const Size& size) {
    _frameSize = size;
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    _designSize = Size(width, height);
    _policy = policy;
    updateScale();
}

void GLView::updateScale() {
    // With an empty size the scales fall back to 1, which avoids dividing by zero here and in
    // frameToDesign.
    if (_designSize.width <= 0 || _designSize.height <= 0 || _frameSize.width <= 0 || _frameSize.height <= 0) {
        _scaleX = _scaleY = 1;
        _viewPort = Rect(Vec2::ZERO, _frameSize);
        return;
    }
    const float sx = _frameSize.width / _designSize.width;
    const float sy = _frameSize.height / _designSize.height;
    switch (_policy) {
        case ResolutionPolicy::EXACT_FIT:
            _scaleX = sx;
            _scaleY = sy;
            break;
        case ResolutionPolicy::NO_BORDER:
            // The larger ratio fills the frame and crops the rest. A 500x500 design in a 1000x500
            // frame has ratios 2 and 1; scale 2 gives a 1000x1000 viewport starting at y = -250.
            _scaleX = _scaleY = std::max(sx, sy);
            break;
        case ResolutionPolicy::SHOW_ALL:
            // The smaller ratio shows everything with bars: the same sizes give scale 1 and a
            // 500x500 viewport starting at x = 250.
            _scaleX = _scaleY = std::min(sx, sy);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY = sy;
            // Overwrites the design width, so no bars or cropping remain: in a 1000x500 frame a
            // 500x500 design becomes 1000x500. The height is kept, so a later frame change works
            // from the same fixed side.
            _designSize.width = _frameSize.width / sy;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleX = _scaleY = sx;
            _designSize.height = _frameSize.height / sx;
            break;
    }
    const float w = _designSize.width * _scaleX, h = _designSize.height * _scaleY;
    _viewPort = Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
}

Size GLView::getVisibleSize() const {
    // The cropped part is left out: a 1000x500 frame at scale 2 shows 500x250 design units.
    if (_policy == ResolutionPolicy::NO_BORDER)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NO_BORDER) {
        const Size visible = getVisibleSize();
        // Centres the visible part in the design: 500 high with 250 visible puts its lower edge at
        // y = 125.
        return Vec2((_designSize.width - visible.width) / 2, (_designSize.height - visible.height) / 2);
    }
    return Vec2::ZERO;
}

Vec2 GLView::frameToDesign(const Vec2& p) const {
    // Frame y grows downwards and design y upwards, hence the flip. With a 500x500 viewport at x =
    // 250 in a 1000x500 frame, the point (250, 500) maps to the design origin.
    return Vec2((p.x - _viewPort.origin.x) / _scaleX, (_frameSize.height - p.y - _viewPort.origin.y) / _scaleY);
}

// ---- Director ----

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director() {
    markMainThread();
    _scheduler = std::make_unique<Scheduler>();
    _actionManager = new ActionManager();
    _eventDispatcher = new EventDispatcher();
    scheduleActionManager();
}

void Director::scheduleActionManager() {
    // The raw pointer can be captured because the action manager is created once and kept, even by
    // reset.
    ActionManager* actions = _actionManager;
    _scheduler->scheduleUpdate(actions, Scheduler::PRIORITY_SYSTEM, false, [actions](float dt) { actions->update(dt); });
}

// Takes ownership of the view; the one held before is destroyed.
void Director::setOpenGLView(GLView* view) { _view.reset(view); }

Size Director::getWinSize() const { return _view ? _view->getDesignResolutionSize() : Size::ZERO; }
Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size::ZERO; }
Vec2 Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2::ZERO; }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene || _nextScene) log("Director::runWithScene: a scene is already running; replacing it");
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    _sendCleanupToScene = true;
    setNextScene(scene);
}

void Director::setNextScene(Scene* scene) {
    // Asking again for the scene already pending must not take a second reference.
    if (!scene || scene == _nextScene) return;
    scene->retain();
    if (_nextScene) _nextScene->release();  // a replacement that never took effect
    _nextScene = scene;
}

// Runs the exit calls, moves the pending reference to _runningScene, then runs the enter calls, so
// the new scene is already the running one when it enters. _nextScene must not be null; mainLoop
// checks it.
void Director::switchToNextScene() {
    Scene* next = _nextScene;
    Scene* old = _runningScene;
    auto* oldTransition = dynamic_cast<TransitionScene*>(old);
    auto* newTransition = dynamic_cast<TransitionScene*>(next);
    // A finished transition has entered its incoming scene already.
    const bool handover = oldTransition && oldTransition->getInScene() == next;
    // A new transition keeps the old scene running under it until it ends.
    const bool oldStays = newTransition && newTransition->getOutScene() == old;
    // Replacing a scene with itself skips both exit and enter.
    if (old && old != next && !oldStays) {
        // _nextScene stays set while the old scene leaves, so a transition can tell a handover.
        old->onExitTransitionDidStart();
        old->onExit();
        if (_sendCleanupToScene) old->cleanup();
    }
    _nextScene = nullptr;
    _runningScene = next;  // the reference taken by setNextScene
    // Drops the director's own reference. When next is old, this balances the extra retain from
    // setNextScene.
    if (old) old->release();
    if (!handover && next != old) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::end() { _endPending = true; }

void Director::mainLoop(float dt) {
    AutoreleasePool* pool = AutoreleasePool::getInstance();
    // An ended director still drains the pool, so objects autoreleased afterwards do not pile up.
    if (_ended) {
        pool->clear();
        return;
    }
    if (_endPending) {
        _endPending = false;
        _ended = true;
        // A scene that never ran gets no exit calls, only its reference back.
        if (_nextScene) {
            _nextScene->release();
            _nextScene = nullptr;
        }
        if (Scene* scene = _runningScene) {
            scene->onExitTransitionDidStart();
            scene->onExit();
            scene->cleanup();
            _runningScene = nullptr;
            scene->release();
        }
        pool->clear();
        return;
    }
    // Switching first lets the new scene have this frame's update and drawing.
    if (_nextScene) switchToNextScene();
    ++_totalFrames;
    _totalTime += dt;
    _scheduler->update(dt);
    if (_animating && _renderer) drawScene(_renderer);
    // Drained last, so objects autoreleased during the frame stay valid until its end.
    pool->clear();
}

void Director::drawScene(Renderer* renderer) {
    if (!renderer) return;
    renderer->beginFrame(getWinSize());
    if (_runningScene) _runningScene->visit(renderer, AffineTransform::IDENTITY);
    renderer->endFrame();
}

void Director::reset() {
    AutoreleasePool* pool = AutoreleasePool::getInstance();
    if (_nextScene) {
        Scene* pending = _nextScene;
        // The member is cleared before the release, so code run by the scene's destruction does
        // not find a dying scene here.
        _nextScene = nullptr;
        pending->release();
    }
    if (Scene* scene = _runningScene) {
        // Exit calls are only for a scene that has entered; cleanup is due either way.
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
        _runningScene = nullptr;
        scene->release();
    }
    // Objects freed by a drain may autorelease others; a few rounds empty the pool.
    for (int round = 0; round < 16 && pool->size() > 0; ++round) pool->clear();

    // The same services, emptied: other threads may hold the scheduler to queue work on.
    _actionManager->removeAllActions();
    _eventDispatcher->reset();
    _scheduler->clear();
    // Clearing the scheduler also dropped the action manager's update, without which no action
    // would advance.
    scheduleActionManager();
    for (int round = 0; round < 16 && pool->size() > 0; ++round) pool->clear();

    // The texture cache belongs to the visuals area; releasing it also empties the frame cache.
    if (_textureCache) {
        _textureCache->release();
        _textureCache = nullptr;
    }

    _view.reset();
    _renderer = nullptr;
    _sendCleanupToScene = false;
    _animationInterval = 1.0 / 60;
    _animating = true;
    _ended = false;
    _endPending = false;
    _totalFrames = 0;
    _totalTime = 0;
}

}  // namespace engine
