/*
 * Builds the review question with its three buttons and records the player's answer. addUI lays
 * out the texts from the top and the buttons from the bottom, and ties each button to one push
 * method. These act only when the touch ends: they disable the button, write the answer to the
 * player state, open a page where there is one, and call close last because it removes the dialog.
 */
#include "ReviewDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "EntityManager.h"
#include "PlayerState.h"
#include "SocialUtils.h"
#include "SoundUtils.h"
#include "StringUtils.h"
#include "UiUtils.h"
#include "UrlParam.h"
#include "engine/Sprite.h"

#ifndef GAME_REVIEW_URL
// Used only when the build does not define the macro itself.
#define GAME_REVIEW_URL ""
#endif

const std::string ReviewDialog::REVIEW_PAGE_URL = GAME_REVIEW_URL;

namespace {

constexpr float TITLE_SIZE = 40.0f;
constexpr float MESSAGE_SIZE = 32.0f;
constexpr float BUTTON_STEP = 1.3f;  // of the button below's height

PlayerState* player() { return EntityManager::getInstance().get_player_state(); }

// y is the top edge of the text, since the anchor is at the top middle. The label is returned so
// that the next text can be placed from it.
AutostretchLabel* addText(engine::Node* panel, const std::string& text, float size, float y) {
    const float width = panel->getContentSize().width;
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(text, size);
    label->enableAutostretchToWidth(width * 0.9f);
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    label->setPosition(width / 2, y);
    label->setTextColor(engine::Color4B::BLACK);
    panel->addChild(label);
    return label;
}

}  // namespace

ReviewDialog* ReviewDialog::create() {
    return engine::initOrDelete(new (std::nothrow) ReviewDialog());
}

bool ReviewDialog::init() { return initWithColor(engine::Color4B::BLACK); }

void ReviewDialog::addUI() {
    SimpleDialogLayer::addUI();
    const engine::Size size = panel->getContentSize();

    AutostretchLabel* title =
        addText(panel, Qel::StringUtils::loadText("review_dialog_survey_title"), TITLE_SIZE, size.height * 0.9f);
    // Measured from the title's top edge: with a title 40 high at y 900 the message starts at 832,
    // which is 28 below the title's bottom.
    addText(panel, Qel::StringUtils::loadText("review_dialog_survey_message"), MESSAGE_SIZE,
            title->getPositionY() - 1.7f * title->getContentSize().height);

    using Handler = void (ReviewDialog::*)(engine::Ref*, engine::ui::Widget::TouchEventType);
    // Listed from bottom to top: support is the lowest button, review the highest.
    const std::pair<const char*, Handler> buttons[] = {{"button_review03.png", &ReviewDialog::pushSupportButton},
                                                       {"button_review02.png", &ReviewDialog::pushDefyButton},
                                                       {"button_review01.png", &ReviewDialog::pushReviewButton}};
    float y = size.height * 0.1f;
    for (const auto& [frame, handler] : buttons) {
        auto* button = engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
        // A button that can't be made is skipped without moving y, so the others close up and
        // leave no gap.
        if (!button) continue;
        button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
        button->setPosition(engine::Vec2(size.width / 2, y));
        // C++17 does not let a lambda capture a structured binding, so the handler is copied to a
        // plain variable first. The copy also outlives the local array.
        const Handler push = handler;
        button->addTouchEventListener([this, push](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            (this->*push)(sender, type);
        });
        panel->addChild(button);
        // The step depends on the button just placed: one 100 high at y 100 puts the next at 230,
        // a gap of 30.
        y += BUTTON_STEP * button->getContentSize().height;
    }
}

void ReviewDialog::pushReviewButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    // Stops a second press from recording the answer again.
    if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) button->setEnabled(false);
    // Recorded before the page opens, so the answer stands whether or not a page follows.
    player()->reviewed();
    if (!REVIEW_PAGE_URL.empty()) Qel::SocialUtils::openUrl(REVIEW_PAGE_URL);
    close();
}

// The only answer stored as a refusal; it opens no page.
void ReviewDialog::pushDefyButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) button->setEnabled(false);
    player()->denyReview();
    close();
}

void ReviewDialog::pushSupportButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) button->setEnabled(false);
    // Asking for support sets the same flag as a review.
    player()->reviewed();
    Qel::SocialUtils::openUrl(UrlParam::SUPPORT);
    close();
}

// Removal can free the dialog, so callers must not touch its members afterwards. The parent check
// lets it be called on a dialog that is not on screen; the sound plays even then.
void ReviewDialog::close() {
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_CLOSE);
    if (getParent()) removeFromParentAndCleanup(true);
}
