// The shipped databases: every key the game names exists, every progress row pairs with a
// content row of the same key and back, and the content follows the rules the game plays by.
#include <filesystem>
#include <map>
#include <set>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "ChallengeList.h"
#include "Girl.h"
#include "GirlsList.h"
#include "Meat.h"
#include "MeatCategoryList.h"
#include "MeatNumberList.h"
#include "MeatsList.h"
#include "MenInfomationList.h"
#include "MensList.h"
#include "PlayerState.h"
#include "Scenario.h"
#include "ScenariosList.h"
#include "Stages.h"
#include "StagesList.h"
#include "dao_support.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;

const std::string LAST_STAGE = "008";  // the decisive battle leads to the ending after it

// Runs the checks against copies of the two shipped databases. Raw SQL from the helpers and the
// game's own loading classes are used side by side, so a mismatch between data and loader shows up
// as well.
class ShippedContentTest : public WritableDirTest {
protected:
    void SetUp() override {
        WritableDirTest::SetUp();
        // Fresh copies for each test keep the shipped files out of reach of anything a test or a
        // game class writes.
        for (const auto* name : {"static_data.sqlite", "save_data.sqlite"}) {
            std::filesystem::copy_file(std::filesystem::path(GAME_RESOURCE_DIR) / name, dir.file(name));
        }
    }

    // Rows of a query on one of the copies, each row's columns as text.
    std::vector<std::vector<std::string>> rows(const std::string& file, const std::string& sql) {
        // Every call opens its own read-only connection and closes it on return, so no lock is
        // left behind for the game classes that open the same file.
        SQLite::Database db(dir.file(file), SQLite::OPEN_READONLY);
        SQLite::Statement statement(db, sql);
        std::vector<std::vector<std::string>> out;
        while (statement.executeStep()) {
            std::vector<std::string> row;
            for (int i = 0; i < statement.getColumnCount(); ++i) row.push_back(statement.getColumn(i).getString());
            out.push_back(row);
        }
        return out;
    }
    // First column only. Order and duplicates are kept, which the duplicate check on the progress
    // tables relies on.
    std::vector<std::string> column(const std::string& file, const std::string& sql) {
        std::vector<std::string> out;
        for (const auto& row : rows(file, sql)) out.push_back(row.at(0));
        return out;
    }
    // Duplicates collapse here, so count() on the result answers whether a key exists, not how
    // many rows carry it.
    std::set<std::string> keys(const std::string& file, const std::string& sql) {
        const auto list = column(file, sql);
        return {list.begin(), list.end()};
    }
    // Plays a script the way the list hands it out. Fetching a line also moves the index on, and
    // that is what brings the loop to its end.
    std::vector<Scenario> script(const std::string& key) {
        ScenariosList list;
        list.load(key);
        std::vector<Scenario> lines;
        while (!list.isScenarioEnd()) lines.push_back(list.getScenarioByAutoIncrementIndex());
        return lines;
    }
    // The sequence numbers stored in the lines, not their positions in the list.
    std::set<int> sequences(const std::string& key) {
        std::set<int> out;
        for (const auto& line : script(key)) out.insert(line.get_sequence());
        return out;
    }
    std::set<int> sequencesOfPictures(const std::string& stage, int number) {
        std::set<int> out;
        for (const auto& row : rows("static_data.sqlite",
                                    "SELECT sequence FROM stage_images WHERE stage_code = '" + stage +
                                        "' AND success_number = " + std::to_string(number)))
            out.insert(std::stoi(row.at(0)));
        return out;
    }
    // The codes have leading zeros, as in "008", so sorting them as text gives the order of play.
    // The rising-level check depends on this order.
    std::vector<std::string> stageCodes() { return column("static_data.sqlite", "SELECT code FROM stages ORDER BY code"); }
};

