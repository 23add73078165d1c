// A returning player's launch against the real game server on loopback, onto the home screen
// and into play: a meat appears on the grill, a tap takes it, and the save database shows it;
// a share from the evolution dialog gives its rice in the same session.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../shell/widgets_fixture.h"

#include "EvolutionResultDialog.h"
#include "FaultyProxy.h"
#include "InvestRiceDialog.h"
#include "MainGameScene.h"
#include "MeatSprite.h"
#include "SnsButtonBar.h"
#include "SocialUtils.h"
#include "TimeCorrectionLayer.h"
#include "UrlParam.h"
#include "engine/Label.h"
#include "host/DesktopHost.h"
#include "loopback_game.h"

namespace {

using namespace shell_tests;
using e2e_support::LoopbackGameTest;
using e2e_support::buttonShowing;
using e2e_support::savedInt;
using testing_support::FaultyProxy;
using widgets_test::findFirst;

const std::string UUID = "7b0c4e2a-9d13-4f6e-a85b-1c2d3e4f5a6b";

MainGameScene* homeScreen() { return e2e_support::mainLayer<MainGameScene>(); }

MeatSprite* firstMeat() {
    MainGameScene* home = homeScreen();
    engine::Node* net = home ? home->getNet() : nullptr;
    if (!net) return nullptr;
    for (engine::Node* child : net->getChildren()) {
        if (auto* meat = dynamic_cast<MeatSprite*>(child)) return meat;
    }
    return nullptr;
}

class HomeE2eTest : public LoopbackGameTest {
protected:
    // Away for half a minute, the next meat due 2 s into play.
    void placeReturningPlayer() { LoopbackGameTest::placeReturningPlayer(UUID, SERVER_TIME + 2); }

    static constexpr int TWITTER = 1;  // the share bar's button

    // A player one vitality short of her first evolution takes a meat and evolves; the
    // evolution dialog shows. The game talks to the server through `proxy`.
    void evolveBehindProxy(host::HostOptions options) {
        options.browserPath = "";
        desktop = std::make_unique<host::DesktopHost>(platform, entries, options);
        const std::string base = UrlParam::SERVER_BASE;
        proxy = std::make_unique<FaultyProxy>(std::stoi(base.substr(base.rfind(':') + 1)));
        shell_tests::pointServerAt(proxy->base());
        // A fresh meat of the grill gives more than the one vitality missing.
        LoopbackGameTest::placeReturningPlayer(UUID, SERVER_TIME + 2, "UPDATE player_state SET vitality = 14;");
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        ASSERT_TRUE(harness.runUntil([] { return homeScreen() != nullptr && mainLayerName() == "MainGameScene"; }));
        ASSERT_TRUE(harness.runUntil([] { return firstMeat() != nullptr; }));
        harness.advance(0.5);
        ASSERT_TRUE(harness.tap(firstMeat()));
        ASSERT_TRUE(harness.runUntil([] { return evolutionDialog() != nullptr; }));
    }
    static EvolutionResultDialog* evolutionDialog() { return findFirst<EvolutionResultDialog>(homeScreen()); }
    static bool backInPlay() { return shell_tests::firstNodeOf<TimeCorrectionLayer>(shell_tests::shownScene()) == nullptr; }
    void tapShare(EvolutionResultDialog* dialog) {
        auto* bar = dynamic_cast<SnsButtonBar*>(dialog->getPanel()->getChildByTag(EvolutionResultDialog::SNS_BAR_TAG));
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(harness.tap(buttonShowing(bar, bar->getSnsButtonFileName(TWITTER, false))));
    }
    void expectTheRiceOnce() {
        EXPECT_TRUE(harness.runUntil([] { return findFirst<InvestRiceDialog>(homeScreen()) != nullptr; }))
            << "no rice in this session";
        EXPECT_EQ(Qel::SocialUtils::getIncentiveType(), Qel::INCENTIVE_TYPE_NONE) << "granted once";
        EXPECT_EQ(platform.notices(), std::vector<std::string>{host::DesktopHost::shareNotice("Twitter")});
    }

