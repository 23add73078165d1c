#pragma once
// The title bar of every collection screen: the title hanging from the top of the visible
// area, a back button (a list goes back to the collection top, the top goes home) and a home
// button on it.
#include "engine/Button.h"
#include "engine/Layer.h"

namespace engine {
class Sprite;
}

class CollectionSceneCommonUI : public engine::Layer {
public:
    // Tags of the two buttons on the title sprite.
    static constexpr int RETURN_BUTTON_TAG = 0;
    static constexpr int HOME_BUTTON_TAG = 1;

    static CollectionSceneCommonUI* create();
    bool init() override;

    void addUI();
    void pushReturnButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pushHomeButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // The title's lower edge.
    float getUiBottomY() const;

    engine::Sprite* getTitleSprite() const { return title_sprite; }

protected:
    CollectionSceneCommonUI() = default;
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);

private:
    engine::Sprite* title_sprite = nullptr;
};
