// The options screen and its ID and sound dialog: what each button asks of the host, the
// sound switch, the clipboard, the music and the ways home.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "IdAndSoundOptionDialog.h"
#include "NativeButtonUtils.h"
#include "OptionScene.h"
#include "SceneManager.h"
#include "UrlParam.h"
#include "collection_support.h"
#include "engine/Button.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

using collection_tests::CollectionScreenTest;
using collection_tests::player;
using engine::ui::Button;

// Reuses the collection screens' harness and databases. The helpers reach the dialog's controls by
// tag and read the saved sound setting straight from the file, so a test can compare the screen,
// the player in memory and the disk.
class OptionTest : public CollectionScreenTest {
protected:
    void SetUp() override {
        CollectionScreenTest::SetUp();
        // The base set-up must come first, as it loads the sheets and runs the empty scene. The
        // update is appended after the insert of the player row, so it finds a row to change, and
        // the player is then read with these values.
        prepare({}, "UPDATE player_state SET id = 12345, prey_count = 77;");
    }
    OptionScene* openOptions() { return open<OptionScene>(&SceneManager::replaceToOption); }
    size_t hostCount(const std::string& method) { return h.hostCalls(method).size(); }
    // Menu button 1 opens the dialog. The result is null both when the tap fails and when no
    // dialog appears, so callers assert on it before use.
    IdAndSoundOptionDialog* openDialog(OptionScene* screen) {
        if (!h.tap(screen->getMenuButton(1))) return nullptr;
        return first<IdAndSoundOptionDialog>(screen);
    }
    static Button* soundSwitch(IdAndSoundOptionDialog* dialog) {
        return dynamic_cast<Button*>(h_find(dialog, {IdAndSoundOptionDialog::SOUND_PANEL_TAG,
                                                     IdAndSoundOptionDialog::SOUND_BUTTON_TAG}));
    }
    // Follows the tags one level at a time from the dialog's panel. A missing level yields null
    // and ends the search quietly instead of calling into a null node.
    static engine::Node* h_find(IdAndSoundOptionDialog* dialog, std::initializer_list<int> tags) {
        engine::Node* node = dialog->getPanel();
        for (int tag : tags) node = node ? node->getChildByTag(tag) : nullptr;
        return node;
    }
    // Compares the frame the button displays in its normal state. A frame name absent from the
    // cache gives false, so a wrong name fails the test.
    static bool shows(Button* button, const std::string& frameName) {
        auto* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        return button && frame && button->getRendererNormal() && button->getRendererNormal()->isFrameDisplayed(frame);
    }
    // Opens its own read-only connection, so it sees what was written to the file and not what the
    // player object holds. Without a row it returns -1, which neither sound state uses.
    static int64_t savedSoundOn() {
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        SQLite::Statement statement(db, "SELECT sound_on FROM player_state");
        return statement.executeStep() ? statement.getColumn(0).getInt64() : -1;
    }
};

