#pragma once
// The unlock dialog of a meat-count step: what it grants and its price, an unlock and a cancel button.
#include "MeatNumber.h"
#include "SimpleDialogLayer.h"
#include "ZOrderManager.h"

namespace engine {
class EventCustom;
}

class UnlockMeatNumberDialog : public SimpleDialogLayer {
public:
    static UnlockMeatNumberDialog* create(const MeatNumber& meat_number);
    bool init() override;
    void addUI() override;
    virtual void close();
    void addUnlockButton();
    void addCancelButton();
    // Builds the panel again (after the points changed).
    void reflesh(engine::EventCustom* event);
    const MeatNumber& get_meat_number() const { return meat_number; }

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

protected:
    explicit UnlockMeatNumberDialog(const MeatNumber& meat_number) : SimpleDialogLayer(2), meat_number(meat_number) {}

private:
    MeatNumber meat_number;
    ZOrderManager z_order;
};
