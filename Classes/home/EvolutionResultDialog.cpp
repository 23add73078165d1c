/*
 * Shows the evolved girl standing on a panel with the result text, an OK button and a share bar
 * below. The base dialog builds the panel first, then the parts are added and their heights decide
 * where the panel sits. The button and the close notice both lead to close(), which resumes the
 * screen, tells the model and removes the dialog.
 */
#include "EvolutionResultDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "GameDirector.h"
#include "HomeSpriteFrames.h"
#include "MainGameModel.h"
#include "SnsButtonBar.h"
#include "SocialUtils.h"
#include "StringUtils.h"
#include "UiUtils.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"

namespace {

constexpr float TEXT_SIZE = 36.0f;
const std::string OK_BUTTON = "button_select001.png";

MainGameModel* model() { return GameDirector::getInstance().get_main_game_model(); }

}  // namespace

EvolutionResultDialog::EvolutionResultDialog(const Girl& girl) : SimpleDialogLayer(1), girl(girl) {}

EvolutionResultDialog* EvolutionResultDialog::create(const Girl& girl) {
    return engine::initOrDelete(new (std::nothrow) EvolutionResultDialog(girl));
}

bool EvolutionResultDialog::init() { return initWithColor(engine::Color4B::BLACK); }

std::string EvolutionResultDialog::getMessage() const {
    std::string text = Qel::StringUtils::loadText("evolution_message_result", girl.get_name());
    // The model is asked while the panel is being built, before close() tells it that the
    // evolution has finished.
    if (model()->canAddInsentiveByEvolve()) text += Qel::StringUtils::loadText("evolution_message_result_incentive");
    return text;
}

void EvolutionResultDialog::addUI() {
    SimpleDialogLayer::addUI();
    const engine::Size size = panel->getContentSize();

    const float girlHeight = HomeSpriteFrames::standOnTop(panel, girl.getFileName(Girl::STAND));

    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(getMessage(), TEXT_SIZE);
    label->enableAutostretchToWidth(size.width * 0.9f);
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setPosition(size.width / 2, size.height * 0.65f);
    label->setTextColor(engine::Color4B::BLACK);
    panel->addChild(label);

    if (auto* ok = engine::ui::Button::create(OK_BUTTON, OK_BUTTON, OK_BUTTON, engine::ui::TextureResType::PLIST)) {
        ok->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
        ok->setPosition(engine::Vec2(size.width / 2, size.height * 0.1f));
        ok->addTouchEventListener([this, ok](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type != engine::ui::Widget::TouchEventType::ENDED) return;
            // Disabled before closing, so a second tap cannot start another close from the button.
            ok->setEnabled(false);
            close(nullptr);
        });
        panel->addChild(ok);
    }

    // The bar records the rice reward whether or not the reward line is shown.
    float barHeight = 0;
    if (SnsButtonBar* bar = SnsButtonBar::create(
            Qel::StringUtils::loadText("sns_share_message_evolution", girl.get_name()),
            girl.getFileFullPath(Girl::STAND), Qel::INCENTIVE_TYPE_RICE, false, [] {}, [] {})) {
        bar->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
        bar->setPosition(size.width / 2, 0);
        panel->addChild(bar, bar->getLocalZOrder(), SNS_BAR_TAG);
        // Without a bar the height stays 0 and the panel is placed as if nothing hung below it.
        barHeight = bar->getContentSize().height;
    }

    const float screen = engine::Director::getInstance()->getVisibleSize().height;
    // The height left after a margin of 100, the girl and the bar is split in half. With a screen
    // of 1100, a girl of 400 and a bar of 100, 500 is left, so y is 100 + 100 + 250 = 450. If they
    // need more than the screen has, the last term turns negative and lowers the panel.
    panel->setPositionY(100 + barHeight + (screen - 100 - girlHeight - barHeight) / 2);
}

void EvolutionResultDialog::onEnterTransitionDidFinish() {
    SimpleDialogLayer::onEnterTransitionDidFinish();
    // The listener captures this dialog, so it must be gone before the dialog is:
    // onExitTransitionDidStart removes it. That removal goes by name and takes every listener of
    // the notice with it.
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        NOTICE_CLOSE_EVOLUTION_RESULT_DIALOG, [this](engine::EventCustom* event) { close(event); });
}

void EvolutionResultDialog::onExitTransitionDidStart() {
    engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(
        NOTICE_CLOSE_EVOLUTION_RESULT_DIALOG);
    SimpleDialogLayer::onExitTransitionDidStart();
}

// Whichever way it is closed, the screen resumes and the model ends the evolution once.
void EvolutionResultDialog::close(engine::EventCustom*) {
    // The flag is set before anything is dispatched, so a close triggered by a listener or by the
    // model returns here and evolveFinished runs only once.
    if (is_closed) return;
    is_closed = true;
    // Leaving the parent may drop the last reference while this method, or the button callback
    // that called it, is still running; the guard keeps the dialog alive until the method returns.
    engine::RefGuard keepAlive(this);
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(MainGameModel::NOTICE_RESUME_DISPLAY);
    model()->evolveFinished();
    // The parent is checked because a listener or the model may already have taken the dialog off
    // the screen.
    if (getParent()) removeFromParentAndCleanup(true);
}
