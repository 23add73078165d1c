// The host bridge: the host methods the game calls, the back key and the quit dialog, and the
// native entry points with their threading rule.
#include "clock_support.h"

#include <fstream>
#include <sstream>

#include "AdsUtils.h"
#include "GrowthBeatManager.h"
#include "HostActivity.h"
#include "NativeButtonUtils.h"
#include "NativeEntryPoints.h"
#include "PurchaseUtils.h"
#include "SocialUtils.h"
#include "engine/Layer.h"
#include "engine/UserDefault.h"
#include "engine/Scene.h"

namespace shell_tests {
namespace {

using Qel::NativeButtonUtils;

// Gives each test a registered player with the id 3 and reads the calls to the host from the
// harness, which records them even when no host method is there to answer.
class BridgeTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        makeDatabases("uuid, id", "'u', 3");
    }
    // The one call of the method, its arguments as texts.
    std::vector<std::string> callOf(const std::string& method, const std::string& signature) {
        const auto calls = harness.hostCalls(method);
        // EXPECT and an early return, because ASSERT cannot be used in a function that returns a
        // value; without the return, calls[0] would read from an empty vector.
        EXPECT_EQ(calls.size(), 1u) << method;
        if (calls.empty()) return {};
        EXPECT_EQ(calls[0].className, Qel::HostActivity::CLASS_NAME);
        EXPECT_EQ(calls[0].signature, signature) << method;
        std::vector<std::string> args;
        // Numbers are turned into text too, so one table of strings can describe the arguments of
        // every method.
        for (const auto& arg : calls[0].args) args.push_back(arg.asString());
        return args;
    }
};