    host::MemoryPlatform platform;
    host::GameEntryPoints entries;
    std::unique_ptr<host::DesktopHost> desktop;
    std::unique_ptr<FaultyProxy> proxy;
};

TEST_F(HomeE2eTest, AReturningPlayerTakesTheFirstMeatThatAppears) {
    placeReturningPlayer();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(harness.runUntil([] { return homeScreen() != nullptr && mainLayerName() == "MainGameScene"; }));
    EXPECT_EQ(savedInt("SELECT count(*) FROM deployed_meats"), 0);  // away under a minute
    EXPECT_EQ(firstMeat(), nullptr);

    // Play on the virtual clock until the meat due 2 s in lies on the grill and the building
    // overlay has gone.
    for (int i = 0; i < 30 * 5 && !firstMeat(); ++i) harness.frame();
    MeatSprite* meat = firstMeat();
    ASSERT_NE(meat, nullptr);
    harness.advance(0.5);
    const std::string code = meat->get_deployed_meat()->get_code();
    const int32_t sequence = meat->get_deployed_meat()->get_sequence();
    ASSERT_EQ(savedInt("SELECT count(*) FROM deployed_meats WHERE sequence = " + std::to_string(sequence)), 1);
    const int64_t powerBefore = savedInt("SELECT women_power FROM player_state");
    const int64_t eatenBefore = savedInt("SELECT prey_count FROM meats WHERE code = '" + code + "'");

    ASSERT_TRUE(harness.tap(meat));
    EXPECT_TRUE(meat->isTaken());
    EXPECT_EQ(savedInt("SELECT prey_count FROM player_state"), 1);
    EXPECT_GT(savedInt("SELECT women_power FROM player_state"), powerBefore);
    EXPECT_EQ(savedInt("SELECT prey_count FROM meats WHERE code = '" + code + "'"), eatenBefore + 1);
    EXPECT_EQ(savedInt("SELECT count(*) FROM deployed_meats"), 0);

    // She eats it and the screen shows the gain.
    harness.advance(2.0);
    EXPECT_EQ(firstMeat(), nullptr);
    EXPECT_NE(homeScreen()->getWomenPowerLabel()->getString().rfind("0/", 0), 0u);
}

// The evolution dialog's share on the desktop: the host's simulated social app reports itself
// opened and the game goes there and back, so the rice it promised comes in this session,
// once the dialog is closed, not at the next start. Coming back asks the server for the time
// again, behind an overlay that takes every touch until the answer is in; the share's cases
// below make that answer, or the host's own, late in real time.

// The server tells the time late after the return: the dialog's OK is tapped once the game
// is back in play, as a player can (a tap on the overlay is not one on the dialog).
TEST_F(HomeE2eTest, AShareFromTheEvolutionDialogGivesItsRiceInTheSameSession) {
    ASSERT_NO_FATAL_FAILURE(evolveBehindProxy(host::HostOptions()));
    EvolutionResultDialog* dialog = evolutionDialog();
    proxy->set(FaultyProxy::Fault::LATE, std::chrono::milliseconds(300));
    ASSERT_NO_FATAL_FAILURE(tapShare(dialog));
    ASSERT_TRUE(harness.runUntil([&] { return platform.trips() == 1; }));
    EXPECT_FALSE(backInPlay()) << "the return asks for the time";
    ASSERT_TRUE(harness.runUntil(backInPlay));

    // The evolution holds the home screen's rules until its dialog is closed.
    ASSERT_EQ(evolutionDialog(), dialog);
    EXPECT_EQ(findFirst<InvestRiceDialog>(homeScreen()), nullptr);
    ASSERT_TRUE(harness.tap(buttonShowing(dialog, "button_select001.png")));  // OK
    expectTheRiceOnce();
}

// The host answers only after the player has closed the dialog: the rice still comes.
TEST_F(HomeE2eTest, AShareTheHostAnswersAfterTheDialogClosedStillGivesItsRice) {
    host::HostOptions slowHost;
    slowHost.answerDelay = std::chrono::milliseconds(300);
    ASSERT_NO_FATAL_FAILURE(evolveBehindProxy(slowHost));
    ASSERT_NO_FATAL_FAILURE(tapShare(evolutionDialog()));
    // The host's answers reach the game in a frame, so none has come by now.
    ASSERT_TRUE(harness.tap(buttonShowing(evolutionDialog(), "button_select001.png")));  // OK
    ASSERT_EQ(evolutionDialog(), nullptr);
    ASSERT_EQ(platform.trips(), 0);
    expectTheRiceOnce();
    EXPECT_EQ(platform.trips(), 1);
}

}  // namespace
