#pragma once
// The blocking overlay shown while the game waits ("LOADING...", "CONNECTING...",
// "WAITING..."). It swallows every touch and lies above everything on its parent, dialogs
// included. With a minimum display time, end() lets it go only once that time has passed
// since start(); abort() removes it at once.
//
// Callers add the layer and then call start(). An end() that comes while the per-frame step
// is not running (start() was never called) removes the layer at once: there would be no
// step left to remove it later.
#include <cstdint>
#include <string>

#include "engine/Layer.h"

class UserWaitingLayer : public engine::LayerColor {
public:
    // 0 "LOADING...", 1 "CONNECTING...", 2 "WAITING..." (white, centred, on black at 128);
    // 3 no text, invisible; 4 "LOADING..." in brown at a quarter of the screen height,
    // invisible background; any other value an empty white text on black at 128.
    using WaitingType = int;

    static constexpr int LOCAL_Z_ORDER = 1000000;

    static UserWaitingLayer* create(WaitingType type);
    static UserWaitingLayer* create(WaitingType type, double minimumSeconds);

    bool init() override;
    void update(float dt) override;

    void start();
    void end();
    void abort();

    std::string getWaitingString();
    engine::Color4B getBackgroundColor();
    uint8_t getBackgroundOpacity();

protected:
    UserWaitingLayer(WaitingType type, double minimumSeconds) : minimum_time(minimumSeconds), waiting_type(type) {}

private:
    double minimum_time;
    double elapsed_time = 0;
    bool end_requested = false;
    WaitingType waiting_type;
    bool updating = false;
};
