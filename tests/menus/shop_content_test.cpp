// The shipped content as the shop reads it: the lists place panels by sequence from 0, and
// the shop tutorial's meat waits, locked and affordable, where the tutorial leaves the list
// bright.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "DatabaseUtils.h"
#include "Harness.h"
#include "Meat.h"
#include "MeatCategory.h"
#include "MeatCategoryList.h"
#include "MeatNumberList.h"
#include "Stages.h"
#include "UnlockMeatSprite.h"
#include "UnlockMeatsScene.h"

#include <gtest/gtest.h>

namespace {

class ShopContentTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Qel::DatabaseUtils::initDatabases()); }
    testing_support::Harness h;
};

TEST_F(ShopContentTest, ListSequencesRunFromZeroWithoutGaps) {
    int expected = 0;
    for (const auto& category : MeatCategoryList().get_meat_categories()) {
        EXPECT_EQ(category.get_sequence(), expected++) << category.get_category();
    }
    EXPECT_GT(expected, UnlockMeatsScene::TUTORIAL_PANEL_INDEX);
    expected = 0;
    for (const auto& step : MeatNumberList().get_meat_numbers()) EXPECT_EQ(step.get_sequence(), expected++);
    EXPECT_GT(expected, 0);
}

TEST_F(ShopContentTest, TheTutorialMeatIsLockedShownAndAffordableOnReachingTheSecondStage) {
    const Meat meat(UnlockMeatSprite::TUTORIAL_MEAT_CODE);
    EXPECT_EQ(meat.get_enable(), 0);
    EXPECT_EQ(meat.get_rank(), MeatCategoryList::MIN_RANK) << "rank 1 is always shown";
    EXPECT_EQ(MeatCategory(meat.get_category()).get_sequence(), UnlockMeatsScene::TUTORIAL_PANEL_INDEX);
    // A new player has no points; winning the first stage pays its fee and leads to "002".
    Stages first("001");
    EXPECT_EQ(first.get_next_stage_code(), "002");
    EXPECT_LE(meat.get_price(), first.get_success_fee());
}

}  // namespace