TEST_F(OptionTest, OpeningPostsTheMeatsEatenAndTheMenuButtonsAskTheHost) {
    OptionScene* screen = openOptions();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(hostCount("sendScoreToLeaderBoard"), 1u);
    // The posted score is the prey_count of 77 set in SetUp, passed as the second argument.
    EXPECT_EQ(h.hostCalls("sendScoreToLeaderBoard")[0].args[1].asInt(), 77);
    EXPECT_EQ(soundFiles("playBackgroundMusic"), std::vector<std::string>{"sound/bgm/shop-collection.mp3"});
    EXPECT_EQ(Qel::NativeButtonUtils::getInstance().getState(), Qel::NativeButtonUtils::STATE_ARMED);

    // Five rows between the header's lower edge (840) and 100, from 5/6 down to 1/6.
    const float step = (840.0f - 100.0f) / 6;
    // The step is 740 / 6, about 123.3, so button 0 is at about 716.7 and button 4 at about 223.3,
    // one step clear of both ends.
    for (int n = 0; n < OptionScene::MENU_BUTTON_COUNT; ++n) {
        ASSERT_NE(screen->getMenuButton(n), nullptr);
        EXPECT_EQ(screen->getMenuButton(n)->getPosition(), engine::Vec2(320, 100 + step * (5 - n))) << n;
    }

    ASSERT_TRUE(h.tap(screen->getMenuButton(0)));
    // Button 0 posts the score again before the game page opens, so the count goes from the one at
    // opening to 2.
    EXPECT_EQ(hostCount("sendScoreToLeaderBoard"), 2u);
    EXPECT_EQ(hostCount("openGooglePlayGame"), 1u);
    // Button 1 is left out because it opens the dialog instead of a browser page. The order of the
    // taps fixes the order of the pages checked below.
    for (int n = 2; n <= 4; ++n) ASSERT_TRUE(h.tap(screen->getMenuButton(n)));
    const std::vector<engine::NativeBridge::Call> pages = h.hostCalls("launchBrowser");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].args[0].asString(), UrlParam::SUPPORT);
    EXPECT_EQ(pages[1].args[0].asString(), UrlParam::POLICY);
    EXPECT_EQ(pages[2].args[0].asString(), UrlParam::CREDIT);
    // Four sounds for four taps, button 0 and buttons 2 to 4. Opening the screen adds none.
    EXPECT_EQ(soundFiles("playEffect"), std::vector<std::string>(4, "sound/effect/hiraku.mp3"));
    // They stay usable.
    ASSERT_TRUE(h.tap(screen->getMenuButton(2)));
    EXPECT_EQ(h.hostCalls("launchBrowser").size(), 4u);
}

TEST_F(OptionTest, TheSoundSwitchTappedTwiceEndsAsItBeganWithTheMusicRestarted) {
    OptionScene* screen = openOptions();
    IdAndSoundOptionDialog* dialog = openDialog(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 110000);
    Button* toggle = soundSwitch(dialog);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(shows(toggle, "button_sound1.png"));

    // Each tap must change four things together: the player in memory, the saved row, the switch's
    // picture and the music. Checking only one would miss a setting lost at the next start.
    ASSERT_TRUE(h.tap(toggle));
    EXPECT_EQ(player()->get_sound_on(), 0);
    EXPECT_EQ(savedSoundOn(), 0);
    EXPECT_TRUE(shows(toggle, "button_sound2.png"));
    // The switch must stay enabled, unlike the back and home buttons, or the sound could not be
    // turned on again.
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_EQ(h.backend().audio().currentMusic(), "");

    ASSERT_TRUE(h.tap(toggle));
    EXPECT_EQ(player()->get_sound_on(), 1);
    EXPECT_EQ(savedSoundOn(), 1);
    EXPECT_TRUE(shows(toggle, "button_sound1.png"));
    EXPECT_EQ(h.backend().audio().currentMusic(), "sound/bgm/shop-collection.mp3");
    // Entry, then the switch back on: the piece started again from its beginning.
    EXPECT_EQ(soundFiles("playBackgroundMusic").size(), 2u);
}

TEST_F(OptionTest, TheIdPanelCopiesOnlyTheInquiryId) {
    OptionScene* screen = openOptions();
    IdAndSoundOptionDialog* dialog = openDialog(screen);
    ASSERT_NE(dialog, nullptr);
    const std::string id = player()->getInquiryId();
    // An empty id would let the comparisons below pass without showing anything, so the test stops
    // here in that case.
    ASSERT_FALSE(id.empty());
    const std::vector<std::string> texts = h.allLabelTexts(dialog);
    // The label shows the id followed by a hint to tap, while the clipboard must receive the id
    // without the hint.
    EXPECT_NE(std::find(texts.begin(), texts.end(), id + " (タップでコピー)"), texts.end());

    ASSERT_TRUE(h.tap(h_find(dialog, {IdAndSoundOptionDialog::ID_PANEL_TAG})));
    const std::vector<engine::NativeBridge::Call> copies = h.hostCalls("copyToClipboard");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].args[0].asString(), id);
}

