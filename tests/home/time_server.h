#pragma once
// The game server's time request on a loopback port, answered with the time the caller sets;
// the game's server address points at it while the object lives.
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

#include "LoopbackHttp.h"

#include "EntityManager.h"
#include "Harness.h"
#include "TimeManager.h"
#include "UrlParam.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace home_tests {

class TimeServer {
public:
    TimeServer() {
        _server.Post("/api/get_date.php", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(_mutex);
            response.set_content(_body, "text/plain");
        });
        _port = testing_support::listenOnLoopback(_server, _thread);
        const std::string base = "http://127.0.0.1:" + std::to_string(_port) + "/";
        setenv("GAME_SERVER_BASE", base.c_str(), 1);
        UrlParam::reload();
    }
    ~TimeServer() {
        _server.stop();
        _thread.join();
        unsetenv("GAME_SERVER_BASE");
        UrlParam::reload();
    }
    void answer(int64_t serverTime) {
        std::lock_guard<std::mutex> lock(_mutex);
        _body = std::to_string(serverTime);
    }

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
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    std::string _body = "0";
};

}  // namespace home_tests