// The name and the signature together select the Java method, so a change to either on one side
// alone would break the call. The table fixes both, along with the order of the arguments.
TEST_F(BridgeTest, EachServiceCallsItsHostMethodWithItsSignature) {
    const std::string picture = harness.writablePath() + "screenshot.png";
    struct Case {
        std::function<void()> call;
        std::string method, signature;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {[&] { Qel::SocialUtils::postFacebook("msg", picture); }, "postFacebook", "(Ljava/lang/String;Ljava/lang/String;)V", {"msg", picture}},
        {[&] { Qel::SocialUtils::postTwitter("msg", picture); }, "postTwitter", "(Ljava/lang/String;Ljava/lang/String;)V", {"msg", picture}},
        {[&] { Qel::SocialUtils::postLine("msg", picture); }, "postLine", "(Ljava/lang/String;Ljava/lang/String;)V", {"msg", picture}},
        {[&] { Qel::SocialUtils::postInstagram("msg", picture); }, "postInstagram", "(Ljava/lang/String;Ljava/lang/String;)V", {"msg", picture}},
        {[] { Qel::SocialUtils::openRanking(); }, "openGooglePlayGame", "()V", {}},
        {[] { Qel::SocialUtils::postCountPreyMeat((int64_t{1} << 32) + 5); }, "sendScoreToLeaderBoard", "(Ljava/lang/String;I)V", {GAME_LEADERBOARD_ID, "5"}},
        {[] { Qel::SocialUtils::openUrl("http://example.invalid/support.html"); }, "launchBrowser", "(Ljava/lang/String;)V", {"http://example.invalid/support.html"}},
        {[] { Qel::AdsUtils::getInstance().playVideoAds(0); }, "playVideoAds", "()V", {}},
        {[] { Qel::AdsUtils::getInstance().showBannerAds(); }, "showBannerAds", "()V", {}},
        {[] { Qel::AdsUtils::getInstance().enableBannerAds(); }, "enableBannerAds", "()V", {}},
        {[] { Qel::AdsUtils::getInstance().disableBannerAds(); }, "disableBannerAds", "()V", {}},
        {[] { Qel::PurchaseUtils::callPurchaseApi(Qel::PurchaseUtils::PRODUCT_5000PT); }, "requestPurchasing_Java", "(Ljava/lang/String;)V", {"grill_point_5000"}},
        {[] { NativeButtonUtils::getInstance().createGameExitDialog(); }, "addQuitDialog", "()V", {}},
        {[] { GrowthBeatManager::sendUserId(77); }, "GBMsendUserId", "(I)V", {"77"}},
        {[] { GrowthBeatManager::sendLoginCnt(20); }, "GBMsendLoginCnt", "(I)V", {"20"}},
        {[] { GrowthBeatManager::sendEventId("maingamestart"); }, "GBMsendEventId", "(Ljava/lang/String;)V", {"maingamestart"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Forgets the calls made by the setup and the cases before, since callOf expects exactly
        // one.
        engine::NativeBridge::getInstance()->clearCalls();
        c.call();
        EXPECT_EQ(callOf(c.method, c.signature), c.args);
        // The host here registers nothing: every call was looked up and skipped.
        EXPECT_FALSE(harness.hostCalls(c.method).at(0).found);
    }
}

// The counterpart to the table above: with a method registered under the same class, name and
// signature, the call reaches it with its argument.
TEST_F(BridgeTest, ARegisteredHostMethodIsCalled) {
    std::vector<std::string> seen;
    engine::NativeBridge::getInstance()->registerMethod(
        Qel::HostActivity::CLASS_NAME, "launchBrowser", "(Ljava/lang/String;)V", [&](const engine::ValueVector& args) {
            seen.push_back(args.at(0).asString());
            return engine::Value();
        });
    Qel::SocialUtils::openUrl("http://example.invalid/rule.html");
    EXPECT_EQ(seen, std::vector<std::string>{"http://example.invalid/rule.html"});
}

// Arms the back key service for made-up screens. The service is a singleton with a state of its
// own, which the tests read after each step.
class BackKeyTest : public BridgeTest {
protected:
    // Shows a new scene with one named layer. The scene owns the layer, so the pointer is good
    // only until the next call replaces that scene.
    engine::Layer* screen(const std::string& name) {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        layer->setName(name);
        scene->addChild(layer);
        engine::Director::getInstance()->replaceScene(scene);
        // Runs a frame so that the replacement is carried out before the caller arms the key on
        // the layer.
        harness.frame();
        return layer;
    }
    size_t quitDialogs() { return harness.hostCalls("addQuitDialog").size(); }
    void TearDown() override {
        // Disarmed before the base class takes the engine down, as the singleton would otherwise
        // carry its state into the next test.
        NativeButtonUtils::getInstance().removeBackKeyEvent();
        BridgeTest::TearDown();
    }
};

// State 0 means that no screen is armed, 1 that the key is armed and 2 that the dialog was asked
// for and not yet declined. Only a key press in state 1 asks the host, so pressing again in state
// 2 adds no second dialog.
TEST_F(BackKeyTest, BackKeyAsksForTheQuitDialogOnceUntilItIsDeclined) {
    auto& buttons = NativeButtonUtils::getInstance();
    buttons.addBackKeyEvent(screen("Home"));
    // Each step and the quit-dialog requests so far.
    struct Step { const char* what; std::function<void()> act; int state; size_t dialogs; };
    // The third number is the state after the step, the fourth the total of requests so far. The
    // total never falls: it goes from 1 to 2 at the press after declining, and to 3 on the next
    // screen.
    const Step steps[] = {
        {"back", [&] { harness.backKey(); }, 2, 1},
        {"back again", [&] { harness.backKey(); }, 2, 1},
        {"declined", [] { NativeEntryPoints::cancelQuitApplication(); }, 1, 1},
        {"back after declining", [&] { harness.backKey(); }, 2, 2},
        {"declined again", [] { NativeEntryPoints::cancelQuitApplication(); }, 1, 2},
        {"screen leaves", [&] { buttons.removeBackKeyEvent(); }, 0, 2},
        {"back without a screen", [&] { harness.backKey(); }, 0, 2},
        {"next screen arms", [&] { buttons.addBackKeyEvent(screen("Shop")); }, 1, 2},
        {"back on it", [&] { harness.backKey(); }, 2, 3},
    };
    // The steps build on each other, so their order matters and a failure early on can make later
    // ones fail as well.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(buttons.getState(), step.state);
        EXPECT_EQ(quitDialogs(), step.dialogs);
    }
}

TEST_F(BackKeyTest, ChangingScreensLeavesOneListenerBoundToTheNewScreen) {
    auto& buttons = NativeButtonUtils::getInstance();
    buttons.addBackKeyEvent(screen("Home"));
    // The next screen arms its key before the old one has disarmed (it never does here):
    // the old screen and its listener are gone meanwhile.
    engine::Layer* shop = screen("Shop");
    harness.frames(2);
    // Arming on the new screen has to replace the old binding without touching the old layer,
    // which no longer exists.
    buttons.addBackKeyEvent(shop);
    harness.backKey();
    // Two listeners would have asked twice for the one press.
    EXPECT_EQ(quitDialogs(), 1u);
    // The listener goes with its screen; arming again afterwards is safe.
    screen("Options");
    harness.frames(2);
    harness.backKey();
    // Nobody armed the key on this screen, so the press changes nothing and the total stays at 1.
    EXPECT_EQ(quitDialogs(), 1u);
    // A null screen counts as no screen: the state goes to 0, and removing afterwards is harmless.
    buttons.addBackKeyEvent(nullptr);
    EXPECT_EQ(buttons.getState(), 0);
    buttons.removeBackKeyEvent();
}

// The host's answer arrives while the back key is still being handled, so the listener is removed
// from within its own call.
TEST_F(BackKeyTest, AHostThatAnswersInsideTheCallMayTakeTheScreenAway) {
    auto& buttons = NativeButtonUtils::getInstance();
    buttons.addBackKeyEvent(screen("Home"));
    // Stands in for a host that answers at once, running inside harness.backKey() below.
    engine::NativeBridge::getInstance()->registerMethod(Qel::HostActivity::CLASS_NAME, "addQuitDialog", "()V",
                                                        [&](const engine::ValueVector&) {
                                                            buttons.removeBackKeyEvent();
                                                            NativeEntryPoints::quitApplication();
                                                            return engine::Value();
                                                        });
    harness.backKey();
    harness.frame();
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    EXPECT_TRUE(harness.logContains("quit application"));
    // Had the service set its state to 2 after the host call returned, the removal made inside the
    // call would be lost and this would not be 0.
    EXPECT_EQ(buttons.getState(), 0);
}

// One entry point and how to tell that it has acted.
struct EntryCase {
    const char* what;
    std::function<void(std::string&)> call;  // gets a buffer the caller overwrites afterwards
    // Must be false after prepare() and true once the call has taken effect, as both tests below
    // check it on each side.
    std::function<bool()> acted;
};

// Runs the same list of native entry points from the main thread and from another one. Each case
// is judged by what it leaves behind: a saved flag, the player's money, an event, a file or a log
// line.
class EntryPointTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // No delegate, so the purchase results are judged without a shop screen, by the player's
        // money and the log.
        Qel::PurchaseUtils::setDelegate(nullptr);
        engine::Scene* scene = engine::Scene::create();
        screen = engine::Layer::create();
        scene->addChild(screen);
        engine::Director::getInstance()->runWithScene(scene);
        harness.frame();
    }
    void TearDown() override {
        NativeButtonUtils::getInstance().removeBackKeyEvent();
        BridgeTest::TearDown();
    }
    // Nothing of any case has happened yet; the quit dialog is showing.
    void prepare() {
        // Puts back what the cases are judged by. The money starts at 0 so that the 300 and 1500
        // looked for cannot be left over from an earlier case.
        Qel::SocialUtils::initSnsIncentiveUserDefault();
        player()->set_virtual_money(0);
        player()->save();
        NativeButtonUtils::getInstance().addBackKeyEvent(screen);
        // Brings the service to state 2, from which cancelQuitApplication can return it to 1.
        harness.backKey();
        // Comes last, so that lines from the preparation or an earlier case cannot be taken for
        // the effect of the next call.
        harness.clearLog();
    }
    // Compares whole lines, which is stricter than the harness's logContains.
    bool logged(const std::string& line) const {
        for (const auto& l : harness.logLines()) {
            if (l == line) return true;
        }
        return false;
    }
    // Some of the checks hold this, so the list must not outlive the fixture. The texts are
    // written into the caller's buffer on purpose: the caller can then destroy them and see
    // whether the entry point kept a pointer.
    std::vector<EntryCase> cases() {
        return {
            {"saveIncentiveJumpSns", [](std::string&) { NativeEntryPoints::saveIncentiveJumpSns(); },
             [] { return engine::UserDefault::getInstance()->getBoolForKey("sns_incentive_jump_sns"); }},
            {"setPoint", [](std::string& text) { text = "300"; NativeEntryPoints::setPoint(text.c_str()); },
             [] { return player()->get_virtual_money() == 300; }},
            {"onSuccess", [](std::string& text) { text = "grill_point_1500"; NativeEntryPoints::onSuccess(text.c_str()); },
             [] { return player()->get_virtual_money() == 1500; }},
            {"onCancel", [](std::string&) { NativeEntryPoints::onCancel(); },
             [this] { return logged("call delegate onCancel"); }},
            {"cancelQuitApplication", [](std::string&) { NativeEntryPoints::cancelQuitApplication(); },
             [] { return NativeButtonUtils::getInstance().getState() == 1; }},
            {"videoAdsStarted", [](std::string&) { NativeEntryPoints::videoAdsStarted(); }, [this] { return events[Qel::AdsUtils::NOTICE_VIDEO_ADS_STARTED] == 1; }},
            {"videoAdsFinished", [](std::string&) { NativeEntryPoints::videoAdsFinished(); }, [this] { return events[Qel::AdsUtils::NOTICE_VIDEO_ADS_FINISHED] == 1; }},
            {"videoAdsFailed", [](std::string&) { NativeEntryPoints::videoAdsFailed(); }, [this] { return events[Qel::AdsUtils::NOTICE_VIDEO_ADS_FAILED] == 1; }},
            {"makeRewardInfoFile",
             [](std::string& text) {
                 // All four arguments point to the same text, so the one buffer covers every
                 // string this entry point has to copy.
                 text = "app";
                 NativeEntryPoints::makeRewardInfoFile(text.c_str(), text.c_str(), text.c_str(), text.c_str());
             },
             [] {
                 const auto info = engine::FileUtils::getInstance()->getValueMapFromFile(
                     engine::FileUtils::getInstance()->getWritablePath() + NativeEntryPoints::REWARD_INFO_FILENAME);
                 // count comes first because at throws on a missing key, and before the call there
                 // is no file to read an appId from.
                 return info.count("appId") && info.at("appId").asString() == "app";
             }},
            {"quitApplication", [](std::string&) { NativeEntryPoints::quitApplication(); },
             [this] { return logged("quit application"); }},
        };
    }
    // Lives as long as one test, and prepare() does not reset it. A count of 1 is right because
    // each video event is sent by a single case; a second case sending the same one would need
    // another check.
    EventCounter events{Qel::AdsUtils::NOTICE_VIDEO_ADS_STARTED, Qel::AdsUtils::NOTICE_VIDEO_ADS_FINISHED,
                        Qel::AdsUtils::NOTICE_VIDEO_ADS_FAILED};
    engine::Layer* screen = nullptr;
};

