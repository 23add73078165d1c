#pragma once
// The options screen: the leaderboard, the player-ID and sound dialog, and the support,
// terms and credits pages, under a header with back and home buttons. Its music plays while
// it is shown.
#include <functional>
#include <string>

#include "ZOrderManager.h"
#include "engine/Button.h"
#include "engine/Layer.h"

namespace engine {
class Scene;
}

class OptionScene : public engine::Layer {
public:
    inline static const std::string BGM_OPTION = "shop-collection.mp3";
    static constexpr int HEADER_TAG = 0;
    static constexpr int MENU_BUTTON_COUNT = 5;
    // The two buttons on the header.
    static constexpr int BACK_BUTTON_TAG = 0;
    static constexpr int HOME_BUTTON_TAG = 1;

    using Handler = void (OptionScene::*)(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    static engine::Scene* createScene();
    static OptionScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    virtual void preloadSounds();
    virtual void unloadSounds();

    void addUI();
    void addBg();
    void addMenu();
    void addMenuButtons();
    // Button `number` (0 to 4), tagged with its number.
    engine::ui::Button* addMenuButton(int number, Handler handler);
    // "button_option0" + (number + 1) + ".png".
    static std::string getButtonFileName(int number);
    float getMenuButtonPositionY(int number);

    void pushRankingButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pushIdAndSoundButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pushSupportButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pushPolicyButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pushCreditButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // Back and home both lead home.
    void pushReturnButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The menu buttons, in number order.
    engine::ui::Button* getMenuButton(int number) const;

protected:
    OptionScene() { setName("OptionScene"); }
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);

private:
    ZOrderManager z_order;
    engine::Node* header = nullptr;
    engine::ui::Button* menu_buttons[MENU_BUTTON_COUNT] = {};
};
