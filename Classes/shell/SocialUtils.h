#pragma once
// Social posts with a picture, the leaderboard and the browser through the host activity,
// and the share-reward flags kept in the user-default store. A share reward takes two steps:
// a share button is pressed (saveIncentiveType), then the host reports that the social
// application was opened (saveIncentiveJumpSns); only then may it be permitted.
#include <cstdint>
#include <string>

namespace Qel {

// The kind of share reward pending.
enum INCENTIVE_TYPE : int {
    INCENTIVE_TYPE_NONE = 0,
    INCENTIVE_TYPE_RICE = 1,
    INCENTIVE_TYPE_AMAZING_RICE = 2,
};

class SocialUtils {
public:
    SocialUtils() = delete;

    inline static const std::string UD_SNS_INCENTIVE_TYPE = "sns_incentive_type";
    inline static const std::string UD_SNS_INCENTIVE_JUMP_SNS = "sns_incentive_jump_sns";
    inline static const std::string UD_SNS_INCENTIVE_PERMIT = "sns_incentive_permit";
    // Where a picture to share is copied when it lies outside the writable directory.
    inline static const std::string SNS_CORRECT_FILENAME = "sns_share.png";

    static void postFacebook(const std::string& message, const std::string& imagePath);
    static void postTwitter(const std::string& message, const std::string& imagePath);
    static void postLine(const std::string& message, const std::string& imagePath);
    static void postInstagram(const std::string& message, const std::string& imagePath);

    // A path inside the writable directory for the picture (the given one when the copy fails).
    static std::string correctingFileLocation(const std::string& path);

    // Platform set-up hook at launch; nothing to do on this platform.
    static void loginRankingSystem() {}
    static void openRanking();
    // The leaderboard takes 32 bits: the count's low 32 bits are sent.
    static void postCountPreyMeat(int64_t count);
    static void openUrl(const std::string& url);

    // Share-reward flags (each change is flushed).
    static void initSnsIncentiveUserDefault();
    static void saveIncentiveType(int type);
    static void saveIncentiveJumpSns();
    static bool canGivingIncentivePermit();
    static void givingIncentivePermit();
    static bool canGivingIncentive();
    static int getIncentiveType();
};

}  // namespace Qel
