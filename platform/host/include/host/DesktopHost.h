#pragma once
// The host activity for a desktop. It registers, on the engine's native-interface bridge,
// every static method the game calls on its host, and plays the platform's part:
//   - playVideoAds: the video reports started and, videoLength later, finished; with
//     videoFails it reports failed instead (and never started);
//   - requestPurchasing_Java: the store reports success for the asked product after
//     purchaseTime;
//   - postFacebook, postTwitter, postLine, postInstagram: the social app reports itself opened;
//   - addQuitDialog: the platform's quit question, then quit or cancel;
//   - launchBrowser opens nothing and logs the address; saveImage, the leaderboard, the banner
//     and the marketing calls are log lines;
//   - getAppVersion answers the version; copyToClipboard goes to the platform's clipboard.
// Every answer reaches the entry points from the host's own thread (the entry points hand
// their work to the engine's main thread themselves); answers without a duration of their
// own come after answerDelay. The methods themselves run on the caller's thread (the main
// thread). The host's methods are registered while it lives; pending answers are dropped
// when it goes.
#include <chrono>
#include <string>
#include <vector>

#include "host/EntryPoints.h"
#include "host/HostPlatform.h"
#include "host/HostThread.h"

namespace host {

struct HostOptions {
    std::string version = appVersion();
    bool videoFails = false;
    std::chrono::milliseconds videoLength{2000};
    std::chrono::milliseconds purchaseTime{1000};
    std::chrono::milliseconds answerDelay{0};

    // The application's version as the build knows it.
    static std::string appVersion();
};

class DesktopHost {
public:
    static constexpr const char* ACTIVITY_CLASS = "jp/qel/grillgirl/AppActivity";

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

    HostPlatform& _platform;
    EntryPoints& _entry;
    HostOptions _options;
    std::vector<MethodId> _methods;
    HostThread _thread;
};

}  // namespace host
