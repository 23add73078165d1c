// The desktop host: it answers every host method the game calls, and its simulated platform
// reports back through the game's entry points from a thread of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>

#include "AdsUtils.h"
#include "DataDirLock.h"
#include "DatabaseUtils.h"
#include "GameApplication.h"
#include "GrowthBeatManager.h"
#include "Harness.h"
#include "ImageUtils.h"
#include "InappPurchaseDelegate.h"
#include "NativeButtonUtils.h"
#include "PurchaseUtils.h"
#include "SocialUtils.h"
#include "SystemUtils.h"
#include "UrlParam.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/NativeBridge.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/UserDefault.h"
#include "host/DesktopHost.h"
#include "host/SdlPlatform.h"
#include "TempDir.h"
#include "host_call_scan.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Harness;

// The game's entry points, each call noted with the thread it came from.
class RecordingEntryPoints : public host::EntryPoints {
public:
    // arg holds the product code for onSuccess and stays empty for the other entry points;
    // onMainThread is taken at the moment of the call, before the game has hopped to another
    // thread.
    struct Call {
        std::string name, arg;
        bool onMainThread = false;
    };

    void saveIncentiveJumpSns() override { note("saveIncentiveJumpSns", [this] { _game.saveIncentiveJumpSns(); }); }
    void onSuccess(const char* sku) override {
        note("onSuccess", [this, sku] { _game.onSuccess(sku); }, sku);
    }
    void onCancel() override { note("onCancel", [this] { _game.onCancel(); }); }
    void quitApplication() override { note("quitApplication", [this] { _game.quitApplication(); }); }
    void cancelQuitApplication() override { note("cancelQuitApplication", [this] { _game.cancelQuitApplication(); }); }
    void videoAdsStarted() override { note("videoAdsStarted", [this] { _game.videoAdsStarted(); }); }
    void videoAdsFinished() override { note("videoAdsFinished", [this] { _game.videoAdsFinished(); }); }
    void videoAdsFailed() override { note("videoAdsFailed", [this] { _game.videoAdsFailed(); }); }

    // Returns a copy made under the lock, because the host's thread may append a call while the
    // test reads. Callers can loop over the result without holding anything.
    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _calls;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Call& call : calls()) out.push_back(call.name);
        return out;
    }

private:
    // Notes the call first and forwards it after the lock is released, so the game's handler runs
    // without the mutex and may take its time or cause another call. A call can thus be visible in
    // calls() before the game has finished handling it, which is one reason settle() also waits
    // for the host to be idle.
    void note(const char* name, const std::function<void()>& forward, const char* arg = "") {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // A null argument is stored as an empty string, since a std::string cannot be built
            // from a null pointer.
            _calls.push_back({name, arg ? arg : "", engine::isMainThread()});
        }
        forward();
    }
    // The real entry points: the game reacts as it would in play, and the recorder merely listens
    // in.
    host::GameEntryPoints _game;
    mutable std::mutex _mutex;
    std::vector<Call> _calls;
};

// Custom events in the order they reached their listeners (on the main thread).
class EventLog {
public:
    // The listeners capture this, so the log must stay where it was built until its destructor
    // takes them out again. Build it before the action under test, or early events are missed.
    explicit EventLog(std::vector<std::string> names) : _names(std::move(names)) {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        for (const auto& name : _names)
            events->addCustomEventListener(name, [this, name](engine::EventCustom*) {
                seen.push_back(name);
                // Once false it stays false, whatever thread later events come on. With no events
                // it is still true, so compare seen as well.
                allOnMainThread = allOnMainThread && engine::isMainThread();
            });
    }
    ~EventLog() {
        // Removal goes by event name, not by listener, so a second log on the same names would
        // lose its listeners too.
        for (const auto& name : _names) engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(name);
    }
    std::vector<std::string> seen;
    bool allOnMainThread = true;

private:
    std::vector<std::string> _names;
};

