/*
 * Shows the player's inquiry id, which a tap copies, and a button that switches the sound. The
 * panels are stacked from the top, the sound panel finding the id panel by its tag to hang below
 * it. The sound state lives in PlayerState: the dialog changes it there, then reads it back for
 * the button's picture and the music. Both closing buttons end in close(), which removes the
 * dialog from its parent.
 */
#include "IdAndSoundOptionDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "EntityManager.h"
#include "PlayerState.h"
#include "SoundUtils.h"
#include "SystemUtils.h"
#include "UiUtils.h"
#include "engine/Sprite.h"

namespace {

PlayerState* player() { return EntityManager::getInstance().get_player_state(); }

// Buttons act on release only; the began, moved and cancelled events that reach the same listener
// are dropped.
bool finished(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }

engine::ui::Button* frameButton(const std::string& frame) {
    return engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
}

// heightRatio counts from the parent's lower edge and places the label's centre: 0.75 on a parent
// 200 high gives y = 150.
void addCentredLabel(engine::Node* parent, const std::string& text, float size, float heightRatio) {
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(text, size);
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setTextColor(engine::Color4B::BLACK);
    const engine::Size area = parent->getContentSize();
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setPosition(area.width / 2, heightRatio * area.height);
    parent->addChild(label);
}

}  // namespace

IdAndSoundOptionDialog* IdAndSoundOptionDialog::create() {
    return engine::initOrDelete(new (std::nothrow) IdAndSoundOptionDialog(),
                                [](auto* dialog) { return dialog->initWithColor(engine::Color4B::BLACK); });
}

// The base call comes first because the other steps add to its panel. The id panel must precede
// the sound panel, which is placed by the former's lower edge.
void IdAndSoundOptionDialog::addUI() {
    SimpleDialogLayer::addUI();
    addCloseButton();
    addIdPanel();
    addSoundPanel();
    addReturnButton();
}

void IdAndSoundOptionDialog::addCloseButton() {
    const engine::Size size = panel->getContentSize();
    auto* button = frameButton("button_cancel1.png");
    button->setPosition(engine::Vec2(0.95f * size.width, 0.95f * size.height));
    button->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (!finished(type)) return;
        // Disabled before closing, so that a second touch cannot close the dialog again.
        static_cast<engine::ui::Button*>(sender)->setEnabled(false);
        close(nullptr);
    });
    panel->addChild(button);
}

void IdAndSoundOptionDialog::addIdPanel() {
    // Read once when the dialog is built; the label and the copy handler share this value, the
    // handler holding its own copy.
    const std::string inquiryId = player()->getInquiryId();
    const engine::Size size = panel->getContentSize();
    auto* button = frameButton("panel_baseid.png");
    button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    button->setPosition(engine::Vec2(size.width / 2, 0.95f * size.height));
    panel->addChild(button, 0, ID_PANEL_TAG);
    addCentredLabel(button, ID_PANEL_TITLE, 40, 0.75f);
    addCentredLabel(button, inquiryId + COPY_SUFFIX, 32, 0.25f);
    // Only the id goes to the clipboard, never the hint after it.
    button->addTouchEventListener([inquiryId](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (finished(type)) Qel::SystemUtils::copyToClipboard(inquiryId);
    });
}

void IdAndSoundOptionDialog::addSoundPanel() {
    const engine::Size size = panel->getContentSize();
    engine::Node* idPanel = panel->getChildByTag(ID_PANEL_TAG);
    // The id panel is anchored at its top, so its lower edge is its y minus its height. On a panel
    // 1000 high with an id panel of 300, that is 950 - 300 = 650, and the sound panel starts at
    // 620. If no id panel is found, the edge is taken as 600.
    const float top = idPanel ? idPanel->getPositionY() - idPanel->getContentSize().height : 0.6f * size.height;
    engine::Sprite* sound = engine::Sprite::createWithSpriteFrameName("panel_basesound.png");
    // An empty sprite replaces a missing frame, so the title and the sound button still have a
    // parent.
    if (!sound) sound = engine::Sprite::create();
    sound->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    sound->setPosition(size.width / 2, top - 0.03f * size.height);
    panel->addChild(sound, 1, SOUND_PANEL_TAG);
    addCentredLabel(sound, SOUND_PANEL_TITLE, 40, 0.85f);

    const engine::Size area = sound->getContentSize();
    // The frame comes from the stored state, so the button opens showing the current setting.
    auto* button = frameButton(player()->getSoundStateFileName());
    button->setPosition(engine::Vec2(area.width / 2, 0.4f * area.height));
    button->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        pushSoundStateButton(sender, type);
    });
    sound->addChild(button, 0, SOUND_BUTTON_TAG);
}

// Anchored at its lower edge, a twentieth of the panel's height above the bottom. It closes the
// dialog just as the corner button does.
void IdAndSoundOptionDialog::addReturnButton() {
    const engine::Size size = panel->getContentSize();
    auto* button = frameButton("button_select003.png");
    button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    button->setPosition(engine::Vec2(size.width / 2, 0.05f * size.height));
    button->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (!finished(type)) return;
        static_cast<engine::ui::Button*>(sender)->setEnabled(false);
        close(nullptr);
    });
    panel->addChild(button);
}

// The order matters: the state changes first, so that the frame name and the music choice below
// both follow the new state. The button is disabled while its pictures are swapped and then
// enabled again, as it can be pressed repeatedly.
void IdAndSoundOptionDialog::pushSoundStateButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!finished(type)) return;
    auto* button = static_cast<engine::ui::Button*>(sender);
    button->setEnabled(false);
    player()->changeSoundState();
    const std::string frame = player()->getSoundStateFileName();
    button->loadTextures(frame, frame, frame, engine::ui::TextureResType::PLIST);
    button->setEnabled(true);
    // Switching on has to start the music, since switching off stopped it rather than muting it.
    if (player()->get_sound_on()) {
        Qel::SoundUtils::getInstance().playBackgroundMusic(BGM_OPTION);
    } else {
        Qel::SoundUtils::getInstance().stopBackgroundMusic();
    }
}

// The event is not used, which is why the buttons can pass null. Removal may destroy the dialog,
// so callers must not touch it afterwards.
void IdAndSoundOptionDialog::close(engine::EventCustom*) { removeFromParentAndCleanup(true); }
