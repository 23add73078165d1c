// Meats, meat categories and meat counts: gains by cook state, the appearance targets, the
// shop's texts, and loading both halves of a meat by its code.
#include "Meat.h"
#include "MeatCategory.h"
#include "MeatCategoryList.h"
#include "MeatNumber.h"
#include "MeatNumberList.h"
#include "MeatsDao.h"
#include "MeatsList.h"
#include "MeatsSaveDao.h"
#include "dao_support.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;
using testing_support::FixtureDatabase;

// Reduces the meats to their codes, in list order. Comparing these vectors checks which meats
// came, how many, and in what sequence, and a failure prints short strings.
std::vector<std::string> codesOf(const std::vector<Meat>& meats) {
    std::vector<std::string> codes;
    for (const auto& meat : meats) codes.push_back(meat.get_code());
    return codes;
}

// A meat's gain is its base value times a factor set by the cook state. Roasting doubles
// everything. Burning turns the three points negative but leaves the power factor at 1: vitality
// 10 * -1 = -10, while power stays 5 * 1 = 5.
TEST(MeatEfficiency, GainsFollowTheCookState) {
    struct Case {
        const char* what;
        void (*cook)(Meat&);
        // `all` is the factor for vitality, intelligence and beauty, `power` the one for women
        // power. They differ in the burnt row alone, so that row shows a mix-up of the two.
        int64_t all, power, vitality, corrected_power;
    };
    const Case cases[] = {
        {"raw", [](Meat&) {}, 1, 1, 10, 5},
        {"roasted", [](Meat& m) { m.roasted(); }, 2, 2, 20, 10},
        {"burnt", [](Meat& m) { m.burnt(); }, -1, 1, -10, 5},
    };
    for (const auto& c : cases) {
        // A new meat is raw, which is why the raw case has nothing to do in its cook step.
        Meat meat;
        meat.set_vitality(10);
        meat.set_intelligence(4);
        meat.set_beauty(0);
        meat.set_power(5);
        c.cook(meat);
        EXPECT_EQ(meat.getEfficiencyAll(), c.all) << c.what;
        EXPECT_EQ(meat.getEfficiencyByWomenPower(), c.power) << c.what;
        EXPECT_EQ(meat.getCorrectedVitality(), c.vitality) << c.what;
        // Worked out from the factor: 4 raw, 8 roasted, -4 burnt.
        EXPECT_EQ(meat.getCorrectedIntelligence(), 4 * c.all) << c.what;
        EXPECT_EQ(meat.getCorrectedBeauty(), 0) << c.what;
        EXPECT_EQ(meat.getCorrectedPower(), c.corrected_power) << c.what;
    }
}

// The cook state has to travel with both the copy constructor and assignment. A copy that fell
// back to raw would give 3 * 1 = 3 instead of 3 * 2 = 6.
TEST(MeatEfficiency, CopiesKeepTheCookState) {
    Meat meat;
    meat.set_power(3);
    meat.roasted();
    Meat copy(meat);
    Meat assigned;
    assigned = meat;
    EXPECT_EQ(copy.getCorrectedPower(), 6);
    EXPECT_EQ(assigned.getCorrectedPower(), 6);
    // Burning the source afterwards must not reach the copy, so the state belongs to the single
    // object and is not shared.
    meat.burnt();
    EXPECT_EQ(copy.getEfficiencyAll(), 2);
}

TEST(MeatTexts, NamesAndShopTexts) {
    Meat meat;
    // Codes are text: the leading zero has to survive into the file names.
    meat.set_code("012");
    meat.set_name("ミノ");
    meat.set_price(300);
    meat.set_prey_count(42);
    // A slash in the stored description stands for a line break when it is shown.
    meat.set_description("一行目/二行目");
    EXPECT_EQ(meat.getObjectFileName(), "niku_012.png");
    EXPECT_EQ(meat.getUnlockFileName(), "niku_unlock012_2.png");
    EXPECT_EQ(meat.getName(), "「ミノ」");
    EXPECT_EQ(meat.getPriceString(), "300ptで解放できます");
    EXPECT_EQ(meat.getPreyCountString(), "今まで食べた数 : 42");
    EXPECT_EQ(meat.getDescription(), "一行目\n二行目");

    MeatNumber step;
    step.set_number(8);
    step.set_price(600);
    EXPECT_EQ(step.getDescription(), "肉が最大で\n8個出てくるようになる");
    EXPECT_EQ(step.getPriceString(), "600ptで解放できます");
}

