#pragma once
// Scene transitions. A transition is a scene that the director runs in place of the next one
// for its duration: when it starts, the old scene gets onExitTransitionDidStart and the new
// scene onEnter; when its time is up (on the frame its accumulated time reaches the duration)
// it hands over to the new scene, which takes effect on the next frame: the old scene gets
// onExit (and cleanup), then the new scene onEnterTransitionDidFinish. Touches are ignored
// while a transition runs.
#include "engine/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene);
    // The scene that runs now becomes the outgoing one. Fails without an incoming scene.
    virtual bool initWithDuration(float duration, Scene* scene);
    ~TransitionScene() override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }  // null when nothing ran before
    float getDuration() const { return _duration; }
    bool isFinished() const { return _finished; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

protected:
    TransitionScene() = default;

    // Lays out the two scenes at progress t (0 to 1).
    virtual void applyProgress(float t);
    // Draws the two scenes (default: the outgoing one, then the incoming one on top).
    virtual void drawScenes(Renderer* renderer, const AffineTransform& toWorld);
    // Hands over to the incoming scene.
    void finish();

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    float _duration = 0;
    float _elapsed = 0;
    float _progress = 0;
    bool _finished = false;
};

// The new scene slides in from the left edge, pushing the old one out to the right.
class TransitionSlideInL : public TransitionScene {
public:
    static constexpr float DEFAULT_DURATION = 0.5f;
    static TransitionSlideInL* create(float duration, Scene* scene);

protected:
    TransitionSlideInL() = default;
    void applyProgress(float t) override;
};

// The old scene fades to a colour (black by default) in the first half, the new one fades in
// from it in the second.
class TransitionFade : public TransitionScene {
public:
    static constexpr float DEFAULT_DURATION = 1.0f;
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    using TransitionScene::initWithDuration;

protected:
    TransitionFade() = default;
    void drawScenes(Renderer* renderer, const AffineTransform& toWorld) override;

private:
    Color3B _color = Color3B::BLACK;
};

}  // namespace engine