TEST_F(OptionTest, CloseAndReturnButtonsRemoveTheDialogSilently) {
    OptionScene* screen = openOptions();
    // Opening the screen may already have logged effects, so the final check counts from here.
    const size_t effects = soundFiles("playEffect").size();
    // Each button removes the dialog, so it is opened anew for each of the two.
    for (int which = 0; which < 2; ++which) {
        IdAndSoundOptionDialog* dialog = openDialog(screen);
        ASSERT_NE(dialog, nullptr);
        std::vector<Button*> buttons;
        for (engine::Node* child : dialog->getPanel()->getChildren()) {
            // The id panel is itself a button and a direct child, so it is skipped by tag. The
            // sound switch lies one level deeper, inside the sound panel, and is not met here.
            if (auto* b = dynamic_cast<Button*>(child); b && child->getTag() != IdAndSoundOptionDialog::ID_PANEL_TAG) {
                buttons.push_back(b);
            }
        }
        ASSERT_EQ(buttons.size(), 2u);  // close, return
        ASSERT_TRUE(h.tap(buttons[static_cast<size_t>(which)]));
        EXPECT_EQ(first<IdAndSoundOptionDialog>(screen), nullptr) << which;
    }
    EXPECT_EQ(soundFiles("playEffect").size(), effects + 2);  // only the two openings
}

TEST_F(OptionTest, BackAndHomeLeadHomeOnceAndLeavingStopsTheMusicAndTheBackKey) {
    for (int tag : {OptionScene::BACK_BUTTON_TAG, OptionScene::HOME_BUTTON_TAG}) {
        SCOPED_TRACE(tag);
        OptionScene* screen = openOptions();
        ASSERT_NE(screen, nullptr);
        auto* button = dynamic_cast<Button*>(screen->getChildByTag(OptionScene::HEADER_TAG)->getChildByTag(tag));
        ASSERT_NE(button, nullptr);
        // The log of stops runs through both passes. Without this mark, the release from the first
        // pass would satisfy the check in the second.
        const size_t stopsBefore = h.backend().audio().callsOf("stopBackgroundMusic").size();
        ASSERT_TRUE(h.tap(button));
        EXPECT_FALSE(button->isEnabled());
        // The tap returns true even on the disabled button, so this line does not show that it was
        // ignored; the count of homeback sounds at the end does.
        ASSERT_TRUE(h.tap(button));  // a second tap does nothing
        h.frame();  // the slide starts: the screen gives the back key up
        EXPECT_EQ(Qel::NativeButtonUtils::getInstance().getState(), Qel::NativeButtonUtils::STATE_NONE);
        h.advance(0.6);
        EXPECT_EQ(h.runningScene()->getChildren().at(1)->getName(), "MainGameScene");
        // The options' music was stopped and released; the home screen plays its own.
        const auto stops = h.backend().audio().callsOf("stopBackgroundMusic");
        bool released = false;
        // More than one stop may be logged while leaving, so it is enough that one since the mark
        // released its data.
        for (size_t i = stopsBefore; i < stops.size(); ++i) released = released || stops[i].releaseData;
        EXPECT_TRUE(released);
        EXPECT_EQ(h.backend().audio().currentMusic(), "sound/bgm/home_normal.mp3");
    }
    size_t homeBacks = 0;
    // The comparison adds 1 for a match and 0 otherwise. Two passes with two taps each must give
    // 2, not 4.
    for (const std::string& file : soundFiles("playEffect")) homeBacks += file == "sound/effect/homeback.mp3";
    EXPECT_EQ(homeBacks, 2u);
}

TEST_F(OptionTest, WithSoundOffTheScreenIsSilent) {
    // The setting is changed after SetUp has read the player and before the screen opens, so the
    // entry music is covered as well.
    player()->set_sound_on(0);
    OptionScene* screen = openOptions();
    // This button plays an effect when sound is on, so an empty list of effects afterwards is due
    // to the setting.
    ASSERT_TRUE(h.tap(screen->getMenuButton(2)));
    EXPECT_TRUE(soundFiles("playBackgroundMusic").empty());
    EXPECT_TRUE(soundFiles("playEffect").empty());
}

}  // namespace
