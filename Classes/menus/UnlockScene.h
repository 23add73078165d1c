#pragma once
// The shop's top menu: three buttons to the journey, meat and meat-count lists under the
// shop header. It starts the shop music once per visit. Until the shop tutorial is done
// the screen is dimmed but for the meat button, which an arrow points at.
#include <string>

#include "ZOrderManager.h"
#include "engine/Button.h"
#include "engine/Layer.h"

namespace engine {
class Scene;
}

class UnlockScene : public engine::Layer {
public:
    inline static const std::string BGM_UNLOCK = "shop-collection.mp3";

    // Not in screen order: the journeys on top, the meats in the centre, the counts below.
    static constexpr int TAG_JOURNEY_BUTTON = 0;
    static constexpr int TAG_MEAT_NUMBER_BUTTON = 1;
    static constexpr int TAG_MEAT_BUTTON = 2;

    static UnlockScene* create();
    static engine::Scene* createScene();

    bool init() override;
    void addUI();
    void addTutorialObject();

    virtual void preloadSounds();
    virtual void unloadSounds() {}

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

protected:
    UnlockScene();
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);

private:
    void addMenuButton(const std::string& frame, const engine::Vec2& position, int tag, void (*open)());

    ZOrderManager z_order;
};