// Notes what the game's purchase code tells its delegate, in order. The success entry carries the
// product key, for example "onSuccess " followed by the key, so a test can tell which product was
// granted.
class PurchaseRecorder : public Qel::InappPurchaseDelegate {
public:
    void onSuccess(const std::string& productKey) override { seen.push_back("onSuccess " + productKey); }
    void onCancel() override { seen.push_back("onCancel"); }
    void onPurchaseComplete() override { seen.push_back("onPurchaseComplete"); }
    std::vector<std::string> seen;
};

class DesktopHostTest : public ::testing::Test {
protected:
    // Short simulated times keep the waits in settle() far from their bound. A test that needs
    // another setting changes this copy before it calls start().
    static host::HostOptions fast() {
        host::HostOptions options;
        options.videoLength = 20ms;
        options.purchaseTime = 10ms;
        options.browserPath = "";  // whatever this machine has, no browser opens from a test
        return options;
    }
    void start(host::HostOptions options = fast()) {
        // The new host is built before the assignment destroys an old one. As a host unregisters
        // its methods when it goes, a test that starts several hosts resets the pointer between
        // them.
        desktopHost = std::make_unique<host::DesktopHost>(platform, entries, std::move(options));
    }
    // Frames until the condition holds and the host has nothing pending (real waits for the
    // host's thread, bounded).
    // The frame after runs what the entry points handed to the main thread.
    bool settle(const std::function<bool()>& condition) {
        // Both parts are needed: the condition alone could hold while a later report is still on
        // its way, and idleness alone says nothing about what was reported. The result is taken
        // before the extra frame below, which runs even after a timeout.
        const bool settled = harness.runUntil([&] { return condition() && desktopHost->idle(); }, 5.0);
        harness.frame();
        return settled;
    }
    bool settleCalls(size_t count) {
        // At least count calls, so a surplus does not fail here; the tests compare the exact names
        // or number afterwards.
        return settle([&] { return entries.calls().size() >= count; });
    }
    // A picture in the writable directory, as the share bar hands one over.
    std::string sharePicture() {
        const std::string picture = harness.writablePath() + "share.png";
        // The content is just the text "png", not a real image. EXPECT is used because ASSERT
        // cannot leave a function that returns a value.
        EXPECT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("png", picture));
        return picture;
    }
    // Passes on an empty list, so the tests first check that calls have arrived.
    void expectAllFromHostThread() {
        for (const auto& call : entries.calls()) EXPECT_FALSE(call.onMainThread) << call.name;
    }

    // The order of these members matters: they are destroyed from the bottom up, so the host goes
    // first, while the platform and the entry points it was given, and the harness, still exist.
    Harness harness;
    host::MemoryPlatform platform;
    RecordingEntryPoints entries;
    std::unique_ptr<host::DesktopHost> desktopHost;
};

TEST_F(DesktopHostTest, RegistersExactlyTheHostMethodsTheGameCalls) {
    start();
    // Reads the calls out of the game's sources, so a host call added to or dropped from the game
    // fails this test until the host's table follows. Class, name and signature must all agree.
    const host_tests::ScanResult scan = host_tests::scanHostCalls(PROJECT_SOURCE_DIR "/Classes");
    EXPECT_TRUE(scan.problems.empty()) << ::testing::PrintToString(scan.problems);
    // An empty scan would let the loop over the calls pass without checking anything.
    ASSERT_FALSE(scan.calls.empty());

    // The set swallows duplicates, which is why its size is compared with the full list at the
    // end.
    std::set<host_tests::HostCall> registered;
    for (const auto& method : desktopHost->methods()) registered.insert({method.className, method.name, method.signature});
    for (const auto& call : scan.calls) {
        EXPECT_TRUE(registered.count(call)) << "not registered: " << call.className << "." << call.name << call.signature;
        // Being in the host's own list is not enough: the game looks a method up through the
        // bridge, so the bridge must find it too.
        EXPECT_TRUE(engine::NativeBridge::getInstance()->getMethodInfo(call.className, call.name, call.signature))
            << call.name;
    }
    for (const auto& method : registered)
        EXPECT_TRUE(scan.calls.count(method)) << "registered, never called: " << method.name << method.signature;
    EXPECT_EQ(registered.size(), desktopHost->methods().size()) << "a method registered twice";
}

