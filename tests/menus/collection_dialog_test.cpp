// The collection's detail dialogs: what each shows, the man's revealed lines, the share texts
// and where the panel goes with and without its share bar.
#include <string>
#include <vector>

#include "CollectionDialogParts.h"
#include "CollectionGirlDialog.h"
#include "CollectionMenDialog.h"
#include "CollectionStoryImageDialog.h"
#include "SnsButtonBar.h"
#include "collection_support.h"
#include "engine/Button.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace {

using collection_tests::CollectionScreenTest;
using collection_tests::Content;

// Man 003 has three lines, man 002 one.
const char* INFORMATION = R"SQL(
INSERT INTO mens_infomation (men_code, priority, infomation) VALUES
  ('003', 2, 'second line'), ('003', 1, 'first line'), ('003', 3, 'third line'), ('002', 1, 'only line');
)SQL";

// Fixture for the detail dialogs. INFORMATION lists man 003's lines out of priority order, so a
// dialog that showed them as inserted would fail the tests.
class CollectionDialogTest : public CollectionScreenTest {
protected:
    void SetUp() override {
        CollectionScreenTest::SetUp();
        prepare(Content(), "", INFORMATION);
    }
    // Returns the dialog with its own type, so a test can create, show and keep it in one
    // expression.
    template <class T>
    T* show(T* dialog) {
        h.runningScene()->addChild(dialog, 110000);
        return dialog;
    }
    // Compares whole label texts, so a line that is merely part of a longer label does not count.
    static bool contains(const std::vector<std::string>& texts, const std::string& text) {
        for (const std::string& t : texts) {
            if (t == text) return true;
        }
        return false;
    }
    // Gives 0 for a frame that is not in the cache, which then shows up as a wrong panel position
    // rather than a crash.
    static float frameHeight(const std::string& name) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return frame ? frame->getOriginalSize().height : 0;
    }
    // The first sprite under `root` that displays the frame, or null when the frame is not cached
    // or no sprite shows it.
    static engine::Sprite* showing(engine::Node* root, const std::string& frameName) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        for (engine::Sprite* sprite : all<engine::Sprite>(root)) {
            if (frame && sprite->isFrameDisplayed(frame)) return sprite;
        }
        return nullptr;
    }
    // Null when the panel has no share bar. placedWithBar and postedMessage use the result
    // unchecked, so tests that expect a bar should know it is there before calling them.
    static engine::Node* bar(SimpleDialogLayer* dialog) {
        return dialog->getPanel()->getChildByTag(CollectionDialogParts::SNS_BUTTON_BAR_TAG);
    }
    // The panel's centre when bar, panel and picture are centred together above 100.
    static float placedWithBar(SimpleDialogLayer* dialog, float picture) {
        const float b = bar(dialog)->getContentSize().height;
        // The height left above 100 after picture and bar is split evenly. With a dialog height of
        // 1136, a picture of 400 and a bar of 80, half the rest is 278 and the result is 458.
        return b + 100 + (dialog->getContentSize().height - 100 - picture - b) / 2;
    }
    // The message the share bar posts to Twitter.
    std::string postedMessage(SimpleDialogLayer* dialog) {
        std::vector<engine::ui::Button*> buttons = all<engine::ui::Button>(bar(dialog));
        // The bar's second button is the one that posts. Too few buttons, a failed tap or no
        // recorded post all give an empty text, so the caller's comparison fails instead of the
        // test crashing.
        if (buttons.size() < 2 || !h.tap(buttons[1])) return "";
        std::vector<engine::NativeBridge::Call> posts = h.hostCalls("postTwitter");
        // The last post is taken, because tests that tap in a loop may leave earlier ones in the
        // list.
        return posts.empty() || posts.back().args.empty() ? "" : posts.back().args[0].asString();
    }
    // Writes straight to the saved data, for man 001 alone. The tests call it before creating the
    // dialog that depends on the count.
    static void setStageManFailures(int failures) {
        testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(),
                                               "UPDATE mens SET fail_count = " + std::to_string(failures) +
                                                   " WHERE code = '001'");
    }
};

