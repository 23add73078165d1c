/*
 * Moves the whole player state between a PlayerState object and the single row of player_state.
 * Three hand-written statements, one list of bound values and one list of column reads all share a
 * single column order, with uuid in front. Insert binds all 34 columns, update the 33 after uuid,
 * and select reads all 34 back by position. A new column therefore has to go into all five places
 * at the same position.
 */
#include "PlayerStateSaveDao.h"

#include <utility>
#include <vector>

namespace {

// The 34 placeholders match the column list one to one: uuid takes the first, and
// appendColumnsAfterUuid fills the other 33.
const std::string INSERT_SQL =
    "INSERT INTO player_state (uuid, id, name, women_power, vitality, intelligence, beauty, rank, virtual_money, "
    "girl_code, prey_count, bring_up_count, bring_up_now, meat_max_number, recover_life_time, game_play_time, "
    "current_stage, revenge_now, sound_on, reviewed, deny_review, tutorial_unlock_done, display_ads_dialog_time, "
    "women_power_at_hajime_evolution, already_hajime_evolution, share_and_getrice_time, evolution_count, "
    "tutorial_grill_done, tutorial_journey_done, watch_videoads_and_getjourney_time, next_gush_time, "
    "gush_meat_counter_tmp, tutorial_tv_done, next_visit_men_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

}  // namespace

// Has no WHERE, so it relies on the table holding one row. Leaving out uuid shifts each value one
// place down: rank is the 7th placeholder here but the 8th in INSERT_SQL.
const std::string PlayerStateSaveDao::UPDATE_SQL =
    "UPDATE player_state SET id = ?, name = ?, women_power = ?, vitality = ?, intelligence = ?, beauty = ?, "
    "rank = ?, virtual_money = ?, girl_code = ?, prey_count = ?, bring_up_count = ?, bring_up_now = ?, "
    "meat_max_number = ?, recover_life_time = ?, game_play_time = ?, current_stage = ?, revenge_now = ?, "
    "sound_on = ?, reviewed = ?, deny_review = ?, tutorial_unlock_done = ?, display_ads_dialog_time = ?, "
    "women_power_at_hajime_evolution = ?, already_hajime_evolution = ?, share_and_getrice_time = ?, "
    "evolution_count = ?, tutorial_grill_done = ?, tutorial_journey_done = ?, "
    "watch_videoads_and_getjourney_time = ?, next_gush_time = ?, gush_meat_counter_tmp = ?, "
    "tutorial_tv_done = ?, next_visit_men_time = ?";

namespace {

// The columns are named rather than selected with *, which keeps the positions in setAllValue
// independent of the table's own column order.
const std::string SELECT_SQL =
    "SELECT uuid, id, name, women_power, vitality, intelligence, beauty, rank, virtual_money, girl_code, "
    "prey_count, bring_up_count, bring_up_now, meat_max_number, recover_life_time, game_play_time, "
    "current_stage, revenge_now, sound_on, reviewed, deny_review, tutorial_unlock_done, display_ads_dialog_time, "
    "women_power_at_hajime_evolution, already_hajime_evolution, share_and_getrice_time, evolution_count, "
    "tutorial_grill_done, tutorial_journey_done, watch_videoads_and_getjourney_time, next_gush_time, "
    "gush_meat_counter_tmp, tutorial_tv_done, next_visit_men_time FROM player_state";

// count(id) counts the rows whose id is not NULL.
const std::string COUNT_SQL = "SELECT count(id) FROM player_state";

// The table's one row.
const Qel::SaveRows PLAYER_ROW = Qel::SaveRows::whole("player_state");

// The 33 columns after uuid, appended in the row's column order.
void appendColumnsAfterUuid(std::vector<SqlValue>& v, const PlayerState& p) {
    // Values are bound by position alone, and SQLite converts between types freely, so two swapped
    // lines would usually store wrong data without an error.
    v.emplace_back(p.get_id());
    v.emplace_back(p.get_name());
    v.emplace_back(p.get_women_power());
    v.emplace_back(p.get_vitality());
    v.emplace_back(p.get_intelligence());
    v.emplace_back(p.get_beauty());
    v.emplace_back(p.get_rank());
    v.emplace_back(p.get_virtual_money());
    v.emplace_back(p.get_girl_code());
    v.emplace_back(p.get_prey_count());
    v.emplace_back(p.get_bring_up_count());
    v.emplace_back(p.get_bring_up_now());
    v.emplace_back(p.get_meat_max_number());
    v.emplace_back(p.get_recover_life_time());
    v.emplace_back(p.get_game_play_time());
    v.emplace_back(p.get_current_stage());
    v.emplace_back(p.get_revenge_now());
    v.emplace_back(p.get_sound_on());
    v.emplace_back(p.get_reviewed());
    v.emplace_back(p.get_deny_review());
    v.emplace_back(p.get_tutorial_unlock_done());
    v.emplace_back(p.get_display_ads_dialog_time());
    v.emplace_back(p.get_women_power_at_hajime_evolution());
    v.emplace_back(p.get_already_hajime_evolution());
    v.emplace_back(p.get_share_and_getrice_time());
    v.emplace_back(p.get_evolution_count());
    v.emplace_back(p.get_tutorial_grill_done());
    v.emplace_back(p.get_tutorial_journey_done());
    v.emplace_back(p.get_watch_videoads_and_getjourney_time());
    v.emplace_back(p.get_next_gush_time());
    v.emplace_back(p.get_gush_meat_counter_tmp());
    v.emplace_back(p.get_tutorial_tv_done());
    v.emplace_back(p.get_next_visit_men_time());
}

}  // namespace

