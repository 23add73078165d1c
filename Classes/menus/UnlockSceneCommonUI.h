#pragma once
// The shop's header: the title of the current screen, the back and home buttons and, on the
// list screens, the points button with the player's points. It redraws the points after a
// purchase and asks an open unlock dialog to rebuild.
#include <string>

#include "ZOrderManager.h"
#include "engine/Button.h"
#include "engine/Layer.h"

class AutostretchLabel;
namespace engine {
class EventCustom;
class Sprite;
}  // namespace engine

class UnlockSceneCommonUI : public engine::Layer {
public:
    // Sent after the points were redrawn; every unlock dialog rebuilds on it.
    inline static const std::string NOTICE_REFLESH_UNLOCK_DIALOG = "notice_reflesh_unlock_dialog";

    static UnlockSceneCommonUI* create();
    bool init() override;
    void addUI();

    void pushReturnButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pushHomeButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void refleshVirtualMoney(engine::EventCustom* event);
    // The lowest y of the header.
    float getUiBottomY() const;

    engine::Sprite* getTitle() const { return title; }
    engine::ui::Button* getPointButton() const { return point_button; }
    AutostretchLabel* getMoneyLabel() const { return money_label; }

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

protected:
    UnlockSceneCommonUI() = default;
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);

private:
    void pushPointButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::Sprite* title = nullptr;
    engine::ui::Button* point_button = nullptr;  // null on the top menu
    AutostretchLabel* money_label = nullptr;     // null on the top menu
    ZOrderManager z_order;
};
