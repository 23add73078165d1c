#pragma once
// The overlay laid over whatever screen shows when the application returns to the
// foreground: it blocks the screen, asks the server for the time again, and on success
// restarts the clock, lets the home screen make up the time spent away and removes itself.
// A failure shows the reply's message with a retry button.
//
// An overlay that goes before its correction succeeded (its scene was replaced) has a new
// one laid on the screen that follows, so the time is always asked again.
#include "ZOrderManager.h"
#include "engine/Layer.h"

namespace engine {
class EventListenerCustom;
}

class TimeCorrectionLayer : public engine::LayerColor {
public:
    static constexpr int WAITING_LAYER_TAG = 0;
    static constexpr double RETRY_MINIMUM_SECONDS = 1.0;

    static TimeCorrectionLayer* create();

    bool init() override;
    void onExitTransitionDidStart() override;

    void succedCorrectTimer();
    void failedCorrectTimer();

protected:
    TimeCorrectionLayer() = default;
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);
    ~TimeCorrectionLayer() override;

private:
    void addWaitingLayer(double minimumSeconds);
    void removeListeners();

    ZOrderManager z_order;
    engine::EventListenerCustom* success_listener = nullptr;  // retained while kept
    engine::EventListenerCustom* fail_listener = nullptr;
    bool finished = false;
};