void PlayerStateSaveDao::setAllValue(PlayerState& p, SQLite::Statement& s) {
    // Each read advances the index once, from uuid at 0 through rank at 7 to next_visit_men_time
    // at 33. A line added or removed in the middle shifts every later field. Counts, amounts and
    // times are read as 64-bit values, flags and other small numbers as int.
    int i = 0;
    p.set_uuid(s.getColumn(i++).getString());
    p.set_id(s.getColumn(i++).getInt64());
    p.set_name(s.getColumn(i++).getString());
    p.set_women_power(s.getColumn(i++).getInt64());
    p.set_vitality(s.getColumn(i++).getInt64());
    p.set_intelligence(s.getColumn(i++).getInt64());
    p.set_beauty(s.getColumn(i++).getInt64());
    p.set_rank(s.getColumn(i++).getInt());
    p.set_virtual_money(s.getColumn(i++).getInt64());
    p.set_girl_code(s.getColumn(i++).getString());
    p.set_prey_count(s.getColumn(i++).getInt64());
    p.set_bring_up_count(s.getColumn(i++).getInt64());
    p.set_bring_up_now(s.getColumn(i++).getInt());
    p.set_meat_max_number(s.getColumn(i++).getInt());
    p.set_recover_life_time(s.getColumn(i++).getInt64());
    p.set_game_play_time(s.getColumn(i++).getInt64());
    p.set_current_stage(s.getColumn(i++).getString());
    p.set_revenge_now(s.getColumn(i++).getInt());
    p.set_sound_on(s.getColumn(i++).getInt());
    p.set_reviewed(s.getColumn(i++).getInt());
    p.set_deny_review(s.getColumn(i++).getInt());
    p.set_tutorial_unlock_done(s.getColumn(i++).getInt());
    p.set_display_ads_dialog_time(s.getColumn(i++).getInt64());
    p.set_women_power_at_hajime_evolution(s.getColumn(i++).getInt64());
    p.set_already_hajime_evolution(s.getColumn(i++).getInt());
    p.set_share_and_getrice_time(s.getColumn(i++).getInt64());
    p.set_evolution_count(s.getColumn(i++).getInt64());
    p.set_tutorial_grill_done(s.getColumn(i++).getInt());
    p.set_tutorial_journey_done(s.getColumn(i++).getInt());
    p.set_watch_videoads_and_getjourney_time(s.getColumn(i++).getInt64());
    p.set_next_gush_time(s.getColumn(i++).getInt64());
    p.set_gush_meat_counter_tmp(s.getColumn(i++).getInt64());
    p.set_tutorial_tv_done(s.getColumn(i++).getInt());
    p.set_next_visit_men_time(s.getColumn(i++).getInt64());
}

// Adds a row without checking for an existing one, so the table must be empty: update would
// overwrite every row with the same values.
void PlayerStateSaveDao::insert(const PlayerState& entity) {
    save([&](Qel::SaveWriter& writer) {
        // The uuid goes in first because INSERT_SQL starts with it; the shared helper then appends
        // the rest.
        std::vector<SqlValue> values{entity.get_uuid()};
        appendColumnsAfterUuid(values, entity);
        writer.insert(PLAYER_ROW, INSERT_SQL, std::move(values));
    });
}

void PlayerStateSaveDao::update(const PlayerState& entity) {
    save([&](Qel::SaveWriter& writer) {
        // Starts empty, unlike in insert, since UPDATE_SQL has no placeholder for uuid.
        std::vector<SqlValue> values;
        appendColumnsAfterUuid(values, entity);
        // The uuid is never updated: it makes the row where a copy of the file lacks it.
        writer.replaceOnlyRow(
            "player_state",
            {"INSERT INTO player_state (uuid) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM player_state)", {entity.get_uuid()}},
            UPDATE_SQL, std::move(values));
    });
}

// Names the rows with the same PLAYER_ROW key as insert, so a row inserted while the file refuses
// saves can be found again in the kept ones.
void PlayerStateSaveDao::select(PlayerState& entity) { selectOne(entity, PLAYER_ROW, SELECT_SQL); }

bool PlayerStateSaveDao::isExistRecord() {
    // Stays true if the query never runs its callback, so a failed read is not taken for an empty
    // table, which could lead a caller to insert a second row.
    bool exists = true;
    query(PLAYER_ROW, COUNT_SQL, {}, [&](SQLite::Statement& statement) {
        // An aggregate without GROUP BY yields exactly one row even on an empty table, so the
        // step's result needs no check.
        statement.executeStep();
        exists = statement.getColumn(0).getInt64() != 0;
    });
    return exists;
}
