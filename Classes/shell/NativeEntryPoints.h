#pragma once
// The library's native entry points, which the host activity calls back. The host may call
// them from any thread: on the engine's main thread each acts at once (its events reach
// their listeners before it returns); from any other thread it copies its arguments, hands
// the same work to the main thread's next frame and returns. A null text counts as "".
namespace NativeEntryPoints {

// The social application was opened after a share.
void saveIncentiveJumpSns();

// Store results. A success is credited exactly once: by the registered delegate (the points
// dialog) when there is one, else here. A store id that matches no product credits nothing.
void onSuccess(const char* sku);
void onCancel();

// The host's quit dialog: accepted, declined.
void quitApplication();
void cancelQuitApplication();

// Video advertisement progress.
void videoAdsStarted();
void videoAdsFinished();
void videoAdsFailed();

// Points rewarded by the marketing service, as decimal text.
void setPoint(const char* points);
// Writes the reward information the marketing service hands over to "rewardInfo.svd".
void makeRewardInfoFile(const char* appId, const char* reward, const char* value, const char* limit);

inline constexpr const char* REWARD_INFO_FILENAME = "rewardInfo.svd";

}  // namespace NativeEntryPoints
