// Girls: both halves by code, picture names, destinations, and the evolution questions for
// each rank and destination case.
#include "EntityManager.h"
#include "Girl.h"
#include "GirlsDao.h"
#include "GirlsList.h"
#include "PlayerState.h"
#include "VfsShim.h"
#include "dao_support.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;
using testing_support::FixtureDatabase;

std::vector<std::string> codesOf(const std::vector<Girl>& girls) {
    std::vector<std::string> codes;
    for (const auto& girl : girls) codes.push_back(girl.get_code());
    return codes;
}

// A new girl already has code 001, unlike a meat, whose code starts empty. The pose becomes the
// suffix of the picture name, STAND giving 1 and EATING_1 giving 3, while the sprite sheet and the
// name plate depend on the code alone.
TEST(GirlNames, PicturesAndTexts) {
    Girl girl;
    EXPECT_EQ(girl.get_code(), "001");
    EXPECT_EQ(girl.get_name(), "");
    EXPECT_EQ(girl.getFileName(Girl::STAND), "chr_lady001_1.png");
    girl.set_code("012");
    EXPECT_EQ(girl.getFileName(Girl::EATING_1), "chr_lady012_3.png");
    EXPECT_EQ(girl.getSpriteFrameFileName(), "girls/chr_lady012.plist");
    EXPECT_EQ(girl.getNamePlateFileName(), "p_ladyname012.png");
    girl.set_evolution_count(2);
    EXPECT_TRUE(girl.hasEvolved());
    EXPECT_EQ(girl.getEvolutionCountText(), "進化した回数 : 2回");
    girl.set_description("元気な/女の子");
    // A slash in the stored description stands for a line break and is replaced when the text is
    // read.
    EXPECT_EQ(girl.getDescription(), "元気な\n女の子");
}

// Empty pieces are dropped, so a doubled underscore yields no empty code, and an empty text gives
// no destinations instead of one blank entry. The length of this list decides how many
// placeholders the evolution query gets.
TEST(GirlNames, DestinationsSplitAtUnderscores) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {}}, {"008", {"008"}}, {"002_005", {"002", "005"}}, {"002__005", {"002", "005"}}};
    for (const auto& [text, codes] : cases) {
        Girl girl;
        girl.set_evolve_destination(text);
        EXPECT_EQ(girl.getEvolveDestinations(), codes) << text;
    }
}

// Compares the exact text, because the number and order of the question marks must agree with the
// values bound later. The rank is bound for NORMAL and SPECIAL but written as a literal for ANY.
// The parentheses around the OR keep a normal girl from passing without meeting the thresholds.
TEST(GirlsEvolutionSql, PiecesByRankAndDestinations) {
    const std::string head = "H";
    const std::string where = "H WHERE vitality <= ? AND intelligence <= ? AND beauty <= ? AND code <> ? AND code <> ?";
    const std::vector<std::string> two = {"004", "007"};
    struct Case {
        GIRL_RANK rank;
        std::vector<std::string> destinations;
        std::string sql;
    };
    const Case cases[] = {
        {GIRL_RANK::ANY, {}, where + " order by code"},
        {GIRL_RANK::ANY, two, where + " AND ( code IN(?,?) OR rank = 1 ) order by code"},
        {GIRL_RANK::NORMAL, two, where + " AND rank = ? order by code"},
        {GIRL_RANK::SPECIAL, two, where + " AND rank = ? AND code IN(?,?) order by code"},
        {GIRL_RANK::SPECIAL, {"004"}, where + " AND rank = ? AND code IN(?) order by code"},
    };
    for (const auto& c : cases) {
        // The zero thresholds and the code do not appear in the text, as they are bound; only the
        // rank and the destinations shape the SQL.
        EXPECT_EQ(GirlsDao::generateEvolutionTargetSql(head, EvolutionState(0, 0, 0, "001", c.destinations, c.rank)),
                  c.sql);
    }
}

// 012 is a special girl with no thresholds and is nobody's destination, so she shows up wherever
// the destination filter is not applied. The destinations of 005 are stored as 011_008, against
// code order, to tell sorting from mere copying.
const char* const GIRL_ROWS =
    "INSERT INTO girls (code, name, rank, vitality, intelligence, beauty, evolution_destination) VALUES"
    " ('001', 'はじめ', 1, 0, 0, 0, ''),"
    " ('002', 'あすか', 1, 15, 0, 0, '008'),"
    " ('003', 'しおり', 1, 0, 15, 0, '009'),"
    " ('005', 'かえで', 1, 15, 15, 0, '011_008'),"
    " ('008', 'つばさ', 2, 65, 0, 0, ''),"
    " ('009', 'あかり', 2, 0, 65, 0, ''),"
    " ('011', 'さくら', 2, 15, 15, 15, ''),"
    " ('012', 'ひめ', 2, 0, 0, 0, '');";

