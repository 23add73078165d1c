#pragma once
// The host activity for a desktop. It registers, on the engine's native-interface bridge,
// every static method the game calls on its host, and plays the platform's part:
//   - playVideoAds: the video reports started and, videoLength later, finished, with a notice
//     that it plays; with videoFails it reports failed instead (and never started, no notice);
//   - requestPurchasing_Java: the store reports success for the asked product after
//     purchaseTime;
//   - postFacebook, postTwitter, postLine, postInstagram: the social app reports itself opened,
//     then the game goes to the background and comes back (HostPlatform::visitAnotherApp, on
//     the main thread), as going to that app and returning would; a share reward is thus
//     permitted in the same session;
//   - addQuitDialog: the platform's quit question, then quit or cancel;
//   - launchBrowser: a web page (http, https) opens in the desktop's browser through xdg-open
//     when that is found on browserPath (started directly, the address its one argument);
//     without it (or when it cannot start) a notice gives the address, and the log too; any
//     other address (the store's review page) is simulated;
//   - the leaderboard score, the banner and the marketing calls are log lines;
//   - getAppVersion answers the version; copyToClipboard goes to the platform's clipboard.
// What a phone would show and a desktop only simulates (a video playing, a share or a picture
// saved, the leaderboard, the review page, the store's answer), and the copy to the clipboard,
// is told to the player in a short notice over the game (HostPlatform::showNotice) and logged.
// Every answer reaches the entry points from the host's own thread (the entry points hand
// their work to the engine's main thread themselves); answers without a duration of their
// own come after answerDelay. The methods themselves run on the caller's thread (the main
// thread). The host's methods are registered while it lives; pending answers are dropped
// when it goes.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/EntryPoints.h"
#include "host/HostPlatform.h"
#include "host/HostThread.h"

namespace host {

struct HostOptions {
    std::string version = appVersion();
    // Where launchBrowser looks for xdg-open, as in PATH ("": nowhere). Default: $PATH.
    std::string browserPath = searchPath();
    bool videoFails = false;
    std::chrono::milliseconds videoLength{2000};
    std::chrono::milliseconds purchaseTime{1000};
    std::chrono::milliseconds answerDelay{0};

    // The application's version as the build knows it.
    static std::string appVersion();
    static std::string searchPath();
};

class DesktopHost {
public:
    static constexpr const char* ACTIVITY_CLASS = "jp/qel/grillgirl/AppActivity";
    static constexpr const char* BROWSER = "xdg-open";

    // The notices. A share names its network ("Twitter" ...); a page no browser opened gives
    // its address.
    static std::string shareNotice(const std::string& network);
    static std::string pageNotice(const std::string& url);
    static constexpr const char* SAVE_IMAGE_NOTICE = "写真を保存しました\n（デスクトップでの模擬）";
    static constexpr const char* RANKING_NOTICE = "ランキングを開きました\n（デスクトップでの模擬）";
    static constexpr const char* CLIPBOARD_NOTICE = "クリップボードにコピーしました";
    static constexpr const char* REVIEW_NOTICE = "ストアのレビューページを開きました\n（デスクトップでの模擬）";
    static constexpr const char* PURCHASE_NOTICE = "購入が完了しました\n（デスクトップでの模擬）";
    static constexpr const char* VIDEO_NOTICE = "動画広告を再生中\n（デスクトップでの模擬）";

    struct MethodId {
        std::string className, name, signature;
    };

    DesktopHost(HostPlatform& platform, EntryPoints& entryPoints, HostOptions options = HostOptions());
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Every method the host registers.
    const std::vector<MethodId>& methods() const { return _methods; }
    // True when no answer is pending on the host's thread.
    bool idle() const { return _thread.idle(); }

private:
    void answer(std::chrono::milliseconds delay, void (EntryPoints::*entry)());
    void visitSocialApp(const std::string& network);
    void notice(const std::string& text);
    void openPage(const std::string& url);
    void reapBrowsers();

    HostPlatform& _platform;
    EntryPoints& _entry;
    HostOptions _options;
    std::vector<MethodId> _methods;
    std::vector<int> _browsers;  // started and not yet reaped (process ids)
    // What the main thread's queue holds of the host: gone with it (both on the main thread).
    std::shared_ptr<DesktopHost*> _self = std::make_shared<DesktopHost*>(this);
    HostThread _thread;
};

}  // namespace host
