/*
 * Builds the points shop on the panel, hands a tapped product to the store and takes the store's
 * answer back as the registered delegate. init registers the dialog; addUI places the title and
 * the cancel button first, because the purchase buttons are spread between them. A finished tap on
 * a product locks the four buttons before the store is called. onCancel unlocks them at once,
 * while onSuccess credits the points first and unlocks them after ENABLE_DELAY. The registration
 * is a single slot in PurchaseUtils, given up on cancel, on exit and in the destructor.
 */
#include "PurchaseDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "PurchaseUtils.h"
#include "UiUtils.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

// Holds addresses rather than copies, so the strings are read when the buttons are built and not
// during static initialisation. The order here is the order on the panel, from the top.
const std::string* const PRODUCTS[PurchaseDialog::PRODUCT_COUNT] = {
    &Qel::PurchaseUtils::PRODUCT_1500PT, &Qel::PurchaseUtils::PRODUCT_5000PT, &Qel::PurchaseUtils::PRODUCT_10000PT,
    &Qel::PurchaseUtils::PRODUCT_20000PT};

const std::string BUTTON_FILE = "button_point.png";
const std::string CANCEL_FILE = "button_pointcancel.png";

engine::ui::Button* imageButton(const std::string& frame) {
    return engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
}

}  // namespace

PurchaseDialog* PurchaseDialog::create() {
    return engine::initOrDelete(new (std::nothrow) PurchaseDialog());
}

// Covers a dialog that is destroyed without having been cancelled or taken off the screen, so that
// the slot does not keep a dangling pointer. Repeating the call is harmless, as it compares the
// slot with this dialog first.
PurchaseDialog::~PurchaseDialog() { unregisterDelegate(); }

bool PurchaseDialog::init() {
    if (!initWithColor(engine::Color4B::BLACK)) return false;
    // Registered only after the base has initialised, so a dialog that fails here never takes the
    // slot from another one.
    Qel::PurchaseUtils::setDelegate(this);
    return true;
}

void PurchaseDialog::addUI() {
    SimpleDialogLayer::addUI();
    const engine::Size size = panel->getContentSize();

    AutostretchLabel* title = Qel::UiUtils::createStandardLabel("ポイント購入", 40);
    title->enableAutostretchToWidth(size.width * 0.9f);
    title->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    title->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    title->setPosition(size.width / 2, size.height * 0.95f);
    title->setTextColor(engine::Color4B::BLACK);
    panel->addChild(title, 0, TAG_TITLE);

    auto* cancel = imageButton(CANCEL_FILE);
    cancel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    cancel->setPosition(engine::Vec2(size.width / 2, size.height * 0.05f));
    cancel->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { pushCancelButton(sender, type); });
    panel->addChild(cancel, 0, TAG_CANCEL);

    // Must come last: getButtonPosition finds the title and the cancel button by their tags.
    addPurchaseButtons();
}

void PurchaseDialog::addPurchaseButtons() {
    // n counts from 1 and the table from 0: n = 1 takes PRODUCTS[0] and gets tag 101, n = 4 takes
    // PRODUCTS[3] and gets tag 104.
    for (int n = 1; n <= PRODUCT_COUNT; ++n) addPurchaseButton(n, *PRODUCTS[n - 1]);
}

void PurchaseDialog::addPurchaseButton(int n, const std::string& productKey) {
    auto* button = imageButton(BUTTON_FILE);
    button->setPosition(getButtonPosition(n));
    const engine::Size size = button->getContentSize();

    AutostretchLabel* name = Qel::UiUtils::createStandardLabel(Qel::PurchaseUtils::getProductName(productKey), 32);
    name->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    name->setPosition(size.width * 0.35f, size.height / 2);
    name->setTextColor(engine::Color4B::BLACK);
    button->addChild(name);

    const std::string price = Qel::PurchaseUtils::getPriceString(productKey);
    // Without a price the button shows the name alone; it can still be tapped, and the tap checks
    // for a store id.
    if (!price.empty()) {
        AutostretchLabel* priceLabel = Qel::UiUtils::createStandardLabel(price, 32);
        priceLabel->setHorizontalAlignment(engine::TextHAlignment::CENTER);
        priceLabel->setPosition(size.width * 0.8f, size.height / 2);
        button->addChild(priceLabel);
    }

    // The key is captured by value because the listener runs long after this call has returned.
    button->addTouchEventListener([this, productKey](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        pushPurchaseButton(productKey, type);
    });
    panel->addChild(button, 0, TAG_PURCHASE_BASE + n);
}

