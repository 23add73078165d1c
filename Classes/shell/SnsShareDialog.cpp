/*
 * Builds the dialog in one pass and ties its close listener to its time on screen. create leads
 * through initWithColor to addUI, which makes the panel first and then hangs the button, message,
 * picture and share bar on it. The listener is added when the enter transition has finished and
 * dropped when the exit transition starts, with the destructor as a fallback. The close button and
 * the notice both end in close, which detaches the dialog from its parent.
 */
#include "SnsShareDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "SnsButtonBar.h"
#include "UiUtils.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

SnsShareDialog::SnsShareDialog(const std::string& dialogText, const std::string& imagePath,
                               const std::string& shareText, const std::string& shareImagePath,
                               DIALOG_IMAGE_TYPE imageType, bool flag, DIALOG_SIZE size, int incentiveType)
    : dialog_text(dialogText),
      image_path(imagePath),
      share_text(shareText),
      share_image_path(shareImagePath),
      image_type(imageType),
      flag(flag),
      dialog_size(size),
      incentive_type(incentiveType) {}

// Covers a dialog destroyed with its listener still held; after a normal exit the pointer is
// already null and this does nothing.
SnsShareDialog::~SnsShareDialog() { stopListening(); }

SnsShareDialog* SnsShareDialog::create(const std::string& dialogText, const std::string& imagePath,
                                       const std::string& shareText, const std::string& shareImagePath,
                                       DIALOG_IMAGE_TYPE imageType, bool flag, DIALOG_SIZE size, int incentiveType) {
    // The lambda picks the overload without arguments, since that one, not init, builds the
    // dialog.
    return engine::initOrDelete(
        new (std::nothrow)
            SnsShareDialog(dialogText, imagePath, shareText, shareImagePath, imageType, flag, size, incentiveType),
        [](SnsShareDialog* dialog) { return dialog->initWithColor(); });
}

bool SnsShareDialog::initWithColor() {
    if (!engine::LayerColor::initWithColor(engine::Color4B::BLACK)) return false;
    // With false, a touch beside the panel is swallowed but does not close the dialog.
    Qel::UiUtils::modalSetting(this, -1, false);
    setOpacity(128);
    addUI();
    return true;
}

std::string SnsShareDialog::getDialogFilename() {
    switch (dialog_size) {
        case 1: return "panel_M_01.png";
        case 2: return "panel_S_01.png";
        default: return "panel_L_01.png";
    }
}

// A panel frame missing from the sheets leaves an empty panel (logged by the engine), so the
// dialog still blocks the screen and can be closed.
void SnsShareDialog::addUI() {
    panel = engine::Sprite::createWithSpriteFrameName(getDialogFilename());
    if (!panel) panel = engine::Sprite::create();
    const engine::Size& size = getContentSize();
    panel->setPosition(size.width / 2, size.height / 2);
    addChild(panel);
    // The order matters: addImage looks up the label that addMessage leaves on the panel, and
    // addSnsButtonBar moves the finished panel.
    addCloseButton();
    addMessage();
    addImage();
    addSnsButtonBar();
}

void SnsShareDialog::addCloseButton() {
    const engine::Size size = panel->getContentSize();
    const std::string frame = "button_cancel1.png";
    auto* button = engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
    button->setPosition(engine::Vec2(size.width * 0.95f, size.height * 0.95f));
    button->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::ENDED) return;
        // Disabled before closing, so that another touch cannot run close a second time.
        static_cast<engine::ui::Button*>(sender)->setEnabled(false);
        close(nullptr);
    });
    panel->addChild(button);
}

void SnsShareDialog::addMessage() {
    if (dialog_text.empty()) return;
    const engine::Size size = panel->getContentSize();
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(dialog_text, 30);
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->enableAutostretchToWidth(size.width * 0.9f);
    label->setPosition(size.width / 2, size.height * 0.9f);
    label->setTextColor(engine::Color4B::BLACK);
    // The tag is how addImage finds the label and measures the room left below it.
    panel->addChild(label, 0, MESSAGE_TAG);
}

// Only the height is fitted, into the area under the message (the whole panel without one).
void SnsShareDialog::addImage() {
    if (image_path.empty()) return;
    engine::Sprite* image = image_type == 0 ? engine::Sprite::create(image_path)
                                            : engine::Sprite::createWithSpriteFrameName(image_path);
    if (!image) {
        engine::log("SnsShareDialog: no picture %s", image_path.c_str());
        return;
    }
    const engine::Size size = panel->getContentSize();
    float area = size.height;
    if (engine::Node* message = panel->getChildByTag(MESSAGE_TAG)) {
        // The label's lower edge, its position being its centre. On a panel 800 high, a label 60
        // high sits at 720, which leaves an area of 690.
        area = message->getPositionY() - message->getContentSize().height / 2;
    }
    const float height = image->getContentSize().height;
    // Shrinks but never enlarges. With an area of 690 the limit is 621: a picture 1242 high gets
    // scale 0.5, one 300 high keeps 1.
    image->setScale(height < area * 0.9f ? 1.0f : area * 0.9f / height);
    image->setPosition(size.width / 2, area / 2);
    panel->addChild(image, 0, IMAGE_TAG);
}

void SnsShareDialog::addSnsButtonBar() {
    // The false keeps the photo album button; the empty callbacks mean the dialog does not react
    // to the outcome of a post.
    sns_button_bar = SnsButtonBar::create(share_text, share_image_path, incentive_type, false, [] {}, [] {});
    if (!sns_button_bar) return;
    const engine::Size size = panel->getContentSize();
    sns_button_bar->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    // The top edge of the bar meets the panel's bottom edge, so the bar lies wholly outside the
    // panel.
    sns_button_bar->setPosition(size.width / 2, 0);
    panel->addChild(sns_button_bar);

    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    const float bar = sns_button_bar->getContentSize().height;
    // Replaces the centred height from addUI, which stays when there is no bar. The panel is
    // centred in the space above the bar's height plus 100: a screen 1000 high and a bar of 100
    // give 200 + 800 / 2 = 600.
    panel->setPositionY(100 + bar + (screen.height - 100 - bar) / 2);
}

void SnsShareDialog::close(engine::EventCustom*) { removeFromParentAndCleanup(true); }

void SnsShareDialog::onEnterTransitionDidFinish() {
    engine::LayerColor::onEnterTransitionDidFinish();
    // A repeated call must not add a second listener, as the pointer to the first would be lost.
    if (close_listener) return;
    close_listener = getEventDispatcher()->addCustomEventListener(
        NOTICE_CLOSE_SNS_SHARE_DIALOG, [this](engine::EventCustom* event) {
            // close may drop the last reference to the dialog; the guard keeps it alive until the
            // callback is over.
            engine::RefGuard keepAlive(this);
            close(event);
        });
    // Our own reference keeps the pointer valid for stopListening even if the dispatcher has let
    // the listener go.
    close_listener->retain();
}

// Only this dialog's listener goes: removing every listener of the name would leave another
// open share dialog deaf to the notice.
void SnsShareDialog::onExitTransitionDidStart() {
    stopListening();
    engine::LayerColor::onExitTransitionDidStart();
}

// May be called repeatedly: the pointer is cleared after the release, so the reference is given
// back once.
void SnsShareDialog::stopListening() {
    if (!close_listener) return;
    if (close_listener->isRegistered()) getEventDispatcher()->removeEventListener(close_listener);
    close_listener->release();
    close_listener = nullptr;
}
