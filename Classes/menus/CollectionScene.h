#pragma once
// The collection's top menu: three buttons to the girls, men and story lists under the title
// bar. The collection music starts on the first entry of a visit and keeps playing into the
// lists and back.
#include <string>

#include "ZOrderManager.h"
#include "engine/Layer.h"

namespace engine {
class Scene;
}

class CollectionScene : public engine::Layer {
public:
    inline static const std::string BGM_COLLECTION = "shop-collection.mp3";

    // Tags of the three buttons on the layer.
    static constexpr int MENS_BUTTON_TAG = 0;
    static constexpr int GIRLS_BUTTON_TAG = 1;
    static constexpr int STORIES_BUTTON_TAG = 2;
    static constexpr int COMMON_UI_TAG = 3;

    static engine::Scene* createScene();
    static CollectionScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    void addUI();
    virtual void preloadSounds();
    virtual void unloadSounds();

protected:
    CollectionScene();
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);

private:
    ZOrderManager z_order;
};