TEST_F(DesktopHostTest, LeavingUnregistersItsMethods) {
    start();
    // Copied before the reset, since the list cannot be asked for once the host is gone.
    const auto methods = desktopHost->methods();
    desktopHost.reset();
    for (const auto& method : methods)
        EXPECT_FALSE(engine::NativeBridge::getInstance()->getMethodInfo(method.className, method.name, method.signature))
            << method.name;
}

TEST_F(DesktopHostTest, AnswersAtOnceOrLogsTheCallsWithoutAReply) {
    host::HostOptions options = fast();
    options.version = "9.8.7";
    start(options);
    EXPECT_EQ(Qel::SystemUtils::getAppVersionn(), "9.8.7");
    Qel::SystemUtils::copyToClipboard("inquiry 1234");
    EXPECT_EQ(platform.clipboardText(), "inquiry 1234");

    struct Case {
        std::function<void()> call;
        std::string logged;
    };
    // Each entry pairs a game call with the log text it must leave, arguments included: a score of
    // 41 ends the leaderboard line with ", 41)". The browser path is empty here, so the support
    // page opens nothing.
    const Case cases[] = {
        {[] { Qel::SocialUtils::openUrl("http://127.0.0.1:1/support.html"); }, "launchBrowser http://127.0.0.1:1/support.html"},
        {[] { Qel::SocialUtils::openRanking(); }, "openGooglePlayGame()"},
        {[] { Qel::SocialUtils::postCountPreyMeat(41); }, "sendScoreToLeaderBoard(" GAME_LEADERBOARD_ID ", 41)"},
        {[] { Qel::AdsUtils::getInstance().showBannerAds(); }, "showBannerAds()"},
        {[] { Qel::AdsUtils::getInstance().enableBannerAds(); }, "enableBannerAds()"},
        {[] { Qel::AdsUtils::getInstance().disableBannerAds(); }, "disableBannerAds()"},
        {[] { GrowthBeatManager::sendUserId(12); }, "GBMsendUserId(12)"},
        {[] { GrowthBeatManager::sendLoginCnt(5); }, "GBMsendLoginCnt(5)"},
        {[] { GrowthBeatManager::sendEventId("maingamestart"); }, "GBMsendEventId(maingamestart)"},
    };
    for (const auto& c : cases) {
        // Without this, a line logged by an earlier case could satisfy a later one.
        harness.clearLog();
        c.call();
        EXPECT_TRUE(harness.logContains("host: " + c.logged)) << c.logged;
    }
    // The condition is always true, so this waits just for the host to be idle; a reply that came
    // late would then show up in the check that no entry point was called.
    ASSERT_TRUE(settle([] { return true; }));
    EXPECT_TRUE(entries.calls().empty());
}

// One outcome of a video and its traces at three levels: the entry points the host calls, the
// events the game sends on from them, and the notices the player sees.
struct VideoCase {
    bool fails;
    std::vector<std::string> entryPoints;
    std::vector<std::string> events;
    std::vector<std::string> notices;  // a video that fails shows nothing: the game says so
};
// How the case shows in test listings and failures.
void PrintTo(const VideoCase& c, std::ostream* os) { *os << (c.fails ? "failing" : "playing"); }

class DesktopHostVideoTest : public DesktopHostTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(DesktopHostVideoTest, AVideoReportsThroughTheEntryPointsFromTheHostThread) {
    using Qel::AdsUtils;
    host::HostOptions options = fast();
    options.videoFails = GetParam().fails;
    start(options);
    // Must exist before the video is asked for, as it records from its construction on.
    EventLog events({AdsUtils::NOTICE_VIDEO_ADS_STARTED, AdsUtils::NOTICE_VIDEO_ADS_FINISHED,
                     AdsUtils::NOTICE_VIDEO_ADS_FAILED});
    AdsUtils::getInstance().playVideoAds(0);
    // Waits for two calls when the video plays and one when it fails. The events need the frame
    // that settle() runs at the end, because the entry points are called off the main thread and
    // the listeners run on it.
    ASSERT_TRUE(settleCalls(GetParam().entryPoints.size()));
    EXPECT_EQ(entries.names(), GetParam().entryPoints);
    expectAllFromHostThread();
    EXPECT_EQ(events.seen, GetParam().events);
    EXPECT_TRUE(events.allOnMainThread);
    EXPECT_EQ(platform.notices(), GetParam().notices);
}

