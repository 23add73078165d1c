#pragma once
// The marketing service, reached through the host activity (skipped when the host lacks it).
#include <string>

class GrowthBeatManager {
public:
    GrowthBeatManager() = delete;

    static void sendUserId(int id);
    static void sendLoginCnt(int count);
    static void sendEventId(const std::string& eventId);
};
