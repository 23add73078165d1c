#pragma once
// The director: the running scene, replacement with transitions, the view and design
// resolution, and one frame per mainLoop(dt).
//
// mainLoop(dt), one frame: the pending scene replacement (if any) takes effect; the scheduler
// runs (main-thread queue, updates including the action manager and transitions, timers); the
// running scene is drawn when a renderer is attached; the autorelease pool is drained.
// Touches are ignored while a transition runs.
//
// runWithScene while a scene runs (or waits) acts as replaceScene. Replacing the scene while
// a transition runs lets both of its scenes leave. After end() has taken effect mainLoop only
// drains the pool.
#include <functional>
#include <memory>
#include <string>

#include "engine/Types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH };

// The view: a frame size in pixels and a design resolution fitted into it.
class GLView {
public:
    static GLView* createWithFrameSize(const std::string& name, const Size& frameSize);
    const std::string& getViewName() const { return _name; }
    const Size& getFrameSize() const { return _frameSize; }
    void setFrameSize(const Size& size);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The part of the design area that is visible (the whole of it under show-all).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Where the design area lies in the frame, in pixels (letterbox under show-all).
    Rect getViewPortRect() const { return _viewPort; }
    Vec2 frameToDesign(const Vec2& framePointTopLeftOrigin) const;

private:
    GLView() = default;
    void updateScale();
    std::string _name;
    Size _frameSize;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    float _scaleX = 1, _scaleY = 1;
    Rect _viewPort;
};

class Director {
public:
    static Director* getInstance();

    void setOpenGLView(GLView* view);  // takes ownership
    GLView* getOpenGLView() const { return _view.get(); }
    Size getWinSize() const;      // the design size
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);  // takes effect on the next frame; scene may be a transition
    Scene* getRunningScene() const { return _runningScene; }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }  // drawing on; the scheduler still runs
    void end();  // leaves the running scene (exit and cleanup) on the next frame
    bool isEnded() const { return _ended; }

    void mainLoop(float dt);
    unsigned long getTotalFrames() const { return _totalFrames; }
    double getTotalTime() const { return _totalTime; }  // virtual seconds passed in mainLoop

    Scheduler* getScheduler() const { return _scheduler.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    ActionManager* getActionManager() const { return _actionManager; }
    TextureCache* getTextureCache() const;

    void setRenderer(Renderer* renderer) { _renderer = renderer; }  // not owned; null: no drawing
    Renderer* getRenderer() const { return _renderer; }
    // Draws the running scene with the given renderer now (screen capture).
    void drawScene(Renderer* renderer);

    // Tears everything down to a fresh director (tests): scenes exited and released, scheduler
    // (queued functions dropped), actions, listeners and the pool emptied, the view and frame
    // counters reset. The scheduler, action manager and dispatcher stay the same objects.
    void reset();

    // Called by Scene transitions.
    void setNextScene(Scene* scene);
    Scene* getNextScene() const { return _nextScene; }  // the pending replacement, or null

private:
    Director();
    void switchToNextScene();
    void scheduleActionManager();
    std::unique_ptr<GLView> _view;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;
    double _animationInterval = 1.0 / 60;
    bool _animating = true;
    bool _ended = false;
    bool _endPending = false;
    unsigned long _totalFrames = 0;
    double _totalTime = 0;
    std::unique_ptr<Scheduler> _scheduler;
    EventDispatcher* _eventDispatcher = nullptr;
    ActionManager* _actionManager = nullptr;
    mutable TextureCache* _textureCache = nullptr;
    Renderer* _renderer = nullptr;
};

}  // namespace engine