INSTANTIATE_TEST_SUITE_P(
    PlayingAndFailing, DesktopHostVideoTest,
    ::testing::Values(VideoCase{false,
                                {"videoAdsStarted", "videoAdsFinished"},
                                {Qel::AdsUtils::NOTICE_VIDEO_ADS_STARTED, Qel::AdsUtils::NOTICE_VIDEO_ADS_FINISHED},
                                {host::DesktopHost::VIDEO_NOTICE}},
                      VideoCase{true, {"videoAdsFailed"}, {Qel::AdsUtils::NOTICE_VIDEO_ADS_FAILED}, {}}),
    [](const auto& info) { return info.param.fails ? "Fails" : "Plays"; });

TEST_F(DesktopHostTest, AStorePurchaseSucceedsForTheAskedProduct) {
    ASSERT_TRUE(Qel::DatabaseUtils::initDatabases());
    start();
    PurchaseRecorder delegate;
    Qel::PurchaseUtils::setDelegate(&delegate);
    // The store knows a product by this id and the game by its key. The test follows both: the
    // host must report the id, and the delegate must be given the key it was turned back into.
    const std::string sku = Qel::PurchaseUtils::getProductId(Qel::PurchaseUtils::PRODUCT_10000PT);
    ASSERT_FALSE(sku.empty());
    Qel::PurchaseUtils::callPurchaseApi(Qel::PurchaseUtils::PRODUCT_10000PT);
    EXPECT_TRUE(delegate.seen.empty()) << "a store answers later";
    // Two delegate calls are expected for the single entry point call: the success, then the
    // completion.
    ASSERT_TRUE(settle([&] { return delegate.seen.size() >= 2; }));
    Qel::PurchaseUtils::setDelegate(nullptr);
    ASSERT_EQ(entries.calls().size(), 1u);
    EXPECT_EQ(entries.calls()[0].name, "onSuccess");
    EXPECT_EQ(entries.calls()[0].arg, sku);
    expectAllFromHostThread();
    EXPECT_EQ(delegate.seen, (std::vector<std::string>{"onSuccess " + Qel::PurchaseUtils::PRODUCT_10000PT,
                                                        "onPurchaseComplete"}));
}

TEST_F(DesktopHostTest, ASocialPostReportsTheAppOpened) {
    start();
    Qel::SocialUtils::saveIncentiveType(1);
    const std::string picture = sharePicture();
    // Runs the four networks through one host, so calls pile up and each round counts from where
    // the last one ended.
    for (const auto& post : std::vector<std::function<void()>>{
             [&] { Qel::SocialUtils::postFacebook("m", picture); }, [&] { Qel::SocialUtils::postTwitter("m", picture); },
             [&] { Qel::SocialUtils::postLine("m", picture); }, [&] { Qel::SocialUtils::postInstagram("m", picture); }}) {
        // Needed in every round: the previous post's report has left the permit on, and saving the
        // type again turns it off, as the next line asserts. Otherwise the check after the post
        // would prove nothing.
        Qel::SocialUtils::saveIncentiveType(1);
        ASSERT_FALSE(Qel::SocialUtils::canGivingIncentivePermit());
        const size_t before = entries.calls().size();
        post();
        // Exactly one more call, so a post that reported twice would fail here as well as one that
        // never reported.
        ASSERT_TRUE(settle([&] { return entries.calls().size() == before + 1; }));
        EXPECT_EQ(entries.calls().back().name, "saveIncentiveJumpSns");
        EXPECT_TRUE(Qel::SocialUtils::canGivingIncentivePermit());
    }
    expectAllFromHostThread();
}

