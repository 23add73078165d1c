/*
 * Registers a handler on the engine's native bridge for each host method and simulates the
 * platform's replies. A handler runs on the caller's thread, logs or acts, and returns at once,
 * except that the quit question waits for its answer. Replies are posted to the HostThread, which
 * later calls the matching entry point. The handlers and posted jobs hold `this`, so the
 * destructor has to unregister the methods and stop the thread before the object is gone.
 */
#include "host/DesktopHost.h"

#include <functional>
#include <utility>

#include "engine/Log.h"
#include "engine/NativeBridge.h"

#ifndef GAME_APP_VERSION
// Used only when the build does not define the version itself.
#define GAME_APP_VERSION "0.0.0"
#endif

namespace host {

namespace {

// JNI type signatures: arguments in parentheses, then the return type, V for void. They are passed
// along with class and name both when registering and when unregistering.
constexpr const char* SIG_VOID = "()V";
constexpr const char* SIG_STRING = "(Ljava/lang/String;)V";
constexpr const char* SIG_STRING_STRING = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* SIG_STRING_INT = "(Ljava/lang/String;I)V";
constexpr const char* SIG_INT = "(I)V";
constexpr const char* SIG_RETURNS_STRING = "()Ljava/lang/String;";

// A missing argument reads as an empty string, so handlers need not check how many they were
// given.
std::string text(const engine::ValueVector& args, size_t i) { return i < args.size() ? args[i].asString() : ""; }

}  // namespace

std::string HostOptions::appVersion() { return GAME_APP_VERSION; }

DesktopHost::DesktopHost(HostPlatform& platform, EntryPoints& entryPoints, HostOptions options)
    : _platform(platform), _entry(entryPoints), _options(std::move(options)) {
    auto* bridge = engine::NativeBridge::getInstance();
    // Records each method as it registers it, so the destructor removes exactly this set. The
    // helpers capture locals by reference and may only be used inside the constructor; the
    // handlers passed to them outlive it and must capture by value.
    auto add = [&](const char* name, const char* signature, std::function<engine::Value(const engine::ValueVector&)> fn) {
        _methods.push_back({ACTIVITY_CLASS, name, signature});
        bridge->registerMethod(ACTIVITY_CLASS, name, signature, std::move(fn));
    };
    auto logOnly = [&](const char* name, const char* signature) {
        // `name` is copied as a pointer, which is enough because callers pass string literals.
        add(name, signature, [name](const engine::ValueVector& args) {
            std::string shown;
            for (const engine::Value& arg : args) shown += (shown.empty() ? "" : ", ") + arg.asString();
            engine::log("host: %s(%s)", name, shown.c_str());
            return engine::Value();
        });
    };

    for (const char* network : {"postFacebook", "postTwitter", "postLine", "postInstagram"}) {
        add(network, SIG_STRING_STRING, [this, network](const engine::ValueVector& args) {
            engine::log("host: %s message \"%s\" picture %s; the app opens", network, text(args, 0).c_str(),
                        text(args, 1).c_str());
            answer(_options.answerDelay, &EntryPoints::saveIncentiveJumpSns);
            return engine::Value();
        });
    }
    logOnly("saveImage", SIG_STRING);
    logOnly("openGooglePlayGame", SIG_VOID);
    logOnly("sendScoreToLeaderBoard", SIG_STRING_INT);
    add("launchBrowser", SIG_STRING, [](const engine::ValueVector& args) {
        engine::log("host: launchBrowser %s (no browser here)", text(args, 0).c_str());
        return engine::Value();
    });
    add("playVideoAds", SIG_VOID, [this](const engine::ValueVector&) {
        if (_options.videoFails) {
            engine::log("host: playVideoAds: no video to show");
            answer(_options.answerDelay, &EntryPoints::videoAdsFailed);
        } else {
            engine::log("host: playVideoAds: a video of %lld ms", static_cast<long long>(_options.videoLength.count()));
            // Both delays count from this call: by default started is due at once and finished
            // after 2000 ms. Started comes first as long as answerDelay does not exceed
            // videoLength.
            answer(_options.answerDelay, &EntryPoints::videoAdsStarted);
            answer(_options.videoLength, &EntryPoints::videoAdsFinished);
        }
        return engine::Value();
    });
    logOnly("showBannerAds", SIG_VOID);
    logOnly("enableBannerAds", SIG_VOID);
    logOnly("disableBannerAds", SIG_VOID);
    add("getAppVersion", SIG_RETURNS_STRING,
        [this](const engine::ValueVector&) { return engine::Value(_options.version); });
    add("copyToClipboard", SIG_STRING, [this](const engine::ValueVector& args) {
        engine::log("host: copyToClipboard");
        _platform.setClipboardText(text(args, 0));
        return engine::Value();
    });
    add("requestPurchasing_Java", SIG_STRING, [this](const engine::ValueVector& args) {
        const std::string sku = text(args, 0);
        engine::log("host: requestPurchasing_Java %s: the store confirms", sku.c_str());
        // Posted directly because answer() takes entry points without arguments. The job owns a
        // copy of the product id, as `args` belongs to a call that has returned by then.
        _thread.post(_options.purchaseTime, [this, sku] { _entry.onSuccess(sku.c_str()); });
        return engine::Value();
    });
    add("addQuitDialog", SIG_VOID, [this](const engine::ValueVector&) {
        // Blocks the calling thread until the player decides; the decision itself still travels
        // through the host thread like other replies.
        const bool quit = _platform.askQuit();
        engine::log("host: addQuitDialog: %s", quit ? "quit" : "cancel");
        answer(_options.answerDelay, quit ? &EntryPoints::quitApplication : &EntryPoints::cancelQuitApplication);
        return engine::Value();
    });
    logOnly("GBMsendUserId", SIG_INT);
    logOnly("GBMsendLoginCnt", SIG_INT);
    logOnly("GBMsendEventId", SIG_STRING);
}

// Unregistering first stops new calls from posting jobs. Then the members go in reverse order of
// declaration, so _thread stops and drops its pending jobs while _entry and _options, which the
// jobs and handlers use, still exist.
DesktopHost::~DesktopHost() {
    auto* bridge = engine::NativeBridge::getInstance();
    for (const MethodId& method : _methods) bridge->unregisterMethod(method.className, method.name, method.signature);
}

// Returns immediately; the entry point is called on the host thread once the delay has passed.
void DesktopHost::answer(std::chrono::milliseconds delay, void (EntryPoints::*entry)()) {
    _thread.post(delay, [this, entry] { (_entry.*entry)(); });
}

}  // namespace host
