// The collection and the options from the home screen, end to end on the shipped content: a
// returning player launched against the real game server opens the collection from the home
// screen's button, looks at a girl she has raised and shares her, goes back to the top and
// home; then turns the sound off in the options and copies her ID.
#include <algorithm>
#include <string>
#include <vector>

#include "../shell/widgets_fixture.h"

#include "CollectionGirlDialog.h"
#include "CollectionGirlScene.h"
#include "CollectionModel.h"
#include "CollectionScene.h"
#include "CollectionSceneCommonUI.h"
#include "IdAndSoundOptionDialog.h"
#include "MainGameScene.h"
#include "OptionScene.h"
#include "loopback_game.h"

namespace {

using namespace shell_tests;
using e2e_support::buttonShowing;
using e2e_support::LoopbackGameTest;
using e2e_support::mainLayer;
using e2e_support::savedInt;
using widgets_test::findFirst;

const std::string UUID = "5c1d2e3f-4a5b-4c6d-8e7f-901a2b3c4d5e";
const std::string COLLECTION_MUSIC = "sound/bgm/shop-collection.mp3";

class CollectionE2eTest : public LoopbackGameTest {
protected:
    // A player in the middle of a raising run who has evolved into girl "002" once; no meat
    // due for ten minutes.
    void launchToHome() {
        placeReturningPlayer(UUID, SERVER_TIME + 600, "UPDATE girls SET evolution_count = 1 WHERE code = '002';");
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        ASSERT_TRUE(harness.runUntil([] { return mainLayer<MainGameScene>() != nullptr; }));
        harness.advance(2.0);  // the slide in and the building overlay
    }
    size_t collectionMusicStarts() {
        size_t n = 0;
        for (const auto& call : harness.sounds()) n += call.op == "playBackgroundMusic" && call.file == COLLECTION_MUSIC;
        return n;
    }
};

TEST_F(CollectionE2eTest, FromTheHomeScreenThroughTheGirlsToASharedGirlAndBackHome) {
    launchToHome();
    MainGameScene* home = mainLayer<MainGameScene>();
    ASSERT_NE(home, nullptr);
    tapAndWait(home->getChildByTag(MainGameScene::COLLECTION_BUTTON_TAG));
    auto* top = mainLayer<CollectionScene>();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(collectionMusicStarts(), 1u);

    tapAndWait(top->getChildByTag(CollectionScene::GIRLS_BUTTON_TAG), 0.1);
    auto* girls = mainLayer<CollectionGirlScene>();
    ASSERT_NE(girls, nullptr);
    // Every girl of the shipped content, then the coming-soon panels.
    const size_t girlCount = static_cast<size_t>(savedInt("SELECT count(*) FROM girls"));
    ASSERT_EQ(girls->getItemPanels().size(), girlCount + CollectionModel::COMMING_SOON_NUMBER_GIRLS);
    engine::ui::Button* asuka = findFirst<engine::ui::Button>(girls->getItemPanels().at(1));
    ASSERT_NE(asuka, nullptr);
    EXPECT_TRUE(asuka->isEnabled());
    EXPECT_FALSE(findFirst<engine::ui::Button>(girls->getItemPanels().at(0))->isEnabled());  // never evolved into

    ASSERT_TRUE(harness.tap(asuka));
    auto* dialog = findFirst<CollectionGirlDialog>(girls);
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::string> texts = harness.allLabelTexts(dialog);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "進化した回数 : 1回"), texts.end());
    ASSERT_TRUE(harness.tap(buttonShowing(dialog, "button_sns_t1.png")));
    const auto posts = harness.hostCalls("postTwitter");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].args[0].asString(), "あすかを育てたよ！ #焼肉女子");
    ASSERT_TRUE(harness.tap(buttonShowing(dialog, "button_cancel1.png")));
    EXPECT_EQ(findFirst<CollectionGirlDialog>(girls), nullptr);

    // Back to the top without a second start of the music, then home.
    tapAndWait(girls->getCommonUI()->getTitleSprite()->getChildByTag(CollectionSceneCommonUI::RETURN_BUTTON_TAG));
    top = mainLayer<CollectionScene>();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(collectionMusicStarts(), 1u);
    tapAndWait(buttonShowing(top, "button_home1.png"));
    ASSERT_NE(mainLayer<MainGameScene>(), nullptr);

    // The home screen ended the visit: the next one starts the music again.
    harness.advance(1.0);
    tapAndWait(mainLayer<MainGameScene>()->getChildByTag(MainGameScene::COLLECTION_BUTTON_TAG));
    ASSERT_NE(mainLayer<CollectionScene>(), nullptr);
    EXPECT_EQ(collectionMusicStarts(), 2u);
}

TEST_F(CollectionE2eTest, FromTheHomeScreenTheOptionsTurnTheSoundOffAndCopyTheId) {
    launchToHome();
    tapAndWait(buttonShowing(mainLayer<MainGameScene>(), "button_option.png"));
    auto* options = mainLayer<OptionScene>();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(harness.tap(options->getMenuButton(1)));
    auto* dialog = findFirst<IdAndSoundOptionDialog>(options);
    ASSERT_NE(dialog, nullptr);

    engine::Node* sound = dialog->getPanel()->getChildByTag(IdAndSoundOptionDialog::SOUND_PANEL_TAG);
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(harness.tap(sound->getChildByTag(IdAndSoundOptionDialog::SOUND_BUTTON_TAG)));
    EXPECT_EQ(savedInt("SELECT sound_on FROM player_state"), 0);
    EXPECT_EQ(harness.backend().audio().currentMusic(), "");

    ASSERT_TRUE(harness.tap(dialog->getPanel()->getChildByTag(IdAndSoundOptionDialog::ID_PANEL_TAG)));
    const auto copies = harness.hostCalls("copyToClipboard");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].args[0].asString(), EntityManager::getInstance().get_player_state()->getInquiryId());

    // Home again, in silence.
    tapAndWait(buttonShowing(dialog, "button_select003.png"), 0.1);
    tapAndWait(buttonShowing(options, "button_home1.png"));
    ASSERT_NE(mainLayer<MainGameScene>(), nullptr);
    EXPECT_EQ(harness.backend().audio().currentMusic(), "");
}

}  // namespace