TEST_F(EntryPointTest, OnTheMainThreadAnEntryPointActsAtOnce) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.what);
        prepare();
        // Without this a check that is true from the start would make the test pass for nothing.
        ASSERT_FALSE(c.acted());
        std::string buffer;
        c.call(buffer);
        EXPECT_TRUE(c.acted());
    }
}

// Host callbacks may arrive on a thread that must not touch the game, so the work is queued for
// the main thread, and the strings have to be copied before the entry point returns.
TEST_F(EntryPointTest, FromAnotherThreadAnEntryPointActsAtTheNextFrameWithItsOwnCopies) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.what);
        prepare();
        // On the heap, so that the text can be destroyed at a chosen moment while c stays usable.
        auto buffer = std::make_unique<std::string>();
        std::thread host([&] { c.call(*buffer); });
        // Once joined, the entry point has returned, and the check below cannot race with it.
        host.join();
        buffer.reset();  // the host's strings are gone before the work runs
        // Still nothing, although the call is over; the harness has to run a frame before the
        // queued work is done.
        EXPECT_FALSE(c.acted());
        harness.frame();
        EXPECT_TRUE(c.acted());
    }
}

TEST_F(EntryPointTest, AFailedVideoSendsItsEventAndNothingElse) {
    // Counts the purchase event too, so a total of 1 shows that a failed video neither reports a
    // finish nor passes for a purchase.
    EventCounter all{Qel::AdsUtils::NOTICE_VIDEO_ADS_STARTED, Qel::AdsUtils::NOTICE_VIDEO_ADS_FINISHED,
                     Qel::AdsUtils::NOTICE_VIDEO_ADS_FAILED, "notice_purchase_success"};
    NativeEntryPoints::videoAdsFailed();
    EXPECT_EQ(all.total(), 1);
    EXPECT_EQ(all[Qel::AdsUtils::NOTICE_VIDEO_ADS_FAILED], 1);
    EXPECT_TRUE(harness.logContains("video ads failed."));
    EXPECT_TRUE(harness.logContains("videoAdsFailed"));
}

