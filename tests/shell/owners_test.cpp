// The process-wide owners and scene switching.
#include "clock_support.h"

#include "AdsUtils.h"
#include "DataManipulationModel.h"
#include "GameDirector.h"
#include "Girl.h"
#include "NativeButtonUtils.h"
#include "SceneManager.h"
#include "SoundUtils.h"

namespace shell_tests {
namespace {

class OwnersTest : public ShellTest {};

// Comparing the addresses from two calls shows that both give the same object. For EntityManager
// one address comes through the Singleton base, so both ways of reaching it must agree.
TEST_F(OwnersTest, EachOwnerIsOneInstanceHoldingItsObjects) {
    EXPECT_EQ(&EntityManager::getInstance(), &Singleton<EntityManager>::getInstance());
    EXPECT_EQ(&GameDirector::getInstance(), &GameDirector::getInstance());
    EXPECT_EQ(&Qel::AdsUtils::getInstance(), &Qel::AdsUtils::getInstance());
    EXPECT_EQ(&Qel::SoundUtils::getInstance(), &Qel::SoundUtils::getInstance());
    EXPECT_EQ(&Qel::NativeButtonUtils::getInstance(), &Qel::NativeButtonUtils::getInstance());

    EntityManager& entities = EntityManager::getInstance();
    ASSERT_NE(entities.get_time_manager(), nullptr);
    EXPECT_EQ(entities.get_time_manager(), EntityManager::getInstance().get_time_manager());
    ASSERT_NE(GameDirector::getInstance().get_data_manipulation_model(), nullptr);
    // The model's player state is its own, apart from the game's.
    EXPECT_NE(GameDirector::getInstance().get_data_manipulation_model()->get_player_state(),
              entities.get_player_state());
}

// The girl's code stands in the player row, so init() has to have that row before it can pick the
// girl.
TEST_F(OwnersTest, InitLoadsTheGirlThePlayerRowNames) {
    makeDatabases("uuid, id, girl_code", "'u', 2, '002'");
    EntityManager::getInstance().init();
    EXPECT_EQ(EntityManager::getInstance().get_girl()->get_code(), "002");
    EXPECT_EQ(player()->get_id(), 2);
}

TEST_F(OwnersTest, EachDestinationHasItsFixedTransition) {
    enum Move { SLIDE, FADE, NONE };
    // Destinations are held as function pointers, so one loop can run every row through the same
    // checks.
    struct Case { void (*replace)(); const char* screen; Move move; bool built = false; };
    const Case cases[] = {
        {&SceneManager::replaceToScenario, "ScenarioScene", SLIDE, true},
        {&SceneManager::replaceToMainGame, "MainGameScene", SLIDE, true},
        {&SceneManager::replaceToChallenge, "ChallengeScene", SLIDE, true},
        {&SceneManager::replaceToDating, "DatingScene", SLIDE, true},
        {&SceneManager::replaceToDecisiveBattle, "DecisiveBattleScene", FADE, true},
        {&SceneManager::replaceToUnlockMain, "UnlockScene", SLIDE, true},
        {&SceneManager::replaceToUnlockMeats, "UnlockMeatsScene", NONE, true},
        {&SceneManager::replaceToUnlockMeatsNum, "UnlockMeatMaxNumberScene", NONE, true},
        {&SceneManager::replaceToUnlockMeatJourney, "UnlockMeatJourneyScene", NONE, true},
        {&SceneManager::replaceToCollectionMain, "CollectionScene", SLIDE, true},
        {&SceneManager::replaceToCollectionGirls, "CollectionGirlScene", NONE, true},
        {&SceneManager::replaceToCollectionMens, "CollectionMensScene", NONE, true},
        {&SceneManager::replaceToCollectionStorys, "CollectionStoryScene", NONE, true},
        {&SceneManager::replaceToOption, "OptionScene", SLIDE, true},
        {&SceneManager::replaceToEnding, "EndingScene", NONE, true},
    };
    auto* director = engine::Director::getInstance();
    // Gives the first replacement a running scene to leave.
    director->runWithScene(engine::Scene::create());
    harness.frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        c.replace();
        // Read before any frame runs: the director still holds the scene as the next one, and
        // would clear this pointer on taking it up.
        engine::Scene* next = director->getNextScene();
        ASSERT_NE(next, nullptr);
        engine::Scene* destination = next;
        auto* transition = dynamic_cast<engine::TransitionScene*>(next);
        if (c.move == NONE) {
            EXPECT_EQ(transition, nullptr);
        } else {
            ASSERT_NE(transition, nullptr);
            // Comparing two truth values checks both directions at once: a FADE row must be a
            // fade, and a SLIDE row must not be one. The next line does the same for the slide.
            EXPECT_EQ(dynamic_cast<engine::TransitionFade*>(next) != nullptr, c.move == FADE);
            EXPECT_EQ(dynamic_cast<engine::TransitionSlideInL*>(next) != nullptr, c.move == SLIDE);
            EXPECT_FLOAT_EQ(transition->getDuration(), c.move == FADE ? 1.0f : 0.5f);
            // A transition wraps the real screen, so the screen is taken out before its children
            // are examined.
            destination = transition->getInScene();
        }
        // Guards the access to index 1 below, which holds the main layer that carries the screen's
        // name.
        ASSERT_GE(destination->getChildrenCount(), 2u);
        EXPECT_EQ(destination->getChildren().at(1)->getName(), c.screen);
        // A screen still to come is a stand-in showing its own name.
        if (!c.built) {
            EXPECT_EQ(harness.allLabelTexts(destination), std::vector<std::string>{c.screen});
        }
        // Just over the longest transition, the one-second fade. A shorter wait would leave that
        // row's transition running and fail the last check.
        harness.advance(1.1);
        EXPECT_EQ(mainLayerName(), c.screen);
        // The transition must have handed over to the plain scene, so the next row starts from a
        // settled screen.
        EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(director->getRunningScene()), nullptr);
    }
}

}  // namespace
}  // namespace shell_tests