// What a phone would show and the desktop only simulates is told in a notice; calls a player
// would not notice on a phone either show none.
TEST_F(DesktopHostTest, SimulatedActionsAndTheClipboardShowANotice) {
    ASSERT_TRUE(Qel::DatabaseUtils::initDatabases());
    start();
    const std::string picture = sharePicture();
    struct Case {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> notices;
    };
    // openUrl appears twice on purpose: a market address is told as a review, while a web address
    // that no browser can open gives its own address. The score case expects no notice at all.
    const Case cases[] = {
        {"share", [&] { Qel::SocialUtils::postTwitter("m", picture); }, {host::DesktopHost::shareNotice("Twitter")}},
        {"share", [&] { Qel::SocialUtils::postLine("m", picture); }, {host::DesktopHost::shareNotice("LINE")}},
        {"ranking", [] { Qel::SocialUtils::openRanking(); }, {host::DesktopHost::RANKING_NOTICE}},
        {"clipboard", [] { Qel::SystemUtils::copyToClipboard("inquiry 7"); }, {host::DesktopHost::CLIPBOARD_NOTICE}},
        {"review", [] { Qel::SocialUtils::openUrl("market://details?id=jp.example.grillgirl"); },
         {host::DesktopHost::REVIEW_NOTICE}},
        {"store", [] { Qel::PurchaseUtils::callPurchaseApi(Qel::PurchaseUtils::PRODUCT_1500PT); },
         {host::DesktopHost::PURCHASE_NOTICE}},
        {"web page without a browser", [] { Qel::SocialUtils::openUrl("http://127.0.0.1:1/rule.html"); },
         {host::DesktopHost::pageNotice("http://127.0.0.1:1/rule.html")}},
        {"score", [] { Qel::SocialUtils::postCountPreyMeat(3); }, {}},
        {"photo album", [&] { Qel::ImageUtils::saveToPhotoAlbum(picture); }, {host::DesktopHost::SAVE_IMAGE_NOTICE}},
        {"video", [] { Qel::AdsUtils::getInstance().playVideoAds(0); }, {host::DesktopHost::VIDEO_NOTICE}},
    };
    for (const Case& c : cases) {
        const size_t before = platform.notices().size();
        c.call();
        // Waits until the host is idle, so that a notice arriving late is counted for the case
        // that caused it and not for the next one.
        ASSERT_TRUE(settle([] { return true; })) << c.what;
        const std::vector<std::string> all = platform.notices();
        // Notices pile up over the cases, so just those added by this one are compared. When the
        // score case runs, the seven cases before it have added seven notices; it adds none, and
        // the slice from that point is empty.
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.notices) << c.what;
    }
    // Logged on one line.
    EXPECT_TRUE(harness.logContains("host: notice \"ランキングを開きました （デスクトップでの模擬）\""));
    EXPECT_TRUE(harness.logContains("host: notice \"動画広告を再生中 （デスクトップでの模擬）\""));
}

// The game's own application, with each trip through its hooks noted: the thread, and whether
// the social app's report had reached the game by then.
class TripRecordingApp : public GameApplication {
public:
    void applicationDidEnterBackground() override {
        // Noted before the base class runs, so the entry shows the state the host left and not
        // what the game's own hook made of it.
        note("background");
        GameApplication::applicationDidEnterBackground();
    }
    void applicationWillEnterForeground() override {
        note("foreground");
        GameApplication::applicationWillEnterForeground();
    }
    std::vector<std::string> seen;

private:
    // A hook on the main thread with the reward permitted is noted by its bare name. Otherwise the
    // entry says what was off: "background off the main thread before the report" would mean both
    // conditions failed.
    void note(const std::string& hook) {
        seen.push_back(hook + (engine::isMainThread() ? "" : " off the main thread") +
                       (Qel::SocialUtils::canGivingIncentivePermit() ? "" : " before the report"));
    }
};

