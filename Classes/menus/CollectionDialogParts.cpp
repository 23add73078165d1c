/*
 * Creates the parts of a detail dialog as children of the panel passed in, keeping no state
 * between calls. The panel owns what is added; returned pointers serve the caller's further
 * layout. addSnsButtonBar and placePanel are linked through the bar's tag, so the bar has to be
 * added before the panel is placed.
 */
#include "CollectionDialogParts.h"

#include "AutostretchLabel.h"
#include "SnsButtonBar.h"
#include "UiUtils.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace CollectionDialogParts {

engine::Sprite* addPicture(engine::Sprite* panel, const std::string& frame, float y, float scale) {
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(frame);
    if (!picture) return nullptr;
    picture->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    picture->setPosition(panel->getContentSize().width / 2, y);
    // Scaling leaves getContentSize unchanged, so a caller that measures a scaled picture has to
    // multiply by the scale itself.
    picture->setScale(scale);
    panel->addChild(picture);
    return picture;
}

void addCloseButton(engine::Sprite* panel, float k, const std::function<void()>& close) {
    const engine::Size size = panel->getContentSize();
    const std::string frame = "button_cancel1.png";
    auto* button = engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
    button->setPosition(engine::Vec2(k * size.width, k * size.height));
    // close is captured by copy because the listener outlives this call. The button is disabled
    // before close runs, since closing may destroy it.
    button->addTouchEventListener([close](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::ENDED) return;
        static_cast<engine::ui::Button*>(sender)->setEnabled(false);
        close();
    });
    panel->addChild(button);
}

AutostretchLabel* addLabel(engine::Sprite* panel, const std::string& text, float size, float maxWidth,
                           const engine::Vec2& anchor, const engine::Vec2& position, bool centred) {
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(text, size);
    if (centred) label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->enableAutostretchToWidth(maxWidth);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setTextColor(engine::Color4B::BLACK);
    panel->addChild(label);
    return label;
}

SnsButtonBar* addSnsButtonBar(engine::Sprite* panel, const std::string& text, const std::string& imagePath) {
    SnsButtonBar* bar = SnsButtonBar::create(
        text, imagePath, 0, false, [] { engine::log("Done by SnsButtonBar"); },
        [] { engine::log("Cancel by SnsButtonBar"); });
    if (!bar) return nullptr;
    bar->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    bar->setPosition(panel->getContentSize().width / 2, 0);
    panel->addChild(bar, 0, SNS_BUTTON_BAR_TAG);
    return bar;
}

// The panel's own height cancels out of the centring if it is anchored at its middle, so it does
// not appear here. For a dialog 1000 high and a picture of 300, the panel goes to (1000 - 100 -
// 300) / 2 + 100 = 400; with a bar of 80 it goes to 80 + 100 + 520 / 2 = 440, half the bar's
// height further up.
void placePanel(engine::Node* dialog, engine::Sprite* panel, float pictureHeight) {
    const float height = dialog->getContentSize().height;
    if (engine::Node* bar = panel->getChildByTag(SNS_BUTTON_BAR_TAG)) {
        const float barHeight = bar->getContentSize().height;
        panel->setPositionY(barHeight + BOTTOM_MARGIN + (height - BOTTOM_MARGIN - pictureHeight - barHeight) / 2);
    } else {
        panel->setPositionY((height - BOTTOM_MARGIN - pictureHeight) / 2 + BOTTOM_MARGIN);
    }
}

}  // namespace CollectionDialogParts