class GirlsTest : public WritableDirTest {
protected:
    void SetUp() override {
        WritableDirTest::SetUp();
        makeStaticDatabase(GIRL_ROWS);
        makeSaveDatabase(
            "INSERT INTO girls (code, evolution_count) VALUES ('001',0),('002',1),('003',0),('005',0),('008',0),"
            "('009',0),('011',0),('012',0);");
    }
    // The player is shared by the whole process. Setting the three parameters and the girl
    // together keeps values from an earlier test out of the question.
    static PlayerState& player(int64_t vitality, int64_t intelligence, int64_t beauty, const std::string& girl) {
        PlayerState& p = *EntityManager::getInstance().get_player_state();
        p.set_vitality(vitality);
        p.set_intelligence(intelligence);
        p.set_beauty(beauty);
        p.set_girl_code(girl);
        return p;
    }
};

// The thresholds are inclusive and apply together. In the second case, with vitality 65, 002 would
// qualify but is the current girl, 003 and 005 lack intelligence, and 012 is special without being
// a destination, which leaves 008.
TEST_F(GirlsTest, CandidatesByRankAndDestinations) {
    struct Case {
        const char* what;
        int64_t vitality, intelligence, beauty;
        std::vector<std::string> destinations;
        const char* current;
        GIRL_RANK rank;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"any rank without destinations: special girls too, never 001", 15, 15, 15, {}, "001", GIRL_RANK::ANY,
         {"002", "003", "005", "011", "012"}},
        {"any rank with destinations: a destination or a normal girl", 65, 0, 0, {"008"}, "002", GIRL_RANK::ANY,
         {"008"}},
        {"normal only: destinations play no part", 15, 15, 0, {"008"}, "002", GIRL_RANK::NORMAL, {"003", "005"}},
        {"special among destinations; equal thresholds count", 15, 15, 15, {"011", "008"}, "005",
         GIRL_RANK::SPECIAL, {"011"}},
        {"special, both destinations reached, code order", 65, 15, 15, {"011", "008"}, "005", GIRL_RANK::SPECIAL,
         {"008", "011"}},
        {"one below a threshold", 64, 0, 0, {"008"}, "002", GIRL_RANK::SPECIAL, {}},
        {"special without destinations: none", 99, 99, 99, {}, "001", GIRL_RANK::SPECIAL, {}},
        {"the current girl is never a candidate", 15, 0, 0, {}, "002", GIRL_RANK::NORMAL, {}},
    };
    for (const auto& c : cases) {
        const EvolutionState state(c.vitality, c.intelligence, c.beauty, c.current, c.destinations, c.rank);
        const auto girls = GirlsDao().selectByParameter(state);
        EXPECT_EQ(codesOf(girls), c.codes) << c.what;
        // Counting and selecting must apply the same conditions; otherwise the game could announce
        // an evolution for which the list is empty.
        EXPECT_EQ(GirlsDao().countByParameter(state), static_cast<int64_t>(c.codes.size())) << c.what;
        if (!girls.empty()) {
            EXPECT_FALSE(girls.front().get_name().empty()) << c.what;
            EXPECT_EQ(girls.front().get_evolution_count(), 0) << c.what;  // content only
        }
    }
}

// The list takes the thresholds from the player and the destinations from the content row of the
// current girl. For 005 the normal answer is 002 and 003, since 001 is excluded by code and 005 is
// herself.
TEST_F(GirlsTest, ListQuestionsReadThePlayerAndTheCurrentGirl) {
    player(65, 15, 15, "005");  // destinations 011 and 008 come from her row
    GirlsList list;
    EXPECT_EQ(codesOf(list.getSpecialEvolvableGirls()), (std::vector<std::string>{"008", "011"}));
    EXPECT_EQ(codesOf(list.getNormalEvolvableGirls()), (std::vector<std::string>{"002", "003"}));
    EXPECT_TRUE(list.isSpecialEvolvableGirlsExist());
    EXPECT_TRUE(list.isEvolvableGirlsExist());

    // The destination 008 needs vitality 65. Among the normal girls 003 and 005 need intelligence
    // and 002 is the current one, so each of the questions comes out negative.
    player(15, 0, 0, "002");
    EXPECT_FALSE(list.isSpecialEvolvableGirlsExist());
    EXPECT_FALSE(list.isEvolvableGirlsExist());
    EXPECT_TRUE(list.getNormalEvolvableGirls().empty());

    player(0, 0, 0, "001");  // no destinations: no special question reaches the database
    EXPECT_FALSE(list.isSpecialEvolvableGirlsExist());
    EXPECT_TRUE(list.isEvolvableGirlsExist());  // 012 has no thresholds
}

