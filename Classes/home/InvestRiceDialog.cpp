/*
 * Shows a text chosen by the rice type and an OK button that leads to one of three calls on the
 * home model. The invoker is checked first and the rice type matters only for invoker 0. The tap
 * handler disables the button, hands over the present and then closes, in that order.
 */
#include "InvestRiceDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "GameDirector.h"
#include "MainGameModel.h"
#include "UiUtils.h"
#include "engine/Sprite.h"

namespace {

constexpr float TEXT_SIZE = 32.0f;
const std::string OK_BUTTON = "button_select001.png";

}  // namespace

InvestRiceDialog* InvestRiceDialog::create(const RiceType& riceType, const Invoker& invoker) {
    return engine::initOrDelete(new (std::nothrow) InvestRiceDialog(riceType, invoker));
}

bool InvestRiceDialog::init() { return initWithColor(engine::Color4B::BLACK); }

std::string InvestRiceDialog::getPresentText() const {
    switch (rice_type) {
        case 0: return "ごはんプレゼント！";
        case 1: return "金のごはんプレゼント！";
        // An unknown type leaves the label empty.
        default: return "";
    }
}

void InvestRiceDialog::addUI() {
    SimpleDialogLayer::addUI();
    const engine::Size size = panel->getContentSize();

    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(getPresentText(), TEXT_SIZE);
    label->enableAutostretchToWidth(size.width * 0.9f);
    label->setPosition(size.width / 2, size.height * 0.7f);
    label->setTextColor(engine::Color4B::BLACK);
    panel->addChild(label);

    if (auto* ok = engine::ui::Button::create(OK_BUTTON, OK_BUTTON, OK_BUTTON, engine::ui::TextureResType::PLIST)) {
        ok->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
        ok->setPosition(engine::Vec2(size.width / 2, size.height * 0.1f));
        ok->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { pushCloseButton(sender, type); });
        panel->addChild(ok);
    }
}

// The present is handed over on this tap only; the disabled button takes no second one.
void InvestRiceDialog::pushCloseButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) button->setEnabled(false);
    // Removal from the parent can drop the last reference to the dialog, so this one keeps it
    // alive until the handler returns.
    engine::RefGuard keepAlive(this);
    MainGameModel* model = GameDirector::getInstance().get_main_game_model();
    if (invoker == 0) {
        if (rice_type == 0) {
            model->addRice();
        } else {
            model->insentiveSnsShareComplete();
        }
    } else if (invoker == 1) {
        // The rice type is not looked at here: a watched video takes this path with type 0 as well
        // as 1. An invoker other than 0 or 1 gives nothing and the dialog just closes.
        model->watchVideoAdsComplete();
    }
    close();
}

void InvestRiceDialog::close() {
    // The check makes a repeated call harmless, for instance when the dialog was already removed
    // while the model handled the present.
    if (getParent()) removeFromParentAndCleanup(true);
}
