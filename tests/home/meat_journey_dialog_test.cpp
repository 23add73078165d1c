// The meat journey dialog: what it offers for each number of lives and the daily video, the
// video that gives a life and the rebuild after it, the per-second refresh, and the start of
// a journey.
#include <filesystem>
#include <string>
#include <vector>

#include "AdsUtils.h"
#include "ImageUtils.h"
#include "MeatJurneyDialog.h"
#include "UserWaitingLayer.h"
#include "VfsShim.h"
#include "model_support.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace home_tests {
namespace {

constexpr int64_t HOUR = 3600;

// False for a null button, for a frame name missing from the cache and for a button with no normal
// renderer, so a sheet that failed to load fails the expectation instead of crashing. Frames are
// compared in the normal state only, whatever the button's enabled state.
bool shows(engine::ui::Button* button, const std::string& frameName) {
    auto* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    return button && frame && button->getRendererNormal() && button->getRendererNormal()->isFrameDisplayed(frame);
}

// The player's journey lives (0 to 3) at START_TIME, and whether today's video was used.
std::string livesAndVideo(int lives, bool videoUsed) {
    // Each missing life adds one hour to the recovery time: with 1 life it is START_TIME + 7200,
    // with none START_TIME + 10800.
    const int64_t recover = START_TIME + (3 - lives) * HOUR;
    // Full lives are stored as 0, not as START_TIME. A used video is stamped START_TIME, which
    // makes it today's; 0 leaves the video on offer.
    return "UPDATE player_state SET recover_life_time = " + std::to_string(lives == 3 ? 0 : recover) +
           ", watch_videoads_and_getjourney_time = " + std::to_string(videoUsed ? START_TIME : 0) + ";";
}

class MeatJourneyDialogTest : public ModelTest {
protected:
    // Saves the rows, loads the sheets and runs a scene before creating the dialog, since the
    // dialog is built from the saved state and the loaded frames. saveSql runs after the lives
    // update, so it can override it. A test may call this several times; each call replaces the
    // dialog pointer.
    MeatJurneyDialog* open(int lives, bool videoUsed, const std::string& saveSql = "") {
        prepare(livesAndVideo(lives, videoUsed) + saveSql);
        for (const char* sheet : {"bg_01.plist", "parts_01.plist", "parts_02.plist"}) Qel::ImageUtils::loadSpriteFrames(sheet);
        auto* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        harness.frame();
        dialog = MeatJurneyDialog::create();
        scene->addChild(dialog, 110000);
        harness.frame();
        return dialog;
    }
    // Looked up on every call, never kept, because the rebuild after a video can replace the
    // button. Null when the tag is absent or belongs to another type.
    engine::ui::Button* go() const {
        return dynamic_cast<engine::ui::Button*>(dialog->getPanel()->getChildByTag(MeatJurneyDialog::TAG_GO_BUTTON));
    }
    engine::Node* countdown() const { return dialog->getPanel()->getChildByTag(MeatJurneyDialog::TAG_COUNTDOWN); }
    // Counts title sprites among the dialog's direct children, outside the panel. A rebuild that
    // left the old title in place would give 2.
    int titles() const {
        auto* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(MeatJurneyDialog::TITLE_FRAME);
        int n = 0;
        for (engine::Node* child : dialog->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            n += sprite && sprite->isFrameDisplayed(frame) ? 1 : 0;
        }
        return n;
    }

