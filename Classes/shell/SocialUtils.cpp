/*
 * Forwards posts, scores and links to static methods of the host activity, and records in three
 * user-default keys how far a share reward has come. The post functions differ only in the method
 * name they give to post(), which passes the picture through correctingFileLocation() first.
 * canGivingIncentivePermit() reads the saved type and the jump flag, givingIncentivePermit() sets
 * the permit that canGivingIncentive() reads, and initSnsIncentiveUserDefault() clears all three
 * keys.
 */
#include "SocialUtils.h"

#include "FileUtils.h"
#include "HostActivity.h"
#include "engine/FileUtils.h"
#include "engine/NativeBridge.h"
#include "engine/UserDefault.h"

namespace Qel {
namespace {

void post(const char* method, const std::string& message, const std::string& imagePath) {
    engine::NativeBridge::callStaticVoidMethod(HostActivity::CLASS_NAME, method, HostActivity::SIG_STRING_STRING,
                                               message, SocialUtils::correctingFileLocation(imagePath));
}

engine::UserDefault* defaults() { return engine::UserDefault::getInstance(); }

}  // namespace

void SocialUtils::postFacebook(const std::string& message, const std::string& imagePath) {
    post("postFacebook", message, imagePath);
}
void SocialUtils::postTwitter(const std::string& message, const std::string& imagePath) {
    post("postTwitter", message, imagePath);
}
void SocialUtils::postLine(const std::string& message, const std::string& imagePath) {
    post("postLine", message, imagePath);
}
void SocialUtils::postInstagram(const std::string& message, const std::string& imagePath) {
    post("postInstagram", message, imagePath);
}

std::string SocialUtils::correctingFileLocation(const std::string& path) {
    const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
    // A path that contains the writable directory goes through unchanged. All other pictures get
    // the same target name, so the file there belongs to one share at a time.
    if (path.find(writable) != std::string::npos) return path;
    const std::string corrected = writable + SNS_CORRECT_FILENAME;
    return Qel::FileUtils::moveFile(path, corrected) ? corrected : path;
}

void SocialUtils::openRanking() {
    engine::NativeBridge::callStaticVoidMethod(HostActivity::CLASS_NAME, "openGooglePlayGame", HostActivity::SIG_VOID);
}

void SocialUtils::postCountPreyMeat(int64_t count) {
    // The unsigned steps cut off the upper half without an out-of-range signed conversion at that
    // point: 4294967301 is sent as 5.
    const auto score = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(count)));
    engine::NativeBridge::callStaticVoidMethod(HostActivity::CLASS_NAME, "sendScoreToLeaderBoard",
                                               HostActivity::SIG_STRING_INT, std::string(GAME_LEADERBOARD_ID), score);
}

void SocialUtils::openUrl(const std::string& url) {
    engine::NativeBridge::callStaticVoidMethod(HostActivity::CLASS_NAME, "launchBrowser", HostActivity::SIG_STRING, url);
}

void SocialUtils::initSnsIncentiveUserDefault() {
    defaults()->setIntegerForKey(UD_SNS_INCENTIVE_TYPE.c_str(), INCENTIVE_TYPE_NONE);
    defaults()->setBoolForKey(UD_SNS_INCENTIVE_JUMP_SNS.c_str(), false);
    defaults()->setBoolForKey(UD_SNS_INCENTIVE_PERMIT.c_str(), false);
    defaults()->flush();
}

void SocialUtils::saveIncentiveType(int type) {
    // Cleared together with the new type, so that a jump made for an earlier share cannot count
    // for this one.
    defaults()->setBoolForKey(UD_SNS_INCENTIVE_JUMP_SNS.c_str(), false);
    defaults()->setIntegerForKey(UD_SNS_INCENTIVE_TYPE.c_str(), type);
    defaults()->flush();
}

void SocialUtils::saveIncentiveJumpSns() {
    defaults()->setBoolForKey(UD_SNS_INCENTIVE_JUMP_SNS.c_str(), true);
    defaults()->flush();
}

bool SocialUtils::canGivingIncentivePermit() {
    const int type = getIncentiveType();
    // Both steps are needed: a jump with INCENTIVE_TYPE_NONE or an unknown type saved gives false.
    // This only asks; the permit is written by givingIncentivePermit().
    return defaults()->getBoolForKey(UD_SNS_INCENTIVE_JUMP_SNS.c_str()) &&
           (type == INCENTIVE_TYPE_RICE || type == INCENTIVE_TYPE_AMAZING_RICE);
}

void SocialUtils::givingIncentivePermit() {
    defaults()->setBoolForKey(UD_SNS_INCENTIVE_PERMIT.c_str(), true);
    defaults()->flush();
}

bool SocialUtils::canGivingIncentive() { return defaults()->getBoolForKey(UD_SNS_INCENTIVE_PERMIT.c_str()); }

int SocialUtils::getIncentiveType() { return defaults()->getIntegerForKey(UD_SNS_INCENTIVE_TYPE.c_str()); }

}  // namespace Qel