TEST_F(EntryPointTest, RewardInformationFileHoldsTheLastCallOnlyEscapedAndIsLoggedOnOneLine) {
    // Written first only to be replaced: finding its values in the file afterwards would mean that
    // the calls add up.
    NativeEntryPoints::makeRewardInfoFile("first-app", "r1", "v1", "l1");
    // Markup characters test the file's escaping, while the line break and the escape character
    // test the log's.
    NativeEntryPoints::makeRewardInfoFile("app<&>\"'", "reward\nforged line", "1000", "limit-7\x1b[2J");
    const std::string path = harness.writablePath() + NativeEntryPoints::REWARD_INFO_FILENAME;
    const auto info = engine::FileUtils::getInstance()->getValueMapFromFile(path);
    // The four entries of one call, and not eight or a mix of two.
    ASSERT_EQ(info.size(), 4u);
    // Reading the file back gives the original text, control characters included, so the escaping
    // loses nothing.
    EXPECT_EQ(info.at("appId").asString(), "app<&>\"'");
    EXPECT_EQ(info.at("reward").asString(), "reward\nforged line");
    EXPECT_EQ(info.at("value").asString(), "1000");
    EXPECT_EQ(info.at("limit").asString(), "limit-7\x1b[2J");
    std::ifstream in(path);
    std::stringstream raw;
    raw << in.rdbuf();
    // Looks at the raw bytes, since the parsed values alone could not show whether < and & were
    // written as entities.
    EXPECT_EQ(raw.str().find("app<&>"), std::string::npos);  // written escaped
    EXPECT_TRUE(harness.logContains("call makeRewardInfoFile"));
    EXPECT_TRUE(harness.logContains("appId=first-app reward=r1 value=v1 limit=l1"));
    // Control characters cannot start a line of their own or drive a terminal.
    EXPECT_TRUE(harness.logContains("appId=app<&>\"' reward=reward\\nforged line value=1000 limit=limit-7\\x1b[2J"));
    // Goes through all the lines, not just the expected one, so that no other message lets the raw
    // characters through.
    for (const auto& line : harness.logLines()) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    }
    EXPECT_TRUE(harness.logContains("rewardInfo.svd written"));
}

}  // namespace
}  // namespace shell_tests
