// A returning player's launch against the real game server on loopback, onto the home screen
// and into play: a meat appears on the grill, a tap takes it, and the save database shows it.
#include <chrono>

#include "../shell/widgets_fixture.h"

#include "EvolutionResultDialog.h"
#include "InvestRiceDialog.h"
#include "MainGameScene.h"
#include "MeatSprite.h"
#include "SnsButtonBar.h"
#include "SocialUtils.h"
#include "engine/Label.h"
#include "host/DesktopHost.h"
#include "loopback_game.h"

namespace {

using namespace shell_tests;
using e2e_support::LoopbackGameTest;
using e2e_support::buttonShowing;
using e2e_support::savedInt;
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
// once the dialog is closed, not at the next start.
TEST_F(HomeE2eTest, AShareFromTheEvolutionDialogGivesItsRiceInTheSameSession) {
    host::MemoryPlatform platform;
    host::GameEntryPoints entries;
    host::HostOptions options;
    options.browserPath = "";
    host::DesktopHost desktop(platform, entries, options);
    // One vitality short of her first evolution; a fresh meat of the grill gives more.
    LoopbackGameTest::placeReturningPlayer(UUID, SERVER_TIME + 2, "UPDATE player_state SET vitality = 14;");
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(harness.runUntil([] { return homeScreen() != nullptr && mainLayerName() == "MainGameScene"; }));
    ASSERT_TRUE(harness.runUntil([] { return firstMeat() != nullptr; }));
    harness.advance(0.5);
    ASSERT_TRUE(harness.tap(firstMeat()));
    ASSERT_TRUE(harness.runUntil([] { return findFirst<EvolutionResultDialog>(homeScreen()) != nullptr; }));
    auto* dialog = findFirst<EvolutionResultDialog>(homeScreen());
    auto* bar = dynamic_cast<SnsButtonBar*>(dialog->getPanel()->getChildByTag(EvolutionResultDialog::SNS_BAR_TAG));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(harness.tap(buttonShowing(bar, bar->getSnsButtonFileName(1, false))));  // Twitter
    ASSERT_TRUE(harness.runUntil([&] { return platform.trips() == 1; }));
    harness.advance(1.0);
    EXPECT_EQ(platform.notices(), std::vector<std::string>{host::DesktopHost::shareNotice("Twitter")});

    // The evolution holds the home screen's rules until its dialog is closed.
    ASSERT_EQ(findFirst<EvolutionResultDialog>(homeScreen()), dialog);
    EXPECT_EQ(findFirst<InvestRiceDialog>(homeScreen()), nullptr);
    ASSERT_TRUE(harness.tap(buttonShowing(dialog, "button_select001.png")));  // OK
    EXPECT_TRUE(harness.runUntil([] { return findFirst<InvestRiceDialog>(homeScreen()) != nullptr; }))
        << "no rice in this session";
    EXPECT_EQ(Qel::SocialUtils::getIncentiveType(), Qel::INCENTIVE_TYPE_NONE) << "granted once";
}

}  // namespace