TEST_F(ShippedContentTest, EveryProgressRowPairsWithContentOfTheSameKey) {
    // Journeys are keyed by a number, the other tables by a code; both are compared as text.
    const std::pair<const char*, const char*> tables[] = {
        {"girls", "code"}, {"meats", "code"}, {"mens", "code"}, {"stages", "code"}, {"challenges", "level"}};
    for (const auto& [table, key] : tables) {
        const std::string sql = std::string("SELECT ") + key + " FROM " + table;
        const auto saved = column("save_data.sqlite", sql);
        const auto content = column("static_data.sqlite", sql);
        EXPECT_FALSE(saved.empty()) << table;
        // Sets hide duplicates, so this size check has to accompany the comparison below. Two
        // progress rows with one key would otherwise pass unnoticed.
        EXPECT_EQ(std::set<std::string>(saved.begin(), saved.end()).size(), saved.size()) << table;
        // Equality works in both directions: content without a progress row fails just like
        // progress without content.
        EXPECT_EQ(std::set<std::string>(saved.begin(), saved.end()),
                  std::set<std::string>(content.begin(), content.end()))
            << table;
    }
    // Loading through the game pairs every row with its own content, without a complaint.
    LogCapture log;
    // Built after the capture has started, so complaints during loading are recorded. Apart from
    // ChallengeList, each list is filled by its init call.
    GirlsList girls;
    girls.init();
    MensList mens;
    mens.init();
    StagesList stages;
    stages.init();
    MeatsList meats;
    meats.init();
    ChallengeList challenges;
    for (const auto& girl : girls.get_all_girls()) EXPECT_FALSE(girl.get_name().empty()) << girl.get_code();
    for (const auto& man : mens.get_all_mens()) EXPECT_FALSE(man.get_name().empty()) << man.get_code();
    for (const auto& stage : stages.get_all_stages()) EXPECT_FALSE(stage.get_name().empty()) << stage.get_code();
    for (const auto& journey : challenges.get_all_challenges()) EXPECT_FALSE(journey.get_name().empty());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Two tables must be empty, while five keep their rows with zeroed counters. The enable flags are
// not looked at, because some meats and journeys start unlocked.
TEST_F(ShippedContentTest, SaveDatabaseHoldsProgressOnly) {
    EXPECT_TRUE(rows("save_data.sqlite", "SELECT * FROM player_state").empty());
    EXPECT_TRUE(rows("save_data.sqlite", "SELECT * FROM deployed_meats").empty());
    for (const auto* sql : {"SELECT count(*) FROM girls WHERE evolution_count <> 0",
                            "SELECT count(*) FROM meats WHERE prey_count <> 0 OR fail_count <> 0",
                            "SELECT count(*) FROM mens WHERE success_count <> 0 OR fail_count <> 0",
                            "SELECT count(*) FROM stages WHERE success_1 <> 0 OR success_2 <> 0",
                            "SELECT count(*) FROM challenges WHERE success_count <> 0 OR fail_count <> 0"}) {
        // A count query returns exactly one row, so at(0) exists even when nothing matches.
        EXPECT_EQ(column("save_data.sqlite", sql).at(0), "0") << sql;
    }
}

// Follows the next-stage codes from the initial stage and collects each one, then compares the
// collection with the whole table.
TEST_F(ShippedContentTest, StageChainRunsFromTheFirstStageToTheEnding) {
    std::set<std::string> seen;
    std::string code = PlayerState::INITIAL_STAGE_CODE;
    while (code != LAST_STAGE) {
        // insert() reports false for a code already visited. Without this stop, a chain that loops
        // would keep the test running forever.
        ASSERT_TRUE(seen.insert(code).second) << "the chain loops before the last stage at " << code;
        const Stages stage(code);
        // A code without a row gives a stage with an empty name. Stopping here points at the
        // broken link instead of following its blank successor.
        ASSERT_FALSE(stage.get_name().empty()) << "no stage " << code;
        code = stage.get_next_stage_code();
    }
    // The loop ends on reaching the last stage without recording it, so it is added by hand.
    seen.insert(LAST_STAGE);
    const auto all = stageCodes();
    EXPECT_EQ(seen, std::set<std::string>(all.begin(), all.end()));  // every stage is played
    // After the ending the story scene opens the stage that is then current.
    EXPECT_FALSE(Stages(Stages(LAST_STAGE).get_next_stage_code()).get_name().empty());
}

TEST_F(ShippedContentTest, StagesNameMenAndGirlsThatExist) {
    const auto girls = keys("static_data.sqlite", "SELECT code FROM girls");
    // Starting from 0 makes the first stage require at least level 1. Each later stage must ask
    // for strictly more than the one before, so equal levels fail.
    int previousLevel = 0;
    for (const auto& code : stageCodes()) {
        const Stages stage(code);
        const Men man(stage.get_mens_code());
        EXPECT_FALSE(man.get_name().empty()) << code;
        // The man's dialog reveals up to two lines, the second after a lost battle.
        EXPECT_GE(MenInfomationList(stage.get_mens_code()).get_men_infomations().size(), 2u) << code;
        EXPECT_EQ(girls.count(stage.get_success_condition_1()), 1u) << code;
        EXPECT_EQ(girls.count(stage.get_success_condition_2()), 1u) << code;
        // Only the first condition is barred from naming the initial girl; the second may do so.
        EXPECT_NE(stage.get_success_condition_1(), Girl::INITIAL_GIRL_CODE) << code;
        EXPECT_GT(stage.get_required_level(), previousLevel) << code;
        EXPECT_GT(stage.get_success_fee(), 0) << code;
        EXPECT_FALSE(stage.get_battle_title().empty()) << code;
        previousLevel = stage.get_required_level();
        // The story collection shows the pair of pictures of the first way of winning.
        EXPECT_EQ(sequencesOfPictures(code, 1), (std::set<int>{1, 2})) << code;
    }
}

TEST_F(ShippedContentTest, EveryScriptTheGamePlaysHasLines) {
    // These two keys do not follow the suffix pattern of the loop below and have to be listed by
    // name.
    std::vector<std::string> keysPlayed = {"002_start_grill", "002_start_2nd"};
    for (const auto& code : stageCodes()) {
        // For stage "001" this adds "001", "001_start", "001_battle", "001_battle_success" and
        // "001_battle_fail". A new stage therefore needs all five scripts.
        for (const auto* suffix : {"", "_start", "_battle", "_battle_success", "_battle_fail"})
            keysPlayed.push_back(code + suffix);
    }
    ChallengeList journeys;
    for (const auto& journey : journeys.get_all_challenges()) {
        // Journeys name their scripts in their own content rows, so the keys are read from there
        // instead of being built.
        keysPlayed.push_back(journey.get_message_try());
        keysPlayed.push_back(journey.get_message_success());
        keysPlayed.push_back(journey.get_message_fail());
    }
    // EXPECT rather than ASSERT, so that one run lists every script without lines.
    for (const auto& key : keysPlayed) EXPECT_FALSE(script(key).empty()) << "no lines for script " << key;
}

TEST_F(ShippedContentTest, TutorialLinesTheHomeScreenWaitsFor) {
    const auto first = sequences("001_start");
    // The home screen waits for these exact sequence numbers. Inserting or removing a line that
    // renumbers the script breaks the tutorial even if the text still reads well.
    for (int line : {8, 9, 11}) EXPECT_EQ(first.count(line), 1u) << "001_start line " << line;
    EXPECT_EQ(sequences("002_start").count(4), 1u);
    EXPECT_EQ(sequences("002_start_grill").count(2), 1u);
}

TEST_F(ShippedContentTest, LinesUseEffectsAndRolesTheirScenesCanShow) {
    const auto stages = keys("static_data.sqlite", "SELECT code FROM stages");
    const auto pictures = keys("static_data.sqlite", "SELECT file_name FROM stage_images");
    // The column order fixes the indexes used below: 0 key, 1 role, 2 effect, 3 image path, 4
    // sentence.
    for (const auto& row : rows("static_data.sqlite", "SELECT stage_code, role, effect, image_path, sentence FROM scenarios")) {
        const std::string& key = row[0];
        const int role = std::stoi(row[1]);
        const int effect = std::stoi(row[2]);
        EXPECT_GE(role, 0) << key;
        EXPECT_LE(role, 3) << key;
        EXPECT_FALSE(row[4].empty()) << key;
        // The man's icon comes from the stage the key names.
        if (role == 3) {
            // The key must be a bare stage code. A line with role 3 under "001_battle" fails,
            // since no stage has that code.
            EXPECT_EQ(stages.count(key), 1u) << "role 3 in " << key;
        }
        // The home screen's opening layer shows text and pictures only.
        const bool opening = key.find("_start") != std::string::npos;
        // Opening scripts are recognised by "_start" anywhere in the key, so "002_start_grill"
        // counts too and is limited to effects 0 and 1.
        EXPECT_LE(effect, opening ? 1 : 3) << key;
        EXPECT_GE(effect, 0) << key;
        if (effect != 0) {
            EXPECT_FALSE(row[3].empty()) << key;
        }
        // A shared picture is the story picture's file under img/success/.
        if (effect == 2) {
            // Several stages may share one picture; the set still counts it once.
            EXPECT_EQ(pictures.count(row[3]), 1u) << key << " " << row[3];
        }
    }
    // A line built by hand, without a database row, shows that the icon name is derived from the
    // man of the stage in the key.
    Scenario manLine;
    manLine.set_role(3);
    manLine.set_stage_code("001");
    EXPECT_EQ(manLine.getIconFileName(), "p_talkIcon_boy" + Stages("001").get_mens_code() + ".png");
}

TEST_F(ShippedContentTest, GirlsEvolveAlongTheRanks) {
    const Girl first(Girl::INITIAL_GIRL_CODE);
    EXPECT_FALSE(first.get_name().empty());
    EXPECT_EQ(first.get_rank(), 1);
    GirlsList list;
    list.init();
    // Maps each code to its girl, so that a destination can be followed to its own rank.
    std::map<std::string, Girl> byCode;
    for (const auto& girl : list.get_all_girls()) byCode[girl.get_code()] = girl;
    for (const auto& [code, girl] : byCode) {
        EXPECT_TRUE(girl.get_rank() == 1 || girl.get_rank() == 2) << code;
        // Evolutions are looked for when an ability changes rank (at 15 and 65): a threshold
        // elsewhere would only be noticed at the next rank change.
        for (int64_t threshold : {girl.get_vitality(), girl.get_intelligence(), girl.get_beauty()})
            EXPECT_TRUE(threshold == 0 || threshold == 15 || threshold == 65) << code << " " << threshold;
        for (const auto& destination : girl.getEvolveDestinations()) {
            // This must stay an ASSERT: the lookup with [] on the next line would insert an empty
            // girl for an unknown code, into the very map being iterated.
            ASSERT_EQ(byCode.count(destination), 1u) << code << " -> " << destination;
            EXPECT_EQ(byCode[destination].get_rank(), 2) << code << " -> " << destination;
            EXPECT_NE(destination, code);
        }
    }
    // Every special girl can be reached from some girl.
    for (const auto& [code, girl] : byCode) {
        // Rank 1 girls need no route leading to them.
        if (girl.get_rank() != 2) continue;
        bool named = false;
        for (const auto& [other, from] : byCode) {
            // Searches the destinations of all girls, of either rank. A girl naming herself is
            // already ruled out above, so a hit means a way in from another girl.
            for (const auto& destination : from.getEvolveDestinations()) named |= destination == code;
        }
        EXPECT_TRUE(named) << "special girl " << code << " is nobody's destination";
    }
}

TEST_F(ShippedContentTest, MeatsFillEveryCategoryAndRank) {
    const auto categories = MeatCategoryList().get_meat_categories();
    EXPECT_EQ(categories.size(), 6u);
    for (const auto& category : categories) {
        EXPECT_FALSE(category.get_name().empty());
        EXPECT_FALSE(category.getIconFilenames().empty()) << category.get_category();
        for (int rank = MeatCategoryList::MIN_RANK; rank <= MeatCategoryList::MAX_RANK; ++rank) {
            // Looks a meat up by category and rank together; an empty code means that the
            // combination has no row. Every category therefore needs a meat at each rank from
            // MIN_RANK to MAX_RANK.
            const Meat meat(category.get_category(), rank);
            EXPECT_FALSE(meat.get_code().empty()) << category.get_category() << " rank " << rank;
            EXPECT_GT(meat.get_power(), 0) << meat.get_code();
        }
    }
    // The opposite direction: no meat may belong to a category that the category table does not
    // list, as the loop above would never visit it.
    EXPECT_EQ(column("static_data.sqlite", "SELECT count(*) FROM meats WHERE category NOT IN "
                                           "(SELECT category FROM meat_category)").at(0), "0");
    // At least one meat is unlocked from the start, so meats appear on the first grill.
    MeatsList meats;
    meats.init();
    EXPECT_FALSE(meats.get_gush_targets().empty());
}

TEST_F(ShippedContentTest, MeatCountStepsAddOneEach) {
    // The first step must be one above the starting number. With a start of 5 the steps would have
    // to read 6, 7, 8; a gap, a repeat or another order fails.
    int expected = PlayerState::INITIAL_MEAT_MAX_NUM + 1;
    const auto steps = MeatNumberList().get_meat_numbers();
    EXPECT_FALSE(steps.empty());
    // The macro evaluates its arguments once, so the increment inside it advances by exactly one
    // per step.
    for (const auto& step : steps) EXPECT_EQ(step.get_number(), expected++);
}

TEST_F(ShippedContentTest, JourneysRunFromLevelOneWithoutGapsAndOneIsUnlocked) {
    ChallengeList list;
    int level = 1;
    // Checks order as well as completeness: the list has to come back sorted by level.
    for (const auto& journey : list.get_all_challenges()) EXPECT_EQ(journey.get_level(), level++);
    // An ASSERT, because front() on an empty list in the next line would be undefined.
    ASSERT_FALSE(list.get_enable_challenges().empty());
    EXPECT_EQ(list.get_enable_challenges().front().get_level(), 1);
}

}  // namespace
