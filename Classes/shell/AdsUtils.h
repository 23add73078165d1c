#pragma once
// Video and banner advertisements through the host activity, and the video-advertisement
// events the host's entry points raise.
#include <string>

#include "Singleton.h"

namespace Qel {

class AdsUtils : public Singleton<AdsUtils> {
public:
    // Names an advertisement network; callers pass 0 and the value is not used.
    using VideoAdsNetwork = int;

    inline static const std::string NOTICE_VIDEO_ADS_STARTED = "notice_video_ads_started";
    inline static const std::string NOTICE_VIDEO_ADS_FINISHED = "notice_video_ads_finished";
    inline static const std::string NOTICE_VIDEO_ADS_FAILED = "notice_video_ads_failed";

    AdsUtils() = default;

    // Platform set-up hook at launch; nothing to do on this platform.
    void configureVideoAds() {}

    void playVideoAds(VideoAdsNetwork network);
    void showBannerAds();
    void enableBannerAds();
    void disableBannerAds();

    // Reached from the host's entry points.
    void videoAdsStarted();
    void videoAdsFinished();
    void videoAdsFailed();
};

}  // namespace Qel
