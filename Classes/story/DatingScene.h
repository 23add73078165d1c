#pragma once
// The dating interlude: a black screen with one centred line for 2 s between the home screen
// and the decisive battle.
#include <string>

#include "engine/Layer.h"

namespace engine {
class Scene;
}

class DatingScene : public engine::Layer {
public:
    inline static const std::string MESSAGE = "そして後日……";
    static constexpr float DURATION = 2.0f;
    static constexpr int MESSAGE_TAG = 0;

    static engine::Scene* createScene();
    static DatingScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    void addUI();
    // The line and the timed switch, once: a second entry finds the line and adds nothing.
    void addDatingEffect();

protected:
    DatingScene() = default;
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);
};