// The vectors are compared in order, so the sequence of the icons matters as well as the choice.
// Three categories map to one icon, three to a pair, and a category without a mapping gives an
// empty list.
TEST(MeatCategoryIcons, ByCategory) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"torvanel", {"p_tairyoku.png"}},
        {"proc", {"p_chiryoku.png"}},
        {"healthy", {"p_biyou.png"}},
        {"odd", {"p_tairyoku.png", "p_chiryoku.png"}},
        {"fantasy", {"p_chiryoku.png", "p_biyou.png"}},
        {"steak", {"p_tairyoku.png", "p_biyou.png"}},
        {"other", {}},
    };
    for (const auto& [key, icons] : cases) {
        MeatCategory category;
        category.set_category(key);
        EXPECT_EQ(category.getIconFilenames(), icons) << key;
    }
}

// Content and save rows for the appearance targets and the loaders.
class MeatsTest : public WritableDirTest {
protected:
    // Each row gives its values in the order code, name, category, rank, vitality, power, price.
    // Columns not named here keep whatever the schema puts in.
    void content(const std::string& rows) {
        makeStaticDatabase("INSERT INTO meats (code, name, category, rank, vitality, power, price) VALUES " + rows +
                           ";");
    }
    // The number right after the code is the unlock flag, followed by the prey and fail counts.
    void progress(const std::string& rows) {
        makeSaveDatabase("INSERT INTO meats (code, enable, prey_count, fail_count) VALUES " + rows + ";");
    }
    // Builds and loads a new list on each call, so targets from an earlier case cannot linger.
    std::vector<std::string> gushTargets() {
        MeatsList list;
        list.init();
        return codesOf(list.get_gush_targets());
    }
};

// A target is the unlocked meat with the highest rank in its category. In the first case "003" has
// rank 3 but is locked, so "002" with rank 2 stands for torvanel, and "005" is alone in proc. A
// rank has to be above 0 to count, even for an unlocked meat.
TEST_F(MeatsTest, GushTargetsAreTheBestUnlockedMeatOfEachCategory) {
    struct Case {
        const char* what;
        const char* content;
        const char* progress;
        std::vector<std::string> targets;
    };
    const Case cases[] = {
        {"highest rank per category, categories in code order",
         "('001','a','torvanel',1,3,2,0),('002','b','torvanel',2,5,3,0),('003','c','torvanel',3,8,5,0),"
         "('005','d','proc',1,0,2,0)",
         "('001',1,0,0),('002',1,0,0),('003',0,0,0),('005',1,0,0)",
         {"002", "005"}},
        {"equal ranks: the first code wins", "('003','a','odd',3,1,1,0),('004','b','odd',3,1,1,0)",
         "('003',1,0,0),('004',1,0,0)", {"003"}},
        {"nothing unlocked", "('001','a','torvanel',1,3,2,0)", "('001',0,0,0)", {}},
        {"a category met first in code order comes first",
         "('001','a','proc',1,0,2,0),('002','b','torvanel',1,3,2,0),('003','c','proc',2,0,3,0)",
         "('001',1,0,0),('002',1,0,0),('003',1,0,0)", {"003", "002"}},
        {"rank 0 gives no target", "('001','a','steak',0,1,1,0)", "('001',1,0,0)", {}},
    };
    // Codes such as "001" recur with other flags, so the cases rely on both helpers replacing the
    // database instead of adding to it.
    for (const auto& c : cases) {
        content(c.content);
        progress(c.progress);
        EXPECT_EQ(gushTargets(), c.targets) << c.what;
    }
}

TEST_F(MeatsTest, ListPairsContentByCodeWhenAKeyIsMissing) {
    // "002" has progress but no content; positional pairing would give it "003"'s row.
    content("('001','カルビ','torvanel',1,3,2,0),('003','特上','torvanel',3,8,5,0)");
    progress("('001',1,0,0),('002',1,0,0),('003',1,0,0)");
    LogCapture log;
    // The save rows come first because they decide which meats are in the list. The content is
    // then filled into those entries by code.
    std::vector<Meat> meats = MeatsSaveDao().selectAll();
    MeatsDao().selectBySaveData(meats);
    ASSERT_EQ(codesOf(meats), (std::vector<std::string>{"001", "002", "003"}));
    EXPECT_EQ(meats[0].get_name(), "カルビ");
    // The entry without content stays in the list, keeping its progress and an empty name.
    EXPECT_EQ(meats[1].get_name(), "");
    EXPECT_EQ(meats[1].get_enable(), 1);
    EXPECT_EQ(meats[2].get_name(), "特上");
    EXPECT_EQ(meats[2].get_rank(), 3);
    // Counted before gushTargets() loads the meats once more, so this one line comes from the
    // direct call above.
    EXPECT_EQ(log.count("[MeatsDao::selectBySaveData] no content row for key 002"), 1);
    // "001" and "003" share a category and rank 3 beats rank 1. "002" is unlocked but has no
    // content, and adds no target.
    EXPECT_EQ(gushTargets(), (std::vector<std::string>{"003"}));
}

