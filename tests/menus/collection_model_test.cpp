// The collection model: panel and row counts per list, the rows counted from the bottom,
// the reload of only the list on show, and the once-a-visit music flag.
#include <utility>
#include <vector>

#include "collection_support.h"

namespace {

using collection_tests::CollectionTest;
using collection_tests::Content;
using collection_tests::model;

// The fixture adds nothing of its own. A test that calls prepare gets freshly written databases
// and a newly assigned CollectionModel, so lists loaded or flags set by an earlier test cannot
// leak in.
class CollectionModelTest : public CollectionTest {};

TEST_F(CollectionModelTest, PanelAndRowCountsFollowTheListAndItsComingSoonPanels) {
    struct Count {
        CollectionModel::Location location;
        uint64_t panels;
        uint64_t rows;
    };
    struct Case {
        Content content;
        std::vector<Count> counts;
    };
    // Expected panels are the content plus a fixed number of coming-soon panels: 7 for girls (10 +
    // 7 = 17), 7 for men (8 + 7 = 15) and 2 for stories (8 + 2 = 10). A list with no content still
    // shows those panels, hence 7 men panels in 4 rows in the second case.
    const Case cases[] = {
        {{10, 8, 8},
         {{CollectionModel::GIRLS, 17, 9},  // 17 / 2 + 17 % 2
          {CollectionModel::MENS, 15, 8},
          {CollectionModel::STORIES, 10, 10},  // one column
          {CollectionModel::TOP, 0, 0}}},
        {{9, 0, 0}, {{CollectionModel::GIRLS, 16, 8}, {CollectionModel::MENS, 7, 4}, {CollectionModel::STORIES, 2, 2}}},
    };
    for (const Case& c : cases) {
        prepare(c.content);
        for (const Count& count : c.counts) {
            // The location has to be set before init, because init loads the list of the current
            // location.
            model()->set_location(count.location);
            model()->init();
            EXPECT_EQ(model()->getElementCount(), count.panels) << c.content.girls << " girls, location " << int(count.location);
            EXPECT_EQ(model()->getItemListLineNumber(), count.rows) << c.content.girls << " girls, location " << int(count.location);
        }
    }
}

TEST_F(CollectionModelTest, RowsFromTheBottomPutPanelZeroTopLeftAndFillLeftThenRight) {
    struct Case {
        int girls;
        std::vector<std::pair<uint64_t, uint64_t>> panelRows;
    };
    const Case cases[] = {
        {10, {{0, 9}, {1, 9}, {2, 8}, {15, 2}, {16, 1}}},  // 17 panels, the last alone on the left
        {9, {{0, 8}, {1, 8}, {14, 1}, {15, 1}}},           // 16 panels
    };
    for (const Case& c : cases) {
        prepare({c.girls, 8, 8});
        model()->set_location(CollectionModel::GIRLS);
        model()->init();
        // With two columns the row is the row count minus index / 2. For 17 panels in 9 rows,
        // panel 15 gives 9 - 7 = 2 and panel 16 gives 9 - 8 = 1.
        for (const auto& [index, row] : c.panelRows) {
            EXPECT_EQ(model()->getReverseLineNumber(index), row) << c.girls << " girls, panel " << index;
        }
    }

    // This still uses the databases of the last case, whose 8 stages make 10 panels. In one column
    // each panel has its own row, so panel 9 is in row 10 - 9 = 1.
    model()->set_location(CollectionModel::STORIES);
    model()->init();
    EXPECT_EQ(model()->getReverseLineNumber(0), 10u);
    EXPECT_EQ(model()->getReverseLineNumber(9), 1u);
    // A panel past the list has no row (instead of a count run below zero).
    EXPECT_EQ(model()->getReverseLineNumber(10), 0u);
}

TEST_F(CollectionModelTest, LineNumberIsRightForOneOrTwoColumns) {
    EXPECT_EQ(CollectionModel::getLineNumber(0, 2), 0u);
    EXPECT_EQ(CollectionModel::getLineNumber(1, 2), 1u);
    EXPECT_EQ(CollectionModel::getLineNumber(4, 2), 2u);
    // An odd panel left over takes a row of its own: 5 / 2 + 5 % 2 = 3.
    EXPECT_EQ(CollectionModel::getLineNumber(5, 2), 3u);
    EXPECT_EQ(CollectionModel::getLineNumber(5, 1), 5u);
    EXPECT_EQ(CollectionModel::getLineNumber(5, 0), 0u);  // no columns, no rows (no division by zero)
}

TEST_F(CollectionModelTest, InitReloadsOnlyTheListOnShow) {
    prepare({10, 8, 8});
    model()->set_location(CollectionModel::GIRLS);
    model()->init();
    EXPECT_EQ(model()->get_all_girls().size(), 10u);
    EXPECT_TRUE(model()->get_all_mens().empty());
    EXPECT_TRUE(model()->get_all_stages().empty());
    // Index 3 is girl 004, and the fixture saves n - 1 evolutions for girl n, so 3 here shows that
    // content and save rows were joined by code.
    EXPECT_EQ(model()->get_all_girls()[3].get_name(), "girl004");
    EXPECT_EQ(model()->get_all_girls()[3].get_evolution_count(), 3);

    model()->set_location(CollectionModel::MENS);
    model()->init();
    EXPECT_EQ(model()->get_all_mens().size(), 8u);
    EXPECT_EQ(model()->get_all_mens()[2].get_job(), "job003");
    EXPECT_TRUE(model()->get_all_stages().empty());

    // Each visit shows fresh data: a win saved since the last visit is seen.
    testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(),
                                           "UPDATE mens SET success_count = 1 WHERE code = '001'");
    model()->init();
    // Man 001 is saved with 0 wins, so this can hold only if init read the save database again.
    EXPECT_TRUE(model()->get_all_mens()[0].hasSuccessed());

    model()->set_location(CollectionModel::STORIES);
    model()->init();
    EXPECT_EQ(model()->get_all_stages().size(), 8u);
    // The fixture marks odd stages as won by condition one, so stage 001 reads 1 and stage 002
    // reads 0.
    EXPECT_EQ(model()->get_all_stages()[0].get_success_1(), 1);
    EXPECT_EQ(model()->get_all_stages()[1].get_success_1(), 0);
    EXPECT_EQ(model()->getTitleSpriteFileName(), "p_collection1.png");
    EXPECT_EQ(model()->getBgFileName(), "bg_002.png");
}

TEST_F(CollectionModelTest, MusicStartsOncePerVisitUntilTheHomeScreenEndsTheVisit) {
    prepare();
    EXPECT_TRUE(model()->canCallPlayBackgroundMusic());
    // Asking whether music may start does not use up the permission; admissionCollections does,
    // and exitCollections gives it back.
    model()->admissionCollections();
    EXPECT_FALSE(model()->canCallPlayBackgroundMusic());
    model()->exitCollections();
    EXPECT_TRUE(model()->canCallPlayBackgroundMusic());
}

}  // namespace
