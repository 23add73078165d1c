// The player state: defaults, the save row with its 34 columns, and the operations that
// change it.
#include <functional>

#include <SQLiteCpp/SQLiteCpp.h>

#include "PlayerState.h"
#include "PlayerStateSaveDao.h"
#include "dao_support.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;

// One persisted field: its column, and how to give it the n-th distinct value.
struct Field {
    // Serves as the column name in the table and as the label in failure messages.
    const char* column;
    std::function<void(PlayerState&, int)> set;
    std::function<std::string(const PlayerState&)> get;
    // Set for the one field that a save does not write.
    bool isUuid = false;
};

// Distinct per field and per round; the 64-bit ones lie beyond 32 bits so that a value bound
// or read as 32 bits shows.
#define TEXT_FIELD(name, index) \
    Field{#name, [](PlayerState& p, int r) { p.set_##name(std::string(#name) + "_" + std::to_string(r)); }, \
          [](const PlayerState& p) { return p.get_##name(); }}
// Ten thousand million times the index, plus the round. For id (index 2) round 1 gives
// 20000000001, well above the 32-bit limit of 4294967296, so a cut-off value cannot match.
#define INT64_FIELD(name, index)                                                                     \
    Field{#name, [](PlayerState& p, int r) { p.set_##name((index) * 10000000000LL + r); },         \
          [](const PlayerState& p) { return std::to_string(p.get_##name()); }}
// The same idea within 32 bits: rank (index 8) becomes 8001 in round 1 and 8002 in round 2.
#define INT32_FIELD(name, index)                                                    \
    Field{#name, [](PlayerState& p, int r) { p.set_##name((index) * 1000 + r); }, \
          [](const PlayerState& p) { return std::to_string(p.get_##name()); }}

// The fields of the save row. Every number has its own index, so two columns swapped in a
// statement give values that do not match. A column added to the table needs an entry here, and
// the checks on the count of 34 have to move with it.
std::vector<Field> persistedFields() {
    std::vector<Field> fields = {
        TEXT_FIELD(uuid, 1),
        INT64_FIELD(id, 2),
        TEXT_FIELD(name, 3),
        INT64_FIELD(women_power, 4),
        INT64_FIELD(vitality, 5),
        INT64_FIELD(intelligence, 6),
        INT64_FIELD(beauty, 7),
        INT32_FIELD(rank, 8),
        INT64_FIELD(virtual_money, 9),
        TEXT_FIELD(girl_code, 10),
        TEXT_FIELD(current_stage, 11),
        INT32_FIELD(meat_max_number, 12),
        INT64_FIELD(prey_count, 13),
        INT64_FIELD(bring_up_count, 14),
        INT64_FIELD(women_power_at_hajime_evolution, 15),
        INT64_FIELD(evolution_count, 16),
        INT32_FIELD(bring_up_now, 17),
        INT32_FIELD(revenge_now, 18),
        INT32_FIELD(sound_on, 19),
        INT32_FIELD(reviewed, 20),
        INT32_FIELD(deny_review, 21),
        INT32_FIELD(tutorial_unlock_done, 22),
        INT32_FIELD(tutorial_grill_done, 23),
        INT32_FIELD(tutorial_journey_done, 24),
        INT32_FIELD(already_hajime_evolution, 25),
        INT32_FIELD(tutorial_tv_done, 26),
        INT64_FIELD(recover_life_time, 27),
        INT64_FIELD(game_play_time, 28),
        INT64_FIELD(display_ads_dialog_time, 29),
        INT64_FIELD(share_and_getrice_time, 30),
        INT64_FIELD(watch_videoads_and_getjourney_time, 31),
        INT64_FIELD(next_gush_time, 32),
        INT64_FIELD(gush_meat_counter_tmp, 33),
        INT64_FIELD(next_visit_men_time, 34),
    };
    // Relies on uuid being the first entry of the list above.
    fields[0].isUuid = true;
    return fields;
}

// Starts each test with a save database that holds no player row, so a test inserts the row it
// needs.
class PlayerStateTest : public WritableDirTest {
protected:
    void SetUp() override {
        WritableDirTest::SetUp();
        makeSaveDatabase();
    }
    void insertRow(const PlayerState& p) {
        PlayerStateSaveDao dao;
        dao.insert(p);
    }
    // Loads the row into a new object. What it returns was stored, not left over in the memory of
    // the object under test.
    PlayerState reloaded() {
        PlayerState p;
        p.load();
        return p;
    }
    // Shows whether an operation has added a row.
    int64_t rowCount() {
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        return db.execAndGet("SELECT count(*) FROM player_state").getInt64();
    }
    // The row's columns by name, as text.
    std::map<std::string, std::string> row() {
        // Goes to the table directly instead of through the DAO. If the insert and the select had
        // the same two columns swapped, a round trip through the DAO would still look right, but
        // this map would not.
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        SQLite::Statement s(db, "SELECT * FROM player_state");
        std::map<std::string, std::string> values;
        // An empty table gives an empty map.
        if (s.executeStep()) {
            for (int i = 0; i < s.getColumnCount(); ++i) values[s.getColumnName(i)] = s.getColumn(i).getString();
        }
        return values;
    }
    // A registered player already in the table, loaded.
    PlayerState registered() {
        PlayerState p;
        p.set_uuid("u");
        // Any id other than -1 will do: it makes firstInitializeIsSucceed() take the player as
        // registered.
        p.set_id(7);
        insertRow(p);
        return reloaded();
    }
};

// The defaults are the state of a first launch. The checks by name cover the notable ones, and the
// loop then goes through the persisted fields, so that a field without a special default has to be
// 0.
TEST_F(PlayerStateTest, NewObjectHoldsTheDefaults) {
    const PlayerState p;
    EXPECT_EQ(p.get_uuid(), "");
    EXPECT_EQ(p.get_id(), -1);
    EXPECT_EQ(p.get_name(), "");
    EXPECT_EQ(p.get_girl_code(), "001");
    EXPECT_EQ(p.get_current_stage(), "001");
    EXPECT_EQ(p.get_meat_max_number(), 6);
    EXPECT_EQ(p.get_sound_on(), 1);
    EXPECT_EQ(p.get_challenge_level(), 1);
    for (const auto& field : persistedFields()) {
        const std::string value = field.get(p);
        const std::string column = field.column;
        // The id starts at -1, not 0, and was checked above.
        if (column == "id") continue;
        if (column == "girl_code" || column == "current_stage") EXPECT_EQ(value, "001");
        else if (column == "meat_max_number") EXPECT_EQ(value, "6");
        else if (column == "sound_on") EXPECT_EQ(value, "1");
        else if (column == "uuid" || column == "name") EXPECT_EQ(value, "");
        else EXPECT_EQ(value, "0") << column;
    }
    // These belong to the running game and have no column, so the loop above does not reach them.
    EXPECT_FALSE(p.get_pause_aplication());
    EXPECT_EQ(p.get_pause_aplication_time(), 0);
    EXPECT_FALSE(p.get_correcting_time());
    EXPECT_FALSE(p.get_is_pause_gush());
    EXPECT_EQ(p.get_pause_gush_time(), 0);
    EXPECT_FALSE(p.get_has_updated_men_information());
    EXPECT_FALSE(p.get_is_replacing_to_journey());
    EXPECT_FALSE(p.get_has_send_event_id_main_game_start());
    EXPECT_EQ(p.get_create_player_response().is_success, 0);
    EXPECT_EQ(p.get_create_player_response().body, "");
}

// Each column carries the field of its own name, through insert, select and update.
TEST_F(PlayerStateTest, AllColumnsRoundTripWithDistinctValues) {
    const auto fields = persistedFields();
    // Both this list and the table must have 34 entries. A new column that is missing from the
    // list fails the count below instead of going untested.
    ASSERT_EQ(fields.size(), 34u);
    PlayerState written;
    // Round 1 gives the values for the insert.
    for (const auto& field : fields) field.set(written, 1);
    insertRow(written);

    auto columns = row();
    ASSERT_EQ(columns.size(), 34u);
    const PlayerState read = reloaded();
    for (const auto& field : fields) {
        // The first check is on the insert, the second on the select. Together they tell which of
        // the two has a wrong column.
        EXPECT_EQ(columns[field.column], field.get(written)) << field.column;
        EXPECT_EQ(field.get(read), field.get(written)) << field.column;
    }

    PlayerState changed = read;
    // Round 2 changes every field, the uuid included. A field that the update leaves out keeps its
    // round 1 value and fails.
    for (const auto& field : fields) field.set(changed, 2);
    changed.save();
    columns = row();
    const PlayerState reread = reloaded();
    for (const auto& field : fields) {
        // The uuid is written by the insert only.
        const std::string expected = field.isUuid ? field.get(written) : field.get(changed);
        EXPECT_EQ(columns[field.column], expected) << field.column;
        EXPECT_EQ(field.get(reread), expected) << field.column;
    }
}

// An empty table is the normal state before the first launch, so the question whether a player
// exists must not log an error, while a load without a row does.
TEST_F(PlayerStateTest, WithoutARow) {
    LogCapture log;
    PlayerState p;
    // A value that is not the default, to show that the failed load leaves the object alone.
    p.set_women_power(55);
    EXPECT_FALSE(p.firstInitializeIsSucceed());
    EXPECT_TRUE(log.lines().empty());  // nothing was read
    p.load();
    EXPECT_EQ(p.get_women_power(), 55);
    EXPECT_EQ(log.count("exception: "), 1);
    log.clear();
    // Saving updates a row and does not make one. With no row there is nothing to update: no
    // error, and the table stays empty.
    p.save();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(Qel::DatabaseUtils::isExistPlayerStateSaveData());
}

// Three states matter: no row, a row with id -1, and a row with an id from the server. The first
// two both answer false, but the second still loads the uuid, which a repeated registration needs.
TEST_F(PlayerStateTest, RowStates) {
    PlayerState unregistered;
    unregistered.set_uuid("abc");
    insertRow(unregistered);
    EXPECT_TRUE(Qel::DatabaseUtils::isExistPlayerStateSaveData());
    PlayerState probe;
    EXPECT_FALSE(probe.firstInitializeIsSucceed());
    EXPECT_EQ(probe.get_uuid(), "abc");

    // Giving the same row an id and saving it is what turns the answer to true.
    unregistered.set_id(42);
    unregistered.save();
    PlayerState again;
    EXPECT_TRUE(again.firstInitializeIsSucceed());
    EXPECT_EQ(again.get_id(), 42);
}

// Asking firstInitializeIsSucceed() loads the row again, so changes that were not saved are lost:
// the 500 points are back to 0. Fields without a column keep their value, since the row has
// nothing to put in their place.
TEST_F(PlayerStateTest, ReReadDropsUnsavedChangesButKeepsRunTimeFields) {
    PlayerState p = registered();
    p.addWomenPowerNonSave(500);
    p.set_challenge_level(4);
    p.set_pause_aplication(true);
    p.set_pause_gush_time(99);
    EXPECT_TRUE(p.firstInitializeIsSucceed());
    EXPECT_EQ(p.get_women_power(), 0);
    EXPECT_EQ(p.get_challenge_level(), 4);
    EXPECT_TRUE(p.get_pause_aplication());
    EXPECT_EQ(p.get_pause_gush_time(), 99);
}

// Adding in memory stops at zero instead of going negative: 30 - 50 gives 0, not -20. The setters
// and getters are passed as member pointers, so one loop covers the methods of the same shape.
TEST_F(PlayerStateTest, InMemoryAddersClampAtZeroAndSkipZero) {
    using Adder = void (PlayerState::*)(int64_t);
    using Getter = int64_t (PlayerState::*)() const;
    using Setter = void (PlayerState::*)(int64_t);
    struct Case { const char* name; Adder add; Setter set; Getter get; int64_t start, delta, expected; };
    // The big women power case adds 3000000000 twice, because the sum of 6000000000 does not fit
    // into 32 bits. The prey count has no adder here: its method does not have the shared
    // signature and is called by name in the loop.
    const Case cases[] = {
        {"women power", &PlayerState::addWomenPowerNonSave, &PlayerState::set_women_power, &PlayerState::get_women_power, 30, -50, 0},
        {"women power +0", &PlayerState::addWomenPowerNonSave, &PlayerState::set_women_power, &PlayerState::get_women_power, 30, 0, 30},
        {"women power big", &PlayerState::addWomenPowerNonSave, &PlayerState::set_women_power, &PlayerState::get_women_power, 3000000000LL, 3000000000LL, 6000000000LL},
        {"vitality", &PlayerState::addVitalityPointNonSave, &PlayerState::set_vitality, &PlayerState::get_vitality, 10, -4, 6},
        {"vitality under", &PlayerState::addVitalityPointNonSave, &PlayerState::set_vitality, &PlayerState::get_vitality, 10, -11, 0},
        {"intelligence", &PlayerState::addIntelligencePointNonSave, &PlayerState::set_intelligence, &PlayerState::get_intelligence, 0, 8, 8},
        {"beauty", &PlayerState::addBeautyPointNonSave, &PlayerState::set_beauty, &PlayerState::get_beauty, 5, -5, 0},
        {"hajime", &PlayerState::addWomenPowerAtHajimeEvolutionNonSave, &PlayerState::set_women_power_at_hajime_evolution, &PlayerState::get_women_power_at_hajime_evolution, 1, -2, 0},
        {"money", &PlayerState::addVirtualMoneyNonSave, &PlayerState::set_virtual_money, &PlayerState::get_virtual_money, 5, -10, 0},
        {"prey count", nullptr, &PlayerState::set_prey_count, &PlayerState::get_prey_count, 3, 2, 5},
    };
    for (const auto& c : cases) {
        PlayerState p = registered();
        (p.*c.set)(c.start);
        if (c.add) (p.*c.add)(c.delta);
        else p.addPreyCountNonSave(static_cast<int>(c.delta));
        EXPECT_EQ((p.*c.get)(), c.expected) << c.name;
        // The row was inserted with zeros. If the method saved, or even the setter did, a reload
        // would show something else.
        EXPECT_EQ((reloaded().*c.get)(), 0) << c.name << ": changed only in memory";
    }
}

// Each saving operation leaves the row equal to memory.
TEST_F(PlayerStateTest, SavingOperationsWriteTheRow) {
    // One operation per case: prepare sets the starting values in memory, act runs the operation,
    // and read turns the fields of interest into one string, which is compared for the object and
    // for the row.
    struct Case {
        const char* name;
        std::function<void(PlayerState&)> prepare, act;
        std::function<std::string(const PlayerState&)> read;
        std::string expected;
    };
    // Readers shared by several cases. The others are written out in their row.
    auto money = [](const PlayerState& p) { return std::to_string(p.get_virtual_money()); };
    auto gush = [](const PlayerState& p) { return std::to_string(p.get_next_gush_time()); };
    // The gush times count from the game's play time, not from the old gush time: with play time
    // 1000 and an old value of 5, one minute gives 1000 + 60 = 1060, and 15 seconds give 1015.
    // Subtracting 500 from 300 stops at 0. For the sound, any value but 0 counts as on, so 7
    // switches to 0 and 0 switches to 1.
    const Case cases[] = {
        {"subtract below zero", [](PlayerState& p) { p.set_virtual_money(300); }, [](PlayerState& p) { p.subtractVirtualMoney(500); }, money, "0"},
        {"add negative", [](PlayerState& p) { p.set_virtual_money(5); }, [](PlayerState& p) { p.addVirtualMoney(-10); }, money, "0"},
        {"add", [](PlayerState& p) { p.set_virtual_money(5); }, [](PlayerState& p) { p.addVirtualMoney(5000000000LL); }, money, "5000000005"},
        {"women power", [](PlayerState& p) { p.set_women_power(10); }, [](PlayerState& p) { p.addWomenPower(-3); },
         [](const PlayerState& p) { return std::to_string(p.get_women_power()); }, "7"},
        {"bring up start", {}, [](PlayerState& p) { p.bringUpStart(); },
         [](const PlayerState& p) { return std::to_string(p.get_bring_up_now()) + "," + std::to_string(p.get_bring_up_count()); }, "1,1"},
        {"evolution count", {}, [](PlayerState& p) { p.addEvolutionCount(2); },
         [](const PlayerState& p) { return std::to_string(p.get_evolution_count()); }, "2"},
        {"one minute", [](PlayerState& p) { p.set_game_play_time(1000); p.set_next_gush_time(5); }, [](PlayerState& p) { p.addOneMinutesToNextGushTime(); }, gush, "1060"},
        {"any seconds", [](PlayerState& p) { p.set_game_play_time(1000); }, [](PlayerState& p) { p.addAnySecToNextGushTime(15); }, gush, "1015"},
        {"reset gush time", [](PlayerState& p) { p.set_game_play_time(1000); p.set_next_gush_time(9999); }, [](PlayerState& p) { p.resetNextGushTime(); }, gush, "1000"},
        {"gush counter", [](PlayerState& p) { p.set_gush_meat_counter_tmp(3); }, [](PlayerState& p) { p.countUpGushMeat(); },
         [](const PlayerState& p) { return std::to_string(p.get_gush_meat_counter_tmp()); }, "4"},
        {"gush counter reset", [](PlayerState& p) { p.set_gush_meat_counter_tmp(3); }, [](PlayerState& p) { p.resetGushMeatCounterTmp(); },
         [](const PlayerState& p) { return std::to_string(p.get_gush_meat_counter_tmp()); }, "0"},
        {"times", {}, [](PlayerState& p) {
             // Seven different numbers, so an update that writes the wrong field changes the
             // string. updateCurrentTime() is the one whose name differs from its field: it sets
             // the game play time.
             p.updateRecoverLifeTime(11); p.updateCurrentTime(12); p.updateDisplayAdsDialogTime(13);
             p.updateShareAndGetRiceTime(14); p.updateWatchVideoadsAndGetJourneyTime(15); p.updateNextVisitMenTime(16);
             p.updateNextGushTime(17); },
         [](const PlayerState& p) {
             // Read in the order of the calls above, which makes the expected string run from 11
             // to 17.
             return std::to_string(p.get_recover_life_time()) + "," + std::to_string(p.get_game_play_time()) + "," +
                    std::to_string(p.get_display_ads_dialog_time()) + "," + std::to_string(p.get_share_and_getrice_time()) + "," +
                    std::to_string(p.get_watch_videoads_and_getjourney_time()) + "," +
                    std::to_string(p.get_next_visit_men_time()) + "," + std::to_string(p.get_next_gush_time()); },
         "11,12,13,14,15,16,17"},
        {"codes", {}, [](PlayerState& p) { p.updateGirl("005"); p.changeCurrentStage("003"); p.unlockMeatMaxNumber(9); },
         [](const PlayerState& p) { return p.get_girl_code() + "," + p.get_current_stage() + "," + std::to_string(p.get_meat_max_number()); },
         "005,003,9"},
        {"flags", {}, [](PlayerState& p) {
             // Each call sets one flag from 0 to 1.
             p.reviewed(); p.denyReview(); p.doneUnlockTutorial(); p.doneGrillTutorial(); p.doneJourneyTutorial();
             p.doneTvTutorial(); p.completeHajimeEvolution(); },
         [](const PlayerState& p) {
             // One digit per flag. In a failure the place of the 0 tells which flag was not set or
             // not saved.
             return std::to_string(p.get_reviewed()) + std::to_string(p.get_deny_review()) +
                    std::to_string(p.get_tutorial_unlock_done()) + std::to_string(p.get_tutorial_grill_done()) +
                    std::to_string(p.get_tutorial_journey_done()) + std::to_string(p.get_tutorial_tv_done()) +
                    std::to_string(p.get_already_hajime_evolution()); },
         "1111111"},
        {"sound off", [](PlayerState& p) { p.set_sound_on(7); }, [](PlayerState& p) { p.changeSoundState(); },
         [](const PlayerState& p) { return std::to_string(p.get_sound_on()); }, "0"},
        {"sound on", [](PlayerState& p) { p.set_sound_on(0); }, [](PlayerState& p) { p.changeSoundState(); },
         [](const PlayerState& p) { return std::to_string(p.get_sound_on()); }, "1"},
    };
    for (const auto& c : cases) {
        // A new database for each case. Without it the rows and values of the previous case would
        // still be there.
        makeSaveDatabase();
        PlayerState p = registered();
        // Some cases start from the defaults and leave prepare empty. Calling an empty
        // std::function throws, hence the test.
        if (c.prepare) c.prepare(p);
        c.act(p);
        EXPECT_EQ(c.read(p), c.expected) << c.name;
        // The same reader is used on a reloaded object, which shows that the operation saved its
        // result by itself.
        EXPECT_EQ(c.read(reloaded()), c.expected) << c.name << " (row)";
    }
}

// The reset clears the points, the rank and the two hajime fields. Money, prey count, girl, stage,
// tutorial and evolution count belong to the player's longer progress and stay.
TEST_F(PlayerStateTest, DecisiveBattleResetKeepsProgress) {
    PlayerState p = registered();
    // The setters work in memory only. The row gets these values, cleared or kept, through the
    // save inside the reset, so the kept ones prove that it wrote the whole row.
    p.set_women_power(1); p.set_vitality(2); p.set_intelligence(3); p.set_beauty(4); p.set_rank(5);
    p.set_women_power_at_hajime_evolution(6); p.set_already_hajime_evolution(1);
    p.set_virtual_money(700); p.set_prey_count(8); p.set_girl_code("009"); p.set_current_stage("004");
    p.set_tutorial_grill_done(1); p.set_evolution_count(3);
    p.resetByDecisiveBattle();
    const PlayerState r = reloaded();
    // The seven fields were set to positive numbers, so one that was not cleared makes the sum
    // differ from 0.
    EXPECT_EQ(r.get_women_power() + r.get_vitality() + r.get_intelligence() + r.get_beauty() + r.get_rank() +
                  r.get_women_power_at_hajime_evolution() + r.get_already_hajime_evolution(), 0);
    EXPECT_EQ(r.get_virtual_money(), 700);
    EXPECT_EQ(r.get_prey_count(), 8);
    EXPECT_EQ(r.get_girl_code(), "009");
    EXPECT_EQ(r.get_current_stage(), "004");
    EXPECT_EQ(r.get_tutorial_grill_done(), 1);
    EXPECT_EQ(r.get_evolution_count(), 3);
}

// The inquiry id is 1000000000 minus the player id, written in hex. For 12345 that is 999987655,
// or 3b9a99c7. An unregistered player with id -1 gives 1000000001, or 3b9aca01. An id above the
// base makes the difference negative, and -1 prints as sixteen f digits, its 64-bit pattern.
TEST(PlayerStateQueries, InquiryId) {
    const std::pair<int64_t, std::string> cases[] = {
        {-1, "3b9aca01"}, {12345, "3b9a99c7"}, {1000000000, "0"}, {1000000001, "ffffffffffffffff"}};
    for (const auto& [id, expected] : cases) {
        PlayerState p;
        p.set_id(id);
        EXPECT_EQ(p.getInquiryId(), expected) << id;
    }
}

// These queries read fields in memory, so no fixture and no database are needed.
TEST(PlayerStateQueries, SoundFileAndGushTests) {
    PlayerState p;
    EXPECT_EQ(p.getSoundStateFileName(), "button_sound1.png");
    p.set_sound_on(0);
    EXPECT_EQ(p.getSoundStateFileName(), "button_sound2.png");

    // Both times start at 0, and a gush is possible once the play time has reached the gush time.
    EXPECT_TRUE(p.canGushMeat());  // a new player can gush at once
    p.set_game_play_time(100);
    p.set_next_gush_time(100);
    // Equal times are enough: the limit itself already counts as reached.
    EXPECT_TRUE(p.canGushMeat());
    p.set_next_gush_time(101);
    // One second short of the gush time is too early.
    EXPECT_FALSE(p.canGushMeat());

    // The counter is full when it reaches the largest number of meats: 5 of 6 is not full, 6 of 6
    // is.
    p.set_meat_max_number(6);
    p.set_gush_meat_counter_tmp(5);
    EXPECT_FALSE(p.isMaxGushMeatCounterTmp());
    p.set_gush_meat_counter_tmp(6);
    EXPECT_TRUE(p.isMaxGushMeatCounterTmp());
    EXPECT_TRUE(p.isPointZero(0.0));
    // Tests for zero itself, so a negative value is not taken as zero.
    EXPECT_FALSE(p.isPointZero(-1.0));
}

}  // namespace
