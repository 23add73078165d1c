#pragma once
// The ending: its animation once, with its music, then the story scene of the stage that is
// current by then.
#include <string>

#include "engine/Layer.h"

namespace engine {
class Scene;
}

class EndingScene : public engine::Layer {
public:
    inline static const std::string BGM = "ed.mp3";
    inline static const std::string ANIMATION = "res/ending/ending";

    static engine::Scene* createScene();
    static EndingScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    virtual void preloadSounds();
    virtual void unloadSounds();
    void playEndingMovie();

protected:
    EndingScene() = default;
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);
};