// Divides the space between the cancel button's top edge and the title's bottom edge into fifths
// and puts the button centres on the four inner lines. With lower = 100 and upper = 600 a fifth is
// 100, so n = 1 stands at 500 and n = 4 at 200. A missing neighbour is replaced by the panel's own
// edge.
engine::Vec2 PurchaseDialog::getButtonPosition(int n) {
    const engine::Size size = panel->getContentSize();
    engine::Node* cancel = panel->getChildByTag(TAG_CANCEL);
    engine::Node* title = panel->getChildByTag(TAG_TITLE);
    // The cancel button is anchored at its bottom, so its height is added; the title is anchored
    // at its top, so its height is subtracted below.
    const float lower = cancel ? cancel->getPositionY() + cancel->getContentSize().height : 0.0f;
    const float upper = title ? title->getPositionY() - title->getContentSize().height : size.height;
    return engine::Vec2(size.width / 2, lower + (upper - lower) / 5 * static_cast<float>(5 - n));
}

void PurchaseDialog::disablePurchaseButtons() { setPurchaseButtonsEnabled(false); }

void PurchaseDialog::enablePurchaseButtons() { setPurchaseButtonsEnabled(true); }

void PurchaseDialog::setPurchaseButtonsEnabled(bool enabled) {
    for (int n = 1; n <= PRODUCT_COUNT; ++n) {
        // A tag with no widget behind it gives null and is skipped, so a partly built panel does
        // no harm.
        if (auto* button = dynamic_cast<engine::ui::Widget*>(panel->getChildByTag(TAG_PURCHASE_BASE + n))) {
            button->setEnabled(enabled);
        }
    }
}

void PurchaseDialog::onSuccess(const std::string& productKey) {
    // A listener of the event may take the dialog down with its screen.
    engine::RefGuard keepAlive(this);
    // The event goes at once: a dialog closed within the delay must not lose it.
    Qel::PurchaseUtils::creditVirtualMoney(Qel::PurchaseUtils::getVirtualMoney(productKey));
    if (!isRunning()) return;
    runAction(engine::Sequence::create(engine::DelayTime::create(ENABLE_DELAY),
                                       engine::CallFunc::create([this] { enablePurchaseButtons(); })));
}

void PurchaseDialog::onCancel() { enablePurchaseButtons(); }

void PurchaseDialog::onExit() {
    // Off the screen the dialog no longer takes store answers.
    unregisterDelegate();
    SimpleDialogLayer::onExit();
}

void PurchaseDialog::pushCancelButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    if (auto* button = dynamic_cast<engine::ui::Widget*>(sender)) button->setEnabled(false);
    // Done before the removal, which may destroy the dialog; no member is touched after it.
    unregisterDelegate();
    removeFromParentAndCleanup(true);
}

void PurchaseDialog::pushPurchaseButton(const std::string& productKey, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    // A product the store does not know would never answer: keep the buttons usable.
    if (Qel::PurchaseUtils::getProductId(productKey).empty()) {
        engine::log("[PurchaseDialog::pushPurchaseButton()] no store product id for %s", productKey.c_str());
        return;
    }
    // Locked before the call, so that an answer arriving inside the call can unlock the buttons
    // again; in the reverse order they would stay locked.
    disablePurchaseButtons();
    Qel::PurchaseUtils::callPurchaseApi(productKey);
}

void PurchaseDialog::unregisterDelegate() {
    if (Qel::PurchaseUtils::getDelegate() == this) Qel::PurchaseUtils::setDelegate(nullptr);
}