    // Not owned here: the scene holds the dialog. It is null until open() runs, and the helpers
    // above dereference it unchecked.
    MeatJurneyDialog* dialog = nullptr;
};

TEST_F(MeatJourneyDialogTest, TheOfferFollowsTheLivesAndTheDailyVideo) {
    struct Case {
        int lives;
        bool videoUsed;
        bool countdownShown;
        const std::string& goFrame;
        bool goEnabled;
    };
    // The rows with 2 and 1 lives have the video used, showing that it doesn't matter while a life
    // is left. With no life the video decides: still left, go shows the video picture and is
    // enabled; used, it shows the plain picture, disabled and grey.
    const std::vector<Case> cases = {
        {3, false, false, MeatJurneyDialog::GO_FRAME, true},
        {2, true, false, MeatJurneyDialog::GO_FRAME, true},
        {1, true, false, MeatJurneyDialog::GO_FRAME, true},
        {0, false, true, MeatJurneyDialog::GO_VIDEO_FRAME, true},
        {0, true, true, MeatJurneyDialog::GO_FRAME, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lives " + std::to_string(c.lives) + (c.videoUsed ? ", video used" : ", video left"));
        open(c.lives, c.videoUsed);
        EXPECT_EQ(countdown() != nullptr, c.countdownShown);
        if (c.countdownShown) {
            // Compared with the model's own text, so the test doesn't depend on the time format.
            EXPECT_EQ(harness.labelText(countdown()), model()->obtainTimeRequiredToRecover());
        }
        ASSERT_NE(go(), nullptr);
        EXPECT_TRUE(shows(go(), c.goFrame));
        EXPECT_EQ(go()->isEnabled(), c.goEnabled);
        EXPECT_EQ(go()->getColor(), c.goEnabled ? engine::Color3B::WHITE : engine::Color3B::GRAY);
        EXPECT_EQ(titles(), 1);
    }
}

TEST_F(MeatJourneyDialogTest, GoWithALifeLeavesForTheJourneyBehindTheWaitingOverlay) {
    open(2, false);
    ASSERT_TRUE(harness.tap(go()));
    EXPECT_TRUE(player()->get_is_replacing_to_journey());
    auto* waiting = dynamic_cast<UserWaitingLayer*>(dialog->getChildByTag(MeatJurneyDialog::TAG_WAITING));
    ASSERT_NE(waiting, nullptr);
    // The frames below remove the overlay from its parent; the guard holds a reference so that
    // getParent() can still be read afterwards.
    engine::RefGuard keep(waiting);
    EXPECT_FALSE(go()->isEnabled());
    harness.frames(3);
    EXPECT_EQ(waiting->getParent(), nullptr) << "the dialog's exit aborts the overlay";
}

TEST_F(MeatJourneyDialogTest, TheDailyVideoGivesALifeAndRebuildsTheDialogWithOneTitle) {
    open(0, false);
    start();  // the home model's step counts the new life
    ASSERT_TRUE(harness.tap(go()));
    EXPECT_EQ(harness.hostCalls("playVideoAds").size(), 1u);
    // Go is disabled as soon as the video is requested, so a second tap can't request another.
    EXPECT_FALSE(go()->isEnabled());
    EXPECT_FALSE(player()->get_is_replacing_to_journey());

    // Stands in for the host reporting the end of the video. The life and the day are saved within
    // this call; only the rebuild is delayed.
    Qel::AdsUtils::getInstance().videoAdsFinished();
    EXPECT_EQ(EntityManager::getInstance().get_time_manager()->getLifeCount(), 1);
    EXPECT_EQ(savedPlayer("watch_videoads_and_getjourney_time"), START_TIME);
    EXPECT_NE(countdown(), nullptr) << "the rebuild waits 0.1 s";
    harness.advance(0.2);
    EXPECT_EQ(countdown(), nullptr);
    EXPECT_TRUE(shows(go(), MeatJurneyDialog::GO_FRAME));
    EXPECT_TRUE(go()->isEnabled());
    EXPECT_EQ(titles(), 1);
}

// The video's reward killed at each of its writes: no life, or the life with the day's video used.
TEST_F(MeatJourneyDialogTest, TheVideosLifeAndItsDayAreSavedWholeOrNotAtAll) {
    open(0, false);
    start();
    ASSERT_TRUE(harness.tap(go()));
    // Each child changes only the file: putting it back restores the moment before the reward.
    namespace fs = std::filesystem;
    // The copy is made after the tap, so the dialog is already waiting for its video when each
    // reward is tried.
    const std::string path = Qel::DatabaseUtils::getMovedSaveDataPath();
    fs::copy_file(path, path + ".before", fs::copy_options::overwrite_existing);
    testing_support::expectWholeOrNothingAtEveryWrite(
        path, [&path] { fs::copy_file(path + ".before", path, fs::copy_options::overwrite_existing); },
        [] { Qel::AdsUtils::getInstance().videoAdsFinished(); },
        [] {
            // Both columns are joined into one text, so a save with only one of them changed
            // matches neither expected state. The reward moves recovery from three hours ahead to
            // two and the day from 0 to START_TIME.
            return savedText("SELECT recover_life_time || ',' || watch_videoads_and_getjourney_time "
                             "FROM player_state");
        },
        std::to_string(START_TIME + 3 * HOUR) + ",0",
        std::to_string(START_TIME + 2 * HOUR) + "," + std::to_string(START_TIME));
}

TEST_F(MeatJourneyDialogTest, AVideoThisDialogDidNotAskForGivesNothing) {
    open(0, false);
    Qel::AdsUtils::getInstance().videoAdsFinished();
    // Longer than the 0.1 s rebuild delay, so an unwanted rebuild would have happened before the
    // checks.
    harness.advance(0.2);
    EXPECT_EQ(EntityManager::getInstance().get_time_manager()->getLifeCount(), 0);
    EXPECT_NE(countdown(), nullptr);
}

TEST_F(MeatJourneyDialogTest, AFailedVideoSaysSoAndGivesNoLife) {
    open(0, false);
    ASSERT_TRUE(harness.tap(go()));
    Qel::AdsUtils::getInstance().videoAdsFailed();
    harness.advance(0.2);
    // Must stop the test when it fails, since the next line indexes the first message.
    ASSERT_EQ(harness.messageBoxes().size(), 1u);
    EXPECT_EQ(harness.messageBoxes()[0].msg, MeatJurneyDialog::VIDEO_ERROR_MESSAGE);
    EXPECT_EQ(EntityManager::getInstance().get_time_manager()->getLifeCount(), 0);
    // The tap disabled go, and a failed video does not enable it again.
    EXPECT_FALSE(go()->isEnabled());
}

TEST_F(MeatJourneyDialogTest, TheSecondTickAfterALifeIsCountedEnablesGo) {
    open(0, true);
    // With no life yet, a tick alone leaves go disabled.
    send(TimeManager::NOTICE_TIME_SEC_UPDATE);
    EXPECT_FALSE(go()->isEnabled());
    EntityManager::getInstance().get_time_manager()->addOneLife();
    // start() was not called, so the model's step does not count the new life; it is counted by
    // hand before the next tick.
    model()->updateLifeCounter();
    send(TimeManager::NOTICE_TIME_SEC_UPDATE);
    EXPECT_TRUE(go()->isEnabled());
    EXPECT_EQ(go()->getColor(), engine::Color3B::WHITE);
    EXPECT_TRUE(shows(go(), MeatJurneyDialog::GO_FRAME)) << "the picture stays as built";
}

// No journey drawn: go stays disabled and grey whatever the lives, also after the per-second
// refresh has counted a life.
TEST_F(MeatJourneyDialogTest, WithNoUnlockedJourneyGoIsNotOffered) {
    struct Case {
        int lives;
        bool videoUsed;
    };
    // One case for each kind of offer: a life to spend, nothing left, and the video. None may
    // enable go without a journey.
    for (const Case& c : {Case{3, false}, Case{0, true}, Case{0, false}}) {
        SCOPED_TRACE("lives " + std::to_string(c.lives) + (c.videoUsed ? ", video used" : ", video left"));
        // Disabling every challenge leaves no journey to draw.
        open(c.lives, c.videoUsed, "UPDATE challenges SET enable = 0;");
        EXPECT_TRUE(harness.logContains("no unlocked journey"));
        send(TimeManager::NOTICE_TIME_SEC_UPDATE);
        EntityManager::getInstance().get_time_manager()->addOneLife();
        model()->updateLifeCounter();
        send(TimeManager::NOTICE_TIME_SEC_UPDATE);
        EXPECT_FALSE(go()->isEnabled());
        EXPECT_EQ(go()->getColor(), engine::Color3B::GRAY);
        // The tap's result is ignored; what matters is that it starts neither a journey nor a
        // video.
        harness.tap(go());
        EXPECT_FALSE(player()->get_is_replacing_to_journey());
        EXPECT_TRUE(harness.hostCalls("playVideoAds").empty());
    }
}

}  // namespace
}  // namespace home_tests
