#pragma once
// The share dialog: a message, a picture and a share bar hanging below the panel, over a
// dimmed, touch-swallowing layer, with a close button. Every open share dialog closes itself
// on "notice_close_sns_share_dialog" (sent before a share-reward dialog opens).
#include <cstdint>
#include <string>

#include "engine/Layer.h"

namespace engine {
class EventCustom;
class EventListenerCustom;
class Sprite;
}  // namespace engine

class SnsButtonBar;

class SnsShareDialog : public engine::LayerColor {
public:
    // 0: the image path is a file path; any other value: a sprite-frame name.
    using DIALOG_IMAGE_TYPE = uint8_t;
    // 1 "panel_M_01.png", 2 "panel_S_01.png", 0 and any other value "panel_L_01.png".
    using DIALOG_SIZE = uint8_t;

    static constexpr int MESSAGE_TAG = 0;
    static constexpr int IMAGE_TAG = 1;

    inline static const std::string NOTICE_CLOSE_SNS_SHARE_DIALOG = "notice_close_sns_share_dialog";

    static SnsShareDialog* create(const std::string& dialogText, const std::string& imagePath,
                                  const std::string& shareText, const std::string& shareImagePath,
                                  DIALOG_IMAGE_TYPE imageType, bool flag, DIALOG_SIZE size, int incentiveType);
    ~SnsShareDialog() override;

    using engine::LayerColor::initWithColor;
    virtual bool initWithColor();
    virtual std::string getDialogFilename();
    virtual void addUI();
    virtual void addCloseButton();
    virtual void addMessage();
    virtual void addImage();
    virtual void addSnsButtonBar();
    // Removes the dialog (no sound).
    virtual void close(engine::EventCustom* event);

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    engine::Sprite* getPanel() const { return panel; }
    SnsButtonBar* getSnsButtonBar() const { return sns_button_bar; }

protected:
    SnsShareDialog(const std::string& dialogText, const std::string& imagePath, const std::string& shareText,
                   const std::string& shareImagePath, DIALOG_IMAGE_TYPE imageType, bool flag, DIALOG_SIZE size,
                   int incentiveType);

private:
    void stopListening();

    engine::Sprite* panel = nullptr;
    SnsButtonBar* sns_button_bar = nullptr;
    std::string dialog_text;
    std::string image_path;
    std::string share_text;
    std::string share_image_path;
    DIALOG_IMAGE_TYPE image_type;
    bool flag;
    DIALOG_SIZE dialog_size;
    int incentive_type;
    // This dialog's own close listener, retained while registered.
    engine::EventListenerCustom* close_listener = nullptr;
};