TEST_F(CollectionDialogTest, EveryManShowsOneLineUntilTheStageManHasLostThenTwo) {
    // The current stage "001" has man 001; the dialog shows man 003.
    struct Case {
        int failures;
        std::vector<std::string> shown, hidden;
    };
    // No failures reveal one line and one failure reveals two. The third line exists in the data
    // but must stay hidden in both cases.
    const Case cases[] = {
        {0, {"first line"}, {"second line", "third line"}},
        {1, {"first line", "second line"}, {"third line"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        setStageManFailures(c.failures);
        CollectionMenDialog* dialog = show(CollectionMenDialog::create(Men("003")));
        const std::vector<std::string> texts = h.allLabelTexts(dialog);
        EXPECT_TRUE(contains(texts, "job003 man003"));
        EXPECT_TRUE(contains(texts, "profile\nman003"));
        for (const std::string& line : c.shown) EXPECT_TRUE(contains(texts, line)) << line;
        for (const std::string& line : c.hidden) EXPECT_FALSE(contains(texts, line)) << line;
        ASSERT_NE(bar(dialog), nullptr);
        // The man's picture counts at its full height here, unlike the story pictures, which count
        // at half.
        EXPECT_FLOAT_EQ(dialog->getPanel()->getPositionY(), placedWithBar(dialog, frameHeight("chr_boy003_1.png")));
        EXPECT_EQ(postedMessage(dialog), "job003と出会ったよ！");
        dialog->close();
    }
}

// After one failure two lines are due, but man 002 has a single one. The dialog then shows not
// even that line, has no share bar, and its panel sits at half the dialog's height.
TEST_F(CollectionDialogTest, AManWithFewerLinesThanRevealedShowsNoneAndNoShareBar) {
    setStageManFailures(1);
    CollectionMenDialog* dialog = show(CollectionMenDialog::create(Men("002")));
    EXPECT_FALSE(contains(h.allLabelTexts(dialog), "only line"));
    EXPECT_EQ(bar(dialog), nullptr);
    EXPECT_FLOAT_EQ(dialog->getPanel()->getPositionY(), dialog->getContentSize().height / 2);
}

TEST_F(CollectionDialogTest, StoryPicturesShareTheTextOfTheirStage) {
    struct Case {
        const char* stage;
        const char* text;
    };
    // Three stages with three different texts, so a dialog that used one fixed text would fail.
    for (const Case& c : {Case{"001", "mote"}, Case{"008", "moeru"}, Case{"003", "otosu"}}) {
        SCOPED_TRACE(c.stage);
        StageImage picture;
        picture.set_stage_code(c.stage);
        picture.set_file_name(std::string("success_") + c.stage + "_1_1.png");
        picture.set_title("title");
        picture.set_description("one/two");
        CollectionStoryImageDialog* dialog = show(CollectionStoryImageDialog::create(picture));
        EXPECT_EQ(dialog->getSnsShareText(), c.text);
        EXPECT_EQ(postedMessage(dialog), c.text);
        // The slash in the description becomes a line break on the label.
        EXPECT_TRUE(contains(h.allLabelTexts(dialog), "one\ntwo"));
        EXPECT_FLOAT_EQ(dialog->getPanel()->getPositionY(),
                        placedWithBar(dialog, 0.5f * frameHeight(picture.get_file_name())));
        dialog->close();
        h.frame();
    }
}

// Girl 003 has been evolved into and girl 001 has not. The two halves check the same parts of the
// dialog with opposite results: count label, share bar and picture colour.
TEST_F(CollectionDialogTest, AGirlShowsHerEvolutionsAndShareBarOnlyOnceEvolvedInto) {
    Girl evolved("003");  // evolved into twice
    evolved.loadSpriteFrame();
    CollectionGirlDialog* dialog = show(CollectionGirlDialog::create(evolved));
    std::vector<std::string> texts = h.allLabelTexts(dialog);
    EXPECT_TRUE(contains(texts, "girl003"));
    EXPECT_TRUE(contains(texts, "about\ngirl003"));
    EXPECT_TRUE(contains(texts, "進化した回数 : 2回"));
    ASSERT_NE(bar(dialog), nullptr);
    EXPECT_EQ(postedMessage(dialog), "girl003を育てたよ！");
    const float picture = frameHeight("chr_lady003_3.png");
    EXPECT_FLOAT_EQ(dialog->getPanel()->getPositionY(), placedWithBar(dialog, picture));
    engine::Sprite* shownPicture = showing(dialog->getPanel(), "chr_lady003_3.png");
    ASSERT_NE(shownPicture, nullptr);
    // A girl who has been evolved into is not blacked out; the second half expects black for one
    // who has not.
    EXPECT_NE(shownPicture->getColor(), engine::Color3B::BLACK);
    dialog->close();

    Girl initial("001");  // never evolved into
    initial.loadSpriteFrame();
    dialog = show(CollectionGirlDialog::create(initial));
    texts = h.allLabelTexts(dialog);
    EXPECT_TRUE(contains(texts, "girl001"));
    EXPECT_FALSE(contains(texts, "進化した回数 : 0回"));
    EXPECT_EQ(bar(dialog), nullptr);
    // The same centring as placedWithBar with no bar: height 1136 and picture 400 give 318 + 100 =
    // 418. `picture` is still girl 003's height, so this relies on both girls' pictures being
    // equally tall.
    EXPECT_FLOAT_EQ(dialog->getPanel()->getPositionY(), (dialog->getContentSize().height - 100 - picture) / 2 + 100);
    shownPicture = showing(dialog->getPanel(), "chr_lady001_3.png");
    ASSERT_NE(shownPicture, nullptr);
    EXPECT_EQ(shownPicture->getColor(), engine::Color3B::BLACK);
}

TEST_F(CollectionDialogTest, TheCloseButtonRemovesTheDialog) {
    CollectionMenDialog* dialog = show(CollectionMenDialog::create(Men("003")));
    // Keeps the dialog alive after it leaves the scene, so that its parent can still be read
    // below; the release at the end balances it.
    dialog->retain();
    // The close button is found by position, as the first button in the panel, so a button placed
    // before it would break this test.
    auto* close = first<engine::ui::Button>(dialog->getPanel());
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(h.tap(close));
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

}  // namespace
