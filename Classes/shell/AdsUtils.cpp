/*
 * Forwards advertisement requests to static methods of the host activity and turns the host's
 * three video reports into custom events. The requests return nothing, so listeners learn how a
 * video went from those events.
 */
#include "AdsUtils.h"

#include "HostActivity.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/NativeBridge.h"

namespace Qel {
namespace {

// The name has to match a static method of the host class; a misspelling is not caught when this
// code is compiled.
void callHost(const char* method) {
    engine::NativeBridge::callStaticVoidMethod(HostActivity::CLASS_NAME, method, HostActivity::SIG_VOID);
}

void dispatch(const std::string& eventName) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

}  // namespace

void AdsUtils::playVideoAds(VideoAdsNetwork) { callHost("playVideoAds"); }
void AdsUtils::showBannerAds() { callHost("showBannerAds"); }
void AdsUtils::enableBannerAds() { callHost("enableBannerAds"); }
void AdsUtils::disableBannerAds() { callHost("disableBannerAds"); }

void AdsUtils::videoAdsStarted() {
    engine::log("videoAdsStarted");
    dispatch(NOTICE_VIDEO_ADS_STARTED);
}

void AdsUtils::videoAdsFinished() {
    engine::log("videoAdsFinished");
    dispatch(NOTICE_VIDEO_ADS_FINISHED);
}

void AdsUtils::videoAdsFailed() {
    engine::log("videoAdsFailed");
    dispatch(NOTICE_VIDEO_ADS_FAILED);
}

}  // namespace Qel
