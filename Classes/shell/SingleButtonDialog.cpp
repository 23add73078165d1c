/*
 * Puts a message and, unless the type is 0, one button on the base dialog's panel. init calls the
 * base initWithColor, which adds the UI through the addUI override here, so the constructor must
 * already have stored the text and the button type. A finished tap runs through pushDialogButton
 * to close, which a subclass may override.
 */
#include "SingleButtonDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "SoundUtils.h"
#include "UiUtils.h"
#include "engine/Sprite.h"

SingleButtonDialog::SingleButtonDialog(const std::string& text, ButtonType buttonType,
                                       const std::function<void()>& callback)
    : SimpleDialogLayer(1), text(text), button_type(buttonType), callback(callback) {}

SingleButtonDialog* SingleButtonDialog::create(const std::string& text, ButtonType buttonType,
                                               const std::function<void()>& callback) {
    return engine::initOrDelete(new (std::nothrow) SingleButtonDialog(text, buttonType, callback));
}

bool SingleButtonDialog::init() { return initWithColor(engine::Color4B::BLACK); }

void SingleButtonDialog::addUI() {
    // The base creates the panel that the next line measures, so it has to run first.
    SimpleDialogLayer::addUI();
    const engine::Size size = panel->getContentSize();

    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(text, 32);
    label->enableAutostretchToWidth(size.width * 0.9f);
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setPosition(size.width / 2, size.height * 0.65f);
    label->setTextColor(engine::Color4B::BLACK);
    panel->addChild(label);

    if (button_type == 0) return;
    const std::string frame = getButtonFilename();
    auto* button = engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
    button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    // With the anchor at the middle of the bottom edge, this places the button's lower edge: y =
    // 40 on a panel 400 high.
    button->setPosition(engine::Vec2(size.width / 2, size.height * 0.1f));
    button->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { pushDialogButton(sender, type); });
    panel->addChild(button);
}

std::string SingleButtonDialog::getButtonFilename() {
    return button_type == 1 ? "button_select009.png" : "button_select001.png";
}

void SingleButtonDialog::pushDialogButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    // Disabled before the callback runs, so that another tap cannot start it a second time.
    if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) button->setEnabled(false);
    // The callback may take the dialog down with its parent (a scene change, a retry that
    // clears the screen): keep it alive, and close only what is still shown.
    engine::RefGuard keepAlive(this);
    const std::function<void()> action = callback;
    if (action) action();
    // Without a parent the dialog has already been taken down by the callback, so the close sound
    // and the removal are skipped.
    if (getParent()) close();
}

void SingleButtonDialog::close() {
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_CLOSE);
    // Removal comes last because it may drop the final reference to the dialog; pushDialogButton
    // holds its own for that reason.
    removeFromParentAndCleanup(true);
}