// A girl is built before the question opens its own connection: never two to one file.
TEST_F(GirlsTest, ListQuestionsOpenOneConnectionPerFileAtATime) {
    player(65, 15, 15, "005");
    // Has to exist before the first connection it is to count, so it is installed ahead of the
    // list.
    testing_support::VfsShim connections;
    GirlsList list;
    list.init();
    EXPECT_EQ(list.getSpecialEvolvableGirls().size(), 2u);
    EXPECT_EQ(list.getNormalEvolvableGirls().size(), 2u);
    EXPECT_TRUE(list.isSpecialEvolvableGirlsExist());
    EXPECT_TRUE(list.isEvolvableGirlsExist());
    EXPECT_EQ(Girl("005").get_name(), "かえで");
    // Exactly 1 proves two things: the file was opened at all, and no second connection overlapped
    // with the first. A question that built its girl while holding its own connection would give
    // 2.
    EXPECT_EQ(connections.mostAtOnce(Qel::DatabaseUtils::STATIC_DATA_FILENAME), 1);
    EXPECT_EQ(connections.mostAtOnce(Qel::DatabaseUtils::SAVE_DATA_FILENAME), 1);
}

// With 99 in each parameter there would be candidates if the content were there, so the negative
// answers come from the contained failure and not from the thresholds.
TEST_F(GirlsTest, BrokenContentMeansNoCandidate) {
    std::filesystem::remove(Qel::DatabaseUtils::getMovedStaticDataPath());
    player(99, 99, 99, "001");
    LogCapture log;
    GirlsList list;
    EXPECT_FALSE(list.isEvolvableGirlsExist());
    EXPECT_TRUE(list.getNormalEvolvableGirls().empty());
    EXPECT_GT(log.count("exception: "), 0);
}

// Constructing a girl from a code reads the name and thresholds from the content database and the
// evolution count from the save. addEvolutionCount also writes to the save, which is why a second
// object sees 2.
TEST_F(GirlsTest, LoadJoinsBothHalves) {
    Girl girl("002");
    EXPECT_EQ(girl.get_name(), "あすか");
    EXPECT_EQ(girl.get_vitality(), 15);
    EXPECT_EQ(girl.get_evolution_count(), 1);
    EXPECT_EQ(girl.getEvolveDestinations(), std::vector<std::string>{"008"});
    girl.addEvolutionCount(1);
    EXPECT_EQ(Girl("002").get_evolution_count(), 2);

    LogCapture log;
    Girl missing("404");
    EXPECT_EQ(missing.get_code(), "404");
    EXPECT_EQ(missing.get_rank(), 0);
    missing.addEvolutionCount(1);  // no row to update: changes the object only
    EXPECT_EQ(missing.get_evolution_count(), 1);
    // One line for each of the two lookups that found no row. The update after them matched
    // nothing, which is no error, and so adds no third.
    EXPECT_EQ(log.count("exception: "), 2);
}

// The save query has no order: rows stored out of code order, or a code without content,
// must still pair each girl with her own row.
TEST_F(GirlsTest, ListPairsByCodeWhateverTheStoredOrder) {
    // Replaces the save made in the set-up. The counts repeat the last digit of the code, so a
    // wrong pairing is visible at once: matching by position would shift the names after 004,
    // which has no content row.
    makeSaveDatabase("INSERT INTO girls (code, evolution_count) VALUES ('009',9),('004',4),('002',2),('001',1);");
    LogCapture log;
    GirlsList list;
    list.init();
    auto& girls = list.get_all_girls();
    // The list follows the rows of the save, and a girl without content stays in it with an empty
    // name instead of being dropped.
    ASSERT_EQ(codesOf(girls), (std::vector<std::string>{"009", "004", "002", "001"}));
    EXPECT_EQ(girls[0].get_name(), "あかり");
    EXPECT_EQ(girls[0].get_evolution_count(), 9);
    EXPECT_EQ(girls[1].get_name(), "");  // no content row for 004
    EXPECT_EQ(girls[2].get_name(), "あすか");
    EXPECT_EQ(girls[3].get_name(), "はじめ");
    EXPECT_EQ(log.count("[GirlsDao::selectBySaveData] no content row for key 004"), 1);
}

}  // namespace
