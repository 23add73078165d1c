/*
 * Registers a handler on the native bridge for each host method and plays out the platform's
 * reaction. Handlers run on the caller's thread; those that owe the game an answer post a job to
 * _thread, which calls the entry point later. A share goes one step further: its job queues a
 * function on the engine's main thread for the trip to the background and back. Handlers and jobs
 * capture the host by raw pointer, so teardown has to unregister the methods and stop the thread
 * before the other members go.
 */
#include "host/DesktopHost.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NativeBridge.h"
#include "engine/Scheduler.h"

#ifndef GAME_APP_VERSION
// Used when the build defines no version of its own.
#define GAME_APP_VERSION "0.0.0"
#endif

namespace host {

namespace {

constexpr const char* SIG_VOID = "()V";
constexpr const char* SIG_STRING = "(Ljava/lang/String;)V";
constexpr const char* SIG_STRING_STRING = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* SIG_STRING_INT = "(Ljava/lang/String;I)V";
constexpr const char* SIG_INT = "(I)V";
constexpr const char* SIG_RETURNS_STRING = "()Ljava/lang/String;";

// A missing argument reads as empty text, so handlers need not check how many they were given.
std::string text(const engine::ValueVector& args, size_t i) { return i < args.size() ? args[i].asString() : ""; }

// Searching backwards from position 0 can match only at the start, so this is a prefix test.
bool isWebPage(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// The first executable `program` in the PATH-style list `path`; "" when there is none.
std::string findProgram(const std::string& path, const std::string& program) {
    size_t start = 0;
    // For "/a:/b" the entries start at 0 and 3; the next start, 6, is past the size of 5 and ends
    // the loop. Empty entries are skipped, so they don't stand for the current directory.
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string dir = path.substr(start, end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + (dir.back() == '/' ? "" : "/") + program;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return "";
}

}  // namespace

// Declared at global scope to name the C library's variable; openPage() hands it on so that the
// browser inherits the game's environment.
extern "C" char** environ;

std::string HostOptions::appVersion() { return GAME_APP_VERSION; }

std::string HostOptions::searchPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "";
}

std::string DesktopHost::shareNotice(const std::string& network) {
    return network + "にシェアしました\n（デスクトップでの模擬）";
}

std::string DesktopHost::pageNotice(const std::string& url) { return "ブラウザで開けませんでした\n" + url; }

DesktopHost::DesktopHost(HostPlatform& platform, EntryPoints& entryPoints, HostOptions options)
    : _platform(platform), _entry(entryPoints), _options(std::move(options)) {
    auto* bridge = engine::NativeBridge::getInstance();
    // Recording the same three strings that are registered lets the destructor unregister exactly
    // these methods.
    auto add = [&](const char* name, const char* signature, std::function<engine::Value(const engine::ValueVector&)> fn) {
        _methods.push_back({ACTIVITY_CLASS, name, signature});
        bridge->registerMethod(ACTIVITY_CLASS, name, signature, std::move(fn));
    };
    auto logOnly = [&](const char* name, const char* signature) {
        // Only the pointer is captured, so name must outlive the registration; the callers pass
        // string literals.
        add(name, signature, [name](const engine::ValueVector& args) {
            std::string shown;
            for (const engine::Value& arg : args) shown += (shown.empty() ? "" : ", ") + arg.asString();
            engine::log("host: %s(%s)", name, shown.c_str());
            return engine::Value();
        });
    };

    struct Network {
        const char* method;
        const char* shown;
    };
    for (const Network network : {Network{"postFacebook", "Facebook"}, Network{"postTwitter", "Twitter"},
                                  Network{"postLine", "LINE"}, Network{"postInstagram", "Instagram"}}) {
        add(network.method, SIG_STRING_STRING, [this, network](const engine::ValueVector& args) {
            engine::log("host: %s message \"%s\" picture %s; the app opens", network.method, text(args, 0).c_str(),
                        text(args, 1).c_str());
            notice(shareNotice(network.shown));
            visitSocialApp(network.shown);
            return engine::Value();
        });
    }
    add("saveImage", SIG_STRING, [this](const engine::ValueVector& args) {
        engine::log("host: saveImage(%s)", text(args, 0).c_str());
        notice(SAVE_IMAGE_NOTICE);
        return engine::Value();
    });
    add("openGooglePlayGame", SIG_VOID, [this](const engine::ValueVector&) {
        engine::log("host: openGooglePlayGame()");
        notice(RANKING_NOTICE);
        return engine::Value();
    });
    logOnly("sendScoreToLeaderBoard", SIG_STRING_INT);
    add("launchBrowser", SIG_STRING, [this](const engine::ValueVector& args) {
        openPage(text(args, 0));
        return engine::Value();
    });
    add("playVideoAds", SIG_VOID, [this](const engine::ValueVector&) {
        if (_options.videoFails) {
            engine::log("host: playVideoAds: no video to show");
            answer(_options.answerDelay, &EntryPoints::videoAdsFailed);
        } else {
            engine::log("host: playVideoAds: a video of %lld ms", static_cast<long long>(_options.videoLength.count()));
            notice(VIDEO_NOTICE);
            answer(_options.answerDelay, &EntryPoints::videoAdsStarted);
            // Both delays count from this call, not from the start report. With the defaults they
            // are 0 and 2000 ms, so started comes first. If the two are equal, posting order
            // decides, which is why started is posted first.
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
        notice(CLIPBOARD_NOTICE);
        return engine::Value();
    });
    add("requestPurchasing_Java", SIG_STRING, [this](const engine::ValueVector& args) {
        const std::string sku = text(args, 0);
        engine::log("host: requestPurchasing_Java %s: the store confirms", sku.c_str());
        // The job runs on the host's thread after this handler has returned, hence the copy of
        // sku. Showing the notice from there relies on showNotice() being thread-safe.
        _thread.post(_options.purchaseTime, [this, sku] {
            notice(PURCHASE_NOTICE);
            _entry.onSuccess(sku.c_str());
        });
        return engine::Value();
    });
    add("addQuitDialog", SIG_VOID, [this](const engine::ValueVector&) {
        // This blocks the calling thread until the player answers. The result is still reported
        // through the host's thread, so the entry point isn't called from inside the bridge call.
        const bool quit = _platform.askQuit();
        engine::log("host: addQuitDialog: %s", quit ? "quit" : "cancel");
        answer(_options.answerDelay, quit ? &EntryPoints::quitApplication : &EntryPoints::cancelQuitApplication);
        return engine::Value();
    });
    logOnly("GBMsendUserId", SIG_INT);
    logOnly("GBMsendLoginCnt", SIG_INT);
    logOnly("GBMsendEventId", SIG_STRING);
}

// Unregistering comes first, so no new call can post a job. After this body _thread is destroyed
// before the other members, being declared last, so a job still running finds _entry, _options and
// _self alive. Once _self is gone, functions left in the scheduler's queue do nothing.
DesktopHost::~DesktopHost() {
    auto* bridge = engine::NativeBridge::getInstance();
    for (const MethodId& method : _methods) bridge->unregisterMethod(method.className, method.name, method.signature);
    reapBrowsers();  // one still open outlives the game
}

void DesktopHost::notice(const std::string& text) {
    std::string oneLine = text;
    for (char& c : oneLine)
        if (c == '\n') c = ' ';
    engine::log("host: notice \"%s\"", oneLine.c_str());
    _platform.showNotice(text);
}

void DesktopHost::openPage(const std::string& url) {
    reapBrowsers();
    if (!isWebPage(url)) {
        engine::log("host: launchBrowser %s (a store page: simulated)", url.c_str());
        notice(REVIEW_NOTICE);
        return;
    }
    const std::string browser = findProgram(_options.browserPath, BROWSER);
    if (browser.empty()) {
        engine::log("host: launchBrowser %s (no %s found: open it yourself)", url.c_str(), BROWSER);
        notice(pageNotice(url));
        return;
    }
    // No shell: the address is the program's one argument, whatever it holds.
    std::string program = browser, address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, browser.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        engine::log("host: launchBrowser %s (%s cannot start: %s)", url.c_str(), browser.c_str(), std::strerror(error));
        notice(pageNotice(url));
        return;
    }
    // Kept so that reapBrowsers() can collect the exit status; until then an ended child stays in
    // the process table.
    _browsers.push_back(pid);
    engine::log("host: launchBrowser %s (opened with %s)", url.c_str(), browser.c_str());
}

// WNOHANG makes waitpid() return 0 at once for a browser still running, which stays listed for the
// next call. An ended one returns its own id and is dropped, as is one the system no longer knows
// as a child (ECHILD).
void DesktopHost::reapBrowsers() {
    for (auto it = _browsers.begin(); it != _browsers.end();) {
        int status = 0;
        const pid_t done = waitpid(*it, &status, WNOHANG);
        if (done == *it || (done < 0 && errno == ECHILD)) {
            it = _browsers.erase(it);
        } else {
            ++it;
        }
    }
}

void DesktopHost::visitSocialApp(const std::string& network) {
    // The scheduler's function may run after the host is destroyed, so it carries this weak
    // pointer instead of the raw one. The outer job can use the raw pointer because it runs on the
    // host's own thread.
    std::weak_ptr<DesktopHost*> self = _self;
    _thread.post(_options.answerDelay, [this, self, network] {
        _entry.saveIncentiveJumpSns();
        // The player comes back from the app: queued behind the report, so the game has it
        // by then, as on a phone. Run on the main thread, where the host also goes.
        engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([self, network] {
            // The destructor runs on this same thread, so a host found here can't be destroyed
            // midway through the trip.
            const std::shared_ptr<DesktopHost*> host = self.lock();
            if (!host) return;
            engine::log("host: back from %s: the game went to the background and came back", network.c_str());
            (*host)->_platform.visitAnotherApp();
        });
    });
}

// For entry points without arguments; onSuccess() takes the product and so is posted separately.
void DesktopHost::answer(std::chrono::milliseconds delay, void (EntryPoints::*entry)()) {
    _thread.post(delay, [this, entry] { (_entry.*entry)(); });
}

}  // namespace host