TEST_F(MeatsTest, LoadByCodeJoinsBothHalves) {
    content("('007','鶏ささみ','healthy',1,0,2,200)");
    progress("('007',1,12,3)");
    Meat meat("007");
    EXPECT_EQ(meat.get_name(), "鶏ささみ");
    EXPECT_EQ(meat.get_category(), "healthy");
    EXPECT_EQ(meat.get_price(), 200);
    EXPECT_EQ(meat.get_enable(), 1);
    EXPECT_EQ(meat.get_prey_count(), 12);
    EXPECT_EQ(meat.get_fail_count(), 3);
    EXPECT_EQ(meat.getEfficiencyAll(), 1);  // a loaded meat is raw

    // Category and rank identify the content row. Its code then leads to the save row, hence the
    // prey count of 12.
    Meat byRank("healthy", 1);
    EXPECT_EQ(byRank.get_code(), "007");
    EXPECT_EQ(byRank.get_prey_count(), 12);
}

// A failed lookup leaves the key it was given in place and the other fields at their defaults.
TEST_F(MeatsTest, UnknownCodesKeepTheirKeys) {
    content("('001','a','torvanel',1,3,2,0)");
    progress("('001',1,0,0)");
    LogCapture log;
    Meat meat("404");
    EXPECT_EQ(meat.get_code(), "404");
    EXPECT_EQ(meat.get_name(), "");
    EXPECT_EQ(meat.get_enable(), 0);
    // One exception for each half: the content row and the save row are both missing.
    EXPECT_EQ(log.count("exception: "), 2);

    Meat byRank("proc", 2);
    EXPECT_EQ(byRank.get_category(), "proc");
    EXPECT_EQ(byRank.get_rank(), 2);
    // The code would have come from the content row, so it stays empty when that row is not found.
    EXPECT_EQ(byRank.get_code(), "");
}

TEST_F(MeatsTest, UnlockAndPreyCountWriteOnlyTheirRow) {
    content("('001','a','torvanel',1,3,2,0),('002','b','torvanel',2,5,3,500)");
    progress("('001',1,4,7),('002',0,2,9)");
    Meat meat("002");
    meat.unlock();
    // Adds to the stored count: 2 + 3 = 5.
    meat.addPreyCount(3);
    // A second object reads the row again, so the values checked here come from the database and
    // not from the memory of the first one.
    Meat again("002");
    EXPECT_EQ(again.get_enable(), 1);
    EXPECT_EQ(again.get_prey_count(), 5);
    EXPECT_EQ(again.get_fail_count(), 9);
    // An update without a condition on the code would show here, since this row starts with other
    // counts (4 and 7).
    Meat other("001");
    EXPECT_EQ(other.get_prey_count(), 4);
    EXPECT_EQ(other.get_fail_count(), 7);
}

// Both tables are filled against their sequence numbers, so a list in insertion order would fail.
TEST_F(MeatsTest, ShopListsComeInSequenceOrder) {
    makeStaticDatabase(
        "INSERT INTO meat_category (category, name, sequence) VALUES ('proc','加工',2),('torvanel','がっつり',1);"
        "INSERT INTO meat_number (rank, number, price, sequence) VALUES (2, 8, 600, 2), (1, 7, 300, 1);");
    const auto categories = MeatCategoryList().get_meat_categories();
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].get_category(), "torvanel");
    EXPECT_EQ(categories[1].get_name(), "加工");
    const auto numbers = MeatNumberList().get_meat_numbers();
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0].get_number(), 7);
    EXPECT_EQ(numbers[1].get_price(), 600);

    EXPECT_EQ(MeatCategory("proc").get_name(), "加工");
    // As with meats, an unknown key is kept and the rest stays at its default.
    MeatCategory missing("nothing");
    EXPECT_EQ(missing.get_category(), "nothing");
    EXPECT_EQ(missing.get_sequence(), 0);
}

// A missing file must not end the game: the lists come out empty.
TEST_F(MeatsTest, MissingDatabasesGiveEmptyLists) {
    LogCapture log;
    MeatsList list;
    list.init();
    EXPECT_TRUE(list.get_gush_targets().empty());
    EXPECT_TRUE(MeatCategoryList().get_meat_categories().empty());
    Meat meat("001");
    // Saving cannot work without the file, yet the change in memory has to hold.
    meat.unlock();
    EXPECT_EQ(meat.get_enable(), 1);
    // The test asks for at least one logged failure, not for a fixed number of them.
    EXPECT_GT(log.count("exception: "), 0);
}

}  // namespace