// A share on a phone opens the social app and the game comes back from it: the desktop's
// share goes to the background and back after the app's report, on the main thread, so the
// reward is permitted at once (the home screen grants it on its next frame).
TEST_F(DesktopHostTest, AShareGoesAwayAndBackSoItsRewardIsPermittedAtOnce) {
    ASSERT_TRUE(Qel::DatabaseUtils::initDatabases());
    // Nothing passes this object to the host: its existence is enough for the trip to reach its
    // hooks, so it must be built before the first share.
    TripRecordingApp app;
    start();
    const std::string picture = sharePicture();
    struct Case {
        const char* network;
        std::function<void()> post;
        int offered;
        bool permitted;
    };
    // The reward offered varies along with the network. Instagram is run with no reward on offer,
    // so the permit stays off although the app's report arrives, and its hooks are expected with
    // the suffix.
    const Case cases[] = {
        {"Facebook", [&] { Qel::SocialUtils::postFacebook("m", picture); }, Qel::INCENTIVE_TYPE_RICE, true},
        {"Twitter", [&] { Qel::SocialUtils::postTwitter("m", picture); }, Qel::INCENTIVE_TYPE_AMAZING_RICE, true},
        {"LINE", [&] { Qel::SocialUtils::postLine("m", picture); }, Qel::INCENTIVE_TYPE_RICE, true},
        {"Instagram", [&] { Qel::SocialUtils::postInstagram("m", picture); }, Qel::INCENTIVE_TYPE_NONE, false},
    };
    int trips = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        // Saving the offer leaves the permit off until the social app's report comes in, so a trip
        // that started too early would be noted with " before the report".
        Qel::SocialUtils::saveIncentiveType(c.offered);
        app.seen.clear();
        c.post();
        // The share call must return before the trip begins; it is run later, from a frame.
        EXPECT_TRUE(app.seen.empty()) << "away inside the share call";
        // The platform's counter runs on through the loop, so the rounds wait for 1, 2, 3 and 4.
        ASSERT_TRUE(settle([&] { return platform.trips() == trips + 1; }));
        ++trips;
        const std::string report = c.permitted ? "" : " before the report";  // nothing offered: never permitted
        EXPECT_EQ(app.seen, (std::vector<std::string>{"background" + report, "foreground" + report}));
        EXPECT_EQ(Qel::SocialUtils::canGivingIncentive(), c.permitted);
        EXPECT_TRUE(harness.logContains(std::string("host: back from ") + c.network +
                                        ": the game went to the background and came back"));
        Qel::SocialUtils::initSnsIncentiveUserDefault();
    }
    EXPECT_EQ(platform.trips(), 4);
}

// A host that goes while its share is on the way leaves nothing behind for the main thread.
TEST_F(DesktopHostTest, AHostThatGoesBeforeTheTripIsNotCalledBack) {
    start();
    Qel::SocialUtils::postTwitter("m", harness.writablePath() + "share.png");
    // settle() will not do here: its closing frame could run the queued trip before the host is
    // destroyed.
    ASSERT_TRUE(harness.runUntil([&] { return desktopHost->idle(); }));  // reported, trip queued
    desktopHost.reset();
    // Gives the queued trip its chance to run; with the host gone it must do nothing.
    harness.frame();
    EXPECT_EQ(platform.trips(), 0);
}

class DesktopHostBrowserTest : public DesktopHostTest {
protected:
    // A stand-in xdg-open in `dir` that writes its argument count and arguments, one a line.
    void makeBrowser(const testing_support::TempDir& dir, bool executable = true) {
        // Takes the name the host searches for, so the host picks the script up like the real
        // program once its folder is on the path.
        const std::string script = dir.file(host::DesktopHost::BROWSER);
        // The script writes to a temporary name and then renames it, so browserArgs() sees either
        // no file or a finished one. For a single address it writes "1" on the first line and the
        // address on the second.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << opened.file("args.tmp") << "' && mv '"
                              << opened.file("args.tmp") << "' '" << opened.file("args") << "'\n";
        ASSERT_EQ(chmod(script.c_str(), executable ? 0755 : 0644), 0);
    }
    // What the stand-in was given (a real wait for another process, bounded).
    std::string browserArgs() {
        // At most 500 tries with 10 ms between them, so about five seconds. A browser that never
        // ran gives an empty string, which no expected text equals.
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(opened.file("args"));
            if (in) {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(10ms);
        }
        return "";
    }
    testing_support::TempDir bin, opened;
};

