#pragma once
// The game server's time request on a loopback port, answered with the time the caller sets;
// the game's server address points at it while the object lives.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "EntityManager.h"
#include "Harness.h"
#include "StubHttpServer.h"
#include "TimeManager.h"
#include "UrlParam.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace home_tests {

class TimeServer {
public:
    static constexpr const char* DATE = "/api/get_date.php";

    TimeServer() {
        answer(0);
        setenv("GAME_SERVER_BASE", _stub.base().c_str(), 1);
        UrlParam::reload();
    }
    ~TimeServer() {
        unsetenv("GAME_SERVER_BASE");
        UrlParam::reload();
    }
    void answer(int64_t serverTime) { _stub.answer(DATE, std::to_string(serverTime)); }

    // Sets the game clock (not started) to `serverTime` through its start-up request; its
    // lives follow the player's recovery time. False when no usable reply came.
    bool setGameClock(testing_support::Harness& harness, int64_t serverTime) {
        answer(serverTime);
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        int success = 0;
        int failure = 0;
        events->addCustomEventListener(TimeManager::NOTICE_INIT_TIMER_SUCCESS, [&](engine::EventCustom*) { ++success; });
        events->addCustomEventListener(TimeManager::NOTICE_INIT_TIMER_FAIL, [&](engine::EventCustom*) { ++failure; });
        EntityManager::getInstance().get_time_manager()->initTimer();
        harness.runUntil([&] { return success + failure > 0; });
        events->removeCustomEventListeners(TimeManager::NOTICE_INIT_TIMER_SUCCESS);
        events->removeCustomEventListeners(TimeManager::NOTICE_INIT_TIMER_FAIL);
        return success == 1 && failure == 0;
    }

private:
    testing_support::StubHttpServer _stub{DATE};
};

}  // namespace home_tests
