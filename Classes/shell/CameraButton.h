#pragma once
// The screenshot button of the home screen and the talk scenes. A finished tap captures the
// screen to "screenshot.png", flashes white with the shutter sound and opens a share dialog
// with the capture; the button stays disabled from the tap until the dialog is open (or the
// capture failed). A home-screen share offers golden rice once per UTC day.
//
// The button keeps itself alive while a capture or its flash is under way, so it may be taken
// off the screen meanwhile; the dialog then opens only if the button is still on a parent.
#include <string>

#include "ZOrderManager.h"
#include "engine/Button.h"

class CameraButton : public engine::ui::Button {
public:
    // 0 talk scenes, 1 home screen.
    using Usage = int;

    inline static const std::string EFFECT_SHUTTER = "camera-shutter.mp3";
    inline static const std::string NOTICE_SCREEN_CAPTURE_BEFORE = "notice_screen_capture_before";
    inline static const std::string NOTICE_SCREEN_CAPTURE_AFTER = "notice_screen_capture_after";
    inline static const std::string FLASH_ANIMATION = "res/White/White";

    static CameraButton* create(Usage usage);

    virtual void preloadSounds();
    virtual void unloadSounds();

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    void touchButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void capture(bool success, const std::string& filePath);

    std::string getDialogMessage();
    std::string getShareMessage();
    int getIncentiveType();

protected:
    explicit CameraButton(Usage usage) : usage(usage) {}

private:
    bool canGetShareReward() const;
    void openShareDialog(const std::string& filePath);

    Usage usage;
    ZOrderManager z_order_manager;
};
