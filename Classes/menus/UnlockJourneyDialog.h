#pragma once
// The unlock dialog of a journey: its name and price, an unlock and a cancel button.
#include "Challenge.h"
#include "SimpleDialogLayer.h"
#include "ZOrderManager.h"

namespace engine {
class EventCustom;
}

class UnlockJourneyDialog : public SimpleDialogLayer {
public:
    static UnlockJourneyDialog* create(const Challenge& challenge);
    bool init() override;
    void addUI() override;
    virtual void close();
    void addUnlockButton();
    void addCancelButton();
    // Builds the panel again (after the points changed).
    void reflesh(engine::EventCustom* event);
    const Challenge& get_challenge() const { return challenge; }

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

protected:
    explicit UnlockJourneyDialog(const Challenge& challenge) : SimpleDialogLayer(2), challenge(challenge) {}

private:
    Challenge challenge;
    ZOrderManager z_order;
};
