// Texts by key, and the shipped content holding every key the game names.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <SQLiteCpp/SQLiteCpp.h>

#include "StringUtils.h"
#include "Text.h"
#include "dao_support.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;

// Puts a small texts table in place of the shipped one, so each expected string can be checked
// against the row it comes from.
class TextsTest : public WritableDirTest {
protected:
    void SetUp() override {
        WritableDirTest::SetUp();
        // The two 'dup' rows share a code but differ in sequence and sentence, so a lookup by code
        // has a choice to make. The other rows cover a sentence with line breaks, one with neither
        // mark, and ones with one and two placeholders.
        makeStaticDatabase(
            "INSERT INTO texts (code, collective, sequence, sentence) VALUES"
            " ('tutorial_watch_tv', 'tutorial', 3, 'テレビを/見てね@ph@'),"
            " ('three_lines', 'g', 1, '一/二/三'),"
            " ('plain', 'g', 2, 'そのまま'),"
            " ('unit', 'g', 3, '@ph@pt'),"
            " ('twice', 'g', 4, '@ph@と/@ph@'),"
            " ('dup', 'g', 5, 'first'),"
            " ('dup', 'g', 6, 'second');");
    }
};

TEST_F(TextsTest, RowIsReadUnchanged) {
    const Text text("tutorial_watch_tv");
    EXPECT_EQ(text.get_code(), "tutorial_watch_tv");
    EXPECT_EQ(text.get_collective(), "tutorial");
    EXPECT_EQ(text.get_sequence(), 3);
    EXPECT_EQ(text.get_sentence(), "テレビを/見てね@ph@");
    const Text copy(text);
    EXPECT_EQ(copy.get_sentence(), text.get_sentence());
}

// A failed lookup must not throw out of the constructor: the object keeps the key it was asked
// for, and the remaining fields stay at empty or zero.
TEST_F(TextsTest, MissingKeyKeepsTheKeyAndLogsOnce) {
    LogCapture log;
    const Text text("no_such_key");
    EXPECT_EQ(text.get_code(), "no_such_key");
    EXPECT_EQ(text.get_collective(), "");
    EXPECT_EQ(text.get_sequence(), 0);
    EXPECT_EQ(text.get_sentence(), "");
    // Counted before the loadText call below, so that a second failed lookup cannot add to the
    // number.
    EXPECT_EQ(log.count("exception: "), 1);
    EXPECT_EQ(Qel::StringUtils::loadText("no_such_key"), "");
}

TEST_F(TextsTest, FirstOfTwoRowsWins) { EXPECT_EQ(Text("dup").get_sentence(), "first"); }

TEST_F(TextsTest, LoadTextResolvesLineBreaksAndPlaceholders) {
    struct Case { const char* code; const char* value; const char* expected; };
    const Case cases[] = {
        {"three_lines", nullptr, "一\n二\n三"},
        {"plain", nullptr, "そのまま"},
        {"unit", "1500", "1500pt"},
        {"twice", "彼", "彼と\n彼"},
        {"tutorial_watch_tv", "!", "テレビを\n見てね!"},
    };
    for (const auto& c : cases) {
        // A null value selects the one-argument form, which resolves line breaks alone. With a
        // value both steps apply: "@ph@と/@ph@" and "彼" give "彼と", a newline and "彼".
        const std::string text = c.value ? Qel::StringUtils::loadText(c.code, c.value) : Qel::StringUtils::loadText(c.code);
        EXPECT_EQ(text, c.expected) << c.code;
    }
}

// Every key the game looks up, by the screen that asks for it.
const std::set<std::string> KEYS_THE_GAME_NAMES = {
    "journey_description",
    "tutorial_introduce_unlock", "tutorial_journey_dialog", "tutorial_watch_tv", "tutorial_unlock_dialog",
    "evolution_message_result", "evolution_message_result_incentive", "sns_share_message_evolution",
    "review_dialog_survey_title", "review_dialog_survey_message",
    "camera_message_two_shot", "sns_share_message_two_shot_camera", "error_capture",
    "sns_share_message_common_camera", "sns_share_message_maingame_camera", "error_sns_share",
    "sns_share_message_girls", "sns_share_message_mens", "sns_share_message_knockout_mote",
    "sns_share_message_knockout_moeru", "sns_share_message_knockout_otosu",
    "product_1500pt", "product_5000pt", "product_10000pt", "product_20000pt",
};
// Texts whose sentence carries a value.
const std::set<std::string> KEYS_WITH_A_VALUE = {
    "evolution_message_result", "sns_share_message_evolution", "sns_share_message_two_shot_camera",
    "sns_share_message_girls", "sns_share_message_mens",
};

// Keys passed as literals to loadText anywhere in the game's sources.
std::set<std::string> keysInSources() {
    // Matches a string literal that directly follows the opening bracket, with blanks or a line
    // break between them allowed. A key held in a variable is not found this way and is checked
    // only if KEYS_THE_GAME_NAMES lists it.
    const std::regex call(R"(loadText\(\s*"([^"]+)\")");
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(PROJECT_SOURCE_DIR) + "/Classes")) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream in(entry.path());
        // The text needs a named variable because the regex iterators below point into it while
        // they run.
        const std::string source((std::istreambuf_iterator<char>(in)), {});
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) keys.insert((*it)[1]);
    }
    return keys;
}

TEST(TextsShipped, EveryKeyTheGameNamesIsThere) {
    // Read-only mode makes a missing file an exception instead of creating an empty database.
    SQLite::Database db(std::string(GAME_RESOURCE_DIR) + "/static_data.sqlite", SQLite::OPEN_READONLY);
    std::map<std::string, std::string> shipped;
    SQLite::Statement all(db, "SELECT code, sentence FROM texts");
    while (all.executeStep()) {
        const std::string code = all.getColumn(0).getString();
        EXPECT_EQ(shipped.count(code), 0u) << "key shipped twice: " << code;
        shipped[code] = all.getColumn(1).getString();
    }
    std::set<std::string> wanted = KEYS_THE_GAME_NAMES;
    const std::set<std::string> named = keysInSources();
    wanted.insert(named.begin(), named.end());
    for (const auto& key : wanted) {
        // Must stop the test here: operator[] below would insert an empty sentence for a missing
        // key.
        ASSERT_EQ(shipped.count(key), 1u) << "missing text: " << key;
        EXPECT_FALSE(shipped[key].empty()) << key;
        // Compares two booleans, so it fails both ways: for a listed key without a placeholder and
        // for an unlisted key that has one. The shipped tutorial_watch_tv, for example, may not
        // contain "@ph@", although the fixture row of that name does.
        EXPECT_EQ(shipped[key].find("@ph@") != std::string::npos, KEYS_WITH_A_VALUE.count(key) == 1) << key;
    }
}

}  // namespace
