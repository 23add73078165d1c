/*
 * Forwards the user id, the login count and event ids to static methods of the host activity,
 * found by name; each signature must fit the one argument passed, an int or a string.
 */
#include "GrowthBeatManager.h"

#include "HostActivity.h"
#include "engine/NativeBridge.h"

using Qel::HostActivity::CLASS_NAME;

void GrowthBeatManager::sendUserId(int id) {
    engine::NativeBridge::callStaticVoidMethod(CLASS_NAME, "GBMsendUserId", Qel::HostActivity::SIG_INT, id);
}

void GrowthBeatManager::sendLoginCnt(int count) {
    engine::NativeBridge::callStaticVoidMethod(CLASS_NAME, "GBMsendLoginCnt", Qel::HostActivity::SIG_INT, count);
}

void GrowthBeatManager::sendEventId(const std::string& eventId) {
    engine::NativeBridge::callStaticVoidMethod(CLASS_NAME, "GBMsendEventId", Qel::HostActivity::SIG_STRING, eventId);
}