// The address goes to xdg-open as its one argument, with no shell to read it.
TEST_F(DesktopHostBrowserTest, AWebPageOpensWithXdgOpenFoundOnThePath) {
    makeBrowser(bin);
    host::HostOptions options = fast();
    options.browserPath = "/nonexistent-dir::" + bin.path();
    start(options);
    // Full of characters a shell would act on. Had one read it, the touch in it would have created
    // the file "ran", the ampersand and semicolon would have split it, and the quotes would have
    // vanished.
    const std::string url = "http://127.0.0.1:1/support.html?a=1&b=$(touch " + opened.file("ran") + ");c 'd'";
    Qel::SocialUtils::openUrl(url);
    EXPECT_EQ(browserArgs(), "1\n" + url + "\n");
    EXPECT_TRUE(harness.logContains("host: launchBrowser " + url + " (opened with " + bin.file("xdg-open") + ")"));
    EXPECT_FALSE(std::ifstream(opened.file("ran"))) << "a shell read the address";
    EXPECT_TRUE(platform.notices().empty()) << "the browser shows itself";
}

// A browser the game started lives on after the game; the data directory is the next game's
// all the same.
TEST_F(DesktopHostBrowserTest, ABrowserTheGameStartedDoesNotKeepItsDataDirectoryLocked) {
    testing_support::TempDir data;
    std::string error;
    // Taken before the browser is started, so the lock is open in this process at the moment the
    // child is created and could be passed on to it.
    auto gameLock = std::make_unique<desktop::DataDirLock>();
    ASSERT_TRUE(gameLock->acquire(data.path(), error)) << error;
    // Stays until it is killed, as a browser window would.
    const std::string script = bin.file(host::DesktopHost::BROWSER);
    // exec replaces the shell without changing its process id, so the number written to the file
    // is that of the process that goes on sleeping.
    std::ofstream(script) << "#!/bin/sh\necho $$ > '" << opened.file("pid.tmp") << "' && mv '" << opened.file("pid.tmp")
                          << "' '" << opened.file("pid") << "'\nexec sleep 60\n";
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    host::HostOptions options = fast();
    options.browserPath = bin.path();
    start(options);
    Qel::SocialUtils::openUrl("http://127.0.0.1:1/support.html");
    pid_t browser = 0;
    for (int i = 0; i < 500 && browser <= 0; ++i) {
        // While the file is missing the read fails and browser keeps its 0, which keeps the loop
        // going.
        std::ifstream(opened.file("pid")) >> browser;
        if (browser <= 0) std::this_thread::sleep_for(10ms);
    }
    // Must stop the test here: kill() with 0 in place of a process id signals the caller's whole
    // process group, and the last step sends SIGKILL.
    ASSERT_GT(browser, 0) << "the stand-in browser did not start";

    gameLock.reset();  // the game ends
    // Signal 0 sends nothing and just tells whether the process exists. The lock check below means
    // something only while the browser is still there.
    EXPECT_EQ(kill(browser, 0), 0) << "the browser is gone already";
    EXPECT_FALSE(desktop::DataDirLock::isHeld(data.path())) << "the browser holds the lock";
    desktop::DataDirLock nextGame;
    EXPECT_TRUE(nextGame.acquire(data.path(), error)) << error;

    kill(browser, SIGKILL);
    // Collects the killed process if it is a direct child; if it is not, the call returns at once
    // with an error that does not matter here.
    waitpid(browser, nullptr, 0);
}

