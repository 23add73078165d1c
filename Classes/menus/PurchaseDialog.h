#pragma once
// The points purchase: the four point products with their names and store prices. A tap
// starts the store purchase through the host; the store's answer comes back to this dialog,
// the store delegate while it exists. The cancel button stays usable while a purchase is
// pending.
#include <string>

#include "InappPurchaseDelegate.h"
#include "SimpleDialogLayer.h"
#include "engine/Button.h"

class PurchaseDialog : public SimpleDialogLayer, public Qel::InappPurchaseDelegate {
public:
    // Sent when points were credited (by this dialog, by a late store success and by
    // marketing rewards), so that the shown points are redrawn.
    inline static const std::string NOTICE_PURCHASE_SUCCESS = "notice_purchase_success";

    static constexpr int TAG_TITLE = 0;
    static constexpr int TAG_CANCEL = 1;
    static constexpr int TAG_PURCHASE_BASE = 100;  // + 1 .. 4, in product order
    static constexpr int PRODUCT_COUNT = 4;
    // The buttons come back this long after a success.
    static constexpr float ENABLE_DELAY = 0.1f;

    static PurchaseDialog* create();
    ~PurchaseDialog() override;

    bool init() override;
    void addUI() override;
    void addPurchaseButtons();
    void addPurchaseButton(int n, const std::string& productKey);
    engine::Vec2 getButtonPosition(int n);
    void disablePurchaseButtons();
    void enablePurchaseButtons();

    // Credits the product and tells the screens at once; the buttons come back a moment
    // later.
    void onSuccess(const std::string& productKey) override;
    void onCancel() override;
    void onPurchaseComplete() override {}

    void onExit() override;

protected:
    PurchaseDialog() : SimpleDialogLayer(3) {}

private:
    void pushCancelButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pushPurchaseButton(const std::string& productKey, engine::ui::Widget::TouchEventType type);
    void setPurchaseButtonsEnabled(bool enabled);
    // Only while this dialog is the registered one: a newer dialog keeps its registration.
    void unregisterDelegate();
};
