/*
 * Receives the host's calls, turns their raw texts into owned strings and runs the work on the
 * engine's main thread. A purchase is mapped from store id to product and goes either to the
 * registered delegate or straight to the player's points; the other calls pass to the utility
 * concerned. The delegate is looked up when the work runs, not when the host calls, because a
 * dialog may open or close in between.
 */
#include "NativeEntryPoints.h"

#include <functional>
#include <string>
#include <utility>

#include "AdsUtils.h"
#include "GrowthBeatSupportUtils.h"
#include "InappPurchaseDelegate.h"
#include "NativeButtonUtils.h"
#include "PurchaseUtils.h"
#include "SaveData.h"
#include "SocialUtils.h"
#include "StringUtils.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Value.h"

namespace NativeEntryPoints {
namespace {

// Building a std::string from a null pointer is undefined, hence the test. The copy also lets
// queued work outlive the host's buffer.
std::string text(const char* hostString) { return hostString ? std::string(hostString) : std::string(); }

// Work may run after the caller has returned, so it must own what it captures or refer only to
// things that live long enough.
void onMainThread(std::function<void()> work) {
    if (engine::isMainThread()) {
        work();
    } else {
        engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
    }
}

void purchaseSucceeded(const std::string& sku) {
    engine::log("call delegate onSuccess");
    engine::log("product_id : %s", sku.c_str());
    // An empty result means that no product matches, which includes an empty sku.
    const std::string product = Qel::PurchaseUtils::productIdToProduct(sku);
    if (product.empty()) {
        engine::log("[NativeEntryPoints::onSuccess()] error: no product for the store id \"%s\"", sku.c_str());
        // Nothing to credit; a waiting points dialog goes back to its idle state.
        if (auto* delegate = Qel::PurchaseUtils::getDelegate()) delegate->onCancel();
        return;
    }
    Qel::InappPurchaseDelegate* delegate = Qel::PurchaseUtils::getDelegate();
    if (!delegate) {
        // The points dialog was closed while the store worked: the purchase is paid, so the
        // points go to the player all the same.
        engine::log("no purchase delegate: %s credited directly", product.c_str());
        Qel::PurchaseUtils::creditVirtualMoney(Qel::PurchaseUtils::getVirtualMoney(product));
        // Returning here keeps the two ways of crediting apart, so one purchase is not counted
        // twice.
        return;
    }
    delegate->onSuccess(product);
    // The delegate may have gone in its own callback: ask again.
    if (auto* still = Qel::PurchaseUtils::getDelegate()) still->onPurchaseComplete();
}

void writeRewardInfo(const std::string& appId, const std::string& reward, const std::string& value,
                     const std::string& limit) {
    engine::log("call makeRewardInfoFile");
    // The log function ends the line itself.
    engine::log("appId=%s reward=%s value=%s limit=%s", Qel::StringUtils::escapeControls(appId).c_str(),
                Qel::StringUtils::escapeControls(reward).c_str(), Qel::StringUtils::escapeControls(value).c_str(),
                Qel::StringUtils::escapeControls(limit).c_str());
    auto* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + REWARD_INFO_FILENAME;
    // The old file is removed first so that a failed write does not leave the previous reward
    // looking like the new one.
    files->removeFile(path);
    engine::ValueMap info;
    // The file keeps the texts as received; control characters are escaped for the log alone.
    info["appId"] = engine::Value(appId);
    info["reward"] = engine::Value(reward);
    info["value"] = engine::Value(value);
    info["limit"] = engine::Value(limit);
    if (files->writeToFile(info, path)) {
        engine::log("%s written", REWARD_INFO_FILENAME);
    } else {
        engine::log("%s could not be written", REWARD_INFO_FILENAME);
    }
}

// The line is captured as a pointer, not copied, so it must outlive a queued call; the callers
// pass string literals, which do.
void relayVideoAds(const char* line, void (Qel::AdsUtils::*report)()) {
    onMainThread([line, report] {
        engine::log("%s", line);
        (Qel::AdsUtils::getInstance().*report)();
    });
}

}  // namespace

void saveIncentiveJumpSns() {
    onMainThread([] { Qel::SocialUtils::saveIncentiveJumpSns(); });
}

void onSuccess(const char* sku) {
    // The capture calls text() on the host's thread, before any hand-over, while the sku pointer
    // is still valid.
    onMainThread([sku = text(sku)] { purchaseSucceeded(sku); });
}

void onCancel() {
    onMainThread([] {
        engine::log("call delegate onCancel");
        // With no delegate registered, a cancelled purchase is only logged.
        if (auto* delegate = Qel::PurchaseUtils::getDelegate()) delegate->onCancel();
    });
}

void quitApplication() {
    onMainThread([] {
        engine::log("quit application");
        // The last frames may never run: the saves the file refused get their chance now.
        if (Qel::SaveData* save = Qel::SaveData::inUse()) save->writeKeptSaves();
        engine::Director::getInstance()->end();
    });
}

void cancelQuitApplication() {
    onMainThread([] {
        engine::log("cancel quit application");
        // Puts the key state back to armed. Left in the dialog state, further releases of the back
        // key would be ignored until a screen arms the key again.
        Qel::NativeButtonUtils::getInstance().removeGameExitDialog();
    });
}

void videoAdsStarted() { relayVideoAds("video ads started.", &Qel::AdsUtils::videoAdsStarted); }
void videoAdsFinished() { relayVideoAds("video ads finished.", &Qel::AdsUtils::videoAdsFinished); }
void videoAdsFailed() { relayVideoAds("video ads failed.", &Qel::AdsUtils::videoAdsFailed); }

void setPoint(const char* points) {
    // "120" credits 120, while "-5", "" and "2147483648" credit 0; the screens are told to redraw
    // in all four cases.
    onMainThread([points = text(points)] { GrowthBeatSupportUtils::addPoints(points); });
}

void makeRewardInfoFile(const char* appId, const char* reward, const char* value, const char* limit) {
    onMainThread([appId = text(appId), reward = text(reward), value = text(value), limit = text(limit)] {
        writeRewardInfo(appId, reward, value, limit);
    });
}

}  // namespace NativeEntryPoints