// Without a browser to open it, each page the game opens (サポート, 利用規約 and クレジット of the
// options, the review dialog's お問い合わせ) gives its address in a notice and in the log.
TEST_F(DesktopHostBrowserTest, WithoutABrowserEveryPageGivesItsAddressInANotice) {
    makeBrowser(bin, /*executable=*/false);
    testing_support::TempDir broken;
    std::ofstream(broken.file(host::DesktopHost::BROWSER)) << "not a program\n";  // no #!: exec refuses it
    ASSERT_EQ(chmod(broken.file(host::DesktopHost::BROWSER).c_str(), 0755), 0);
    struct Case {
        const char* what;
        std::string path;
        std::string logged;  // after the address
    };
    // Three ways to find no program, and one where a program is found but will not start. The log
    // tells them apart, naming the file in the last case; the notice to the player is the same.
    const Case cases[] = {
        {"no PATH", "", "(no xdg-open found"},
        {"not executable", bin.path(), "(no xdg-open found"},
        {"no such folder", "/nonexistent-dir", "(no xdg-open found"},
        {"cannot start", broken.path(), "(" + broken.file(host::DesktopHost::BROWSER) + " cannot start"},
    };
    for (const Case& c : cases) {
        host::HostOptions options = fast();
        options.browserPath = c.path;
        start(options);
        for (const std::string& page : {UrlParam::SUPPORT, UrlParam::POLICY, UrlParam::CREDIT}) {
            SCOPED_TRACE(std::string(c.what) + ": " + page);
            harness.clearLog();
            const size_t before = platform.notices().size();
            Qel::SocialUtils::openUrl(page);
            EXPECT_TRUE(harness.logContains("host: launchBrowser " + page + " " + c.logged));
            // Checked without waiting: the failure is told within the openUrl call, and once, even
            // when the start was tried and refused.
            ASSERT_EQ(platform.notices().size(), before + 1);
            EXPECT_EQ(platform.notices().back(), host::DesktopHost::pageNotice(page));
            // The comparison above would still hold if pageNotice() dropped the address, so its
            // presence is checked by itself.
            EXPECT_NE(platform.notices().back().find(page), std::string::npos);
        }
        // The next round registers the same methods again, so this host has to unregister its own
        // first.
        desktopHost.reset();
    }
    EXPECT_FALSE(std::ifstream(opened.file("args")));
}

class DesktopHostQuitTest : public DesktopHostTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DesktopHostQuitTest, TheQuitDialogQuitsOrGivesTheBackKeyBack) {
    const bool quit = GetParam();
    start();
    // Set before the key is pressed, as the platform answers the question from this value.
    platform.setQuitAnswer(quit);
    auto* scene = engine::Scene::create();
    auto* layer = engine::Layer::create();
    scene->addChild(layer);
    engine::Director::getInstance()->runWithScene(scene);
    harness.frame();
    auto& backKey = Qel::NativeButtonUtils::getInstance();
    // The back key handler is shared beyond this test, so it is tied to this layer here and
    // released at the end, on both outcomes.
    backKey.addBackKeyEvent(layer);

    harness.backKey();
    EXPECT_EQ(platform.quitQuestions(), 1);
    ASSERT_TRUE(settleCalls(1));
    EXPECT_EQ(entries.names(), std::vector<std::string>{quit ? "quitApplication" : "cancelQuitApplication"});
    expectAllFromHostThread();
    harness.frame();  // an end takes effect on the frame after
    EXPECT_EQ(engine::Director::getInstance()->isEnded(), quit);
    if (!quit) {
        // A refusal must arm the key again, or the player could never reach the dialog a second
        // time. The second press proves it: two questions asked and two calls reported.
        EXPECT_EQ(backKey.getState(), Qel::NativeButtonUtils::STATE_ARMED);
        harness.backKey();
        EXPECT_EQ(platform.quitQuestions(), 2) << "the back key asks again";
        EXPECT_TRUE(settleCalls(2));
    }
    backKey.removeBackKeyEvent();
}

INSTANTIATE_TEST_SUITE_P(QuitOrCancel, DesktopHostQuitTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Quit" : "Cancel"; });

// Without a display the SDL platform keeps the clipboard text and answers the quit question
// "no", so that a run on the offscreen driver never waits for a box nobody sees.
TEST(SdlPlatformTest, WithoutADisplayTheGameGoesOn) {
    // Both variables are cleared and the driver is forced, so the result does not depend on the
    // desktop the tests happen to run on. The settings stay for the rest of the process.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // Lives in a block of its own so that it is destroyed before SDL's video part is shut
        // down.
        host::SdlPlatform platform;
        platform.setClipboardText("inquiry 99");
        EXPECT_EQ(platform.clipboardText(), "inquiry 99");
        EXPECT_FALSE(platform.askQuit());
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

}  // namespace
