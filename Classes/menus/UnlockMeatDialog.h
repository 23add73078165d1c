#pragma once
// The dialog of a meat: its picture, stat icons, name and description, then its price with an
// unlock and a cancel button, or, once bought, how many the girl has eaten and a close button.
#include "Meat.h"
#include "SimpleDialogLayer.h"
#include "ZOrderManager.h"

namespace engine {
class EventCustom;
}

class UnlockMeatDialog : public SimpleDialogLayer {
public:
    static UnlockMeatDialog* create(const Meat& meat);
    bool init() override;
    void addUI() override;
    virtual void close();
    void addUnlockButton();
    void addCancelButton(float x);
    float getIconPositionPer(int count, int index) const;
    // Builds the panel again (after the points changed).
    void reflesh(engine::EventCustom* event);
    const Meat& get_meat() const { return meat; }

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

protected:
    explicit UnlockMeatDialog(const Meat& meat) : SimpleDialogLayer(3), meat(meat) {}

private:
    Meat meat;
    ZOrderManager z_order;
};
