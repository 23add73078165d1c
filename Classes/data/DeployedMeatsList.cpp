/*
 * Keeps the grill's meats in memory and rewrites the save table when they change. While a
 * SaveTogether lives, add only notes its list, and the end of the outermost guard saves each noted
 * list once. The sequence identifies a meat within its list. The guard depth and the noted lists
 * are static, so one guard covers all lists.
 */
#include "DeployedMeatsList.h"

#include <algorithm>
#include <vector>

#include "DeployedMeatsDao.h"
#include "EntityManager.h"
#include "GameDirector.h"
#include "MainGameModel.h"
#include "PlayerState.h"
#include "engine/Log.h"

int DeployedMeatsList::save_together_depth = 0;
std::vector<DeployedMeatsList*> DeployedMeatsList::unsaved_lists;

DeployedMeatsList::SaveTogether::SaveTogether() { ++save_together_depth; }

DeployedMeatsList::SaveTogether::~SaveTogether() {
    if (--save_together_depth > 0) return;
    std::vector<DeployedMeatsList*> lists;
    // The swap empties the shared vector before the loop, because save erases from it and would
    // otherwise invalidate the iteration.
    lists.swap(unsaved_lists);
    for (DeployedMeatsList* list : lists) list->save();
}

DeployedMeatsList::DeployedMeatsList() = default;

DeployedMeatsList::~DeployedMeatsList() {
    // A list destroyed while still noted must leave the vector, or the last guard would call save
    // on a dead object.
    unsaved_lists.erase(std::remove(unsaved_lists.begin(), unsaved_lists.end(), this), unsaved_lists.end());
}

void DeployedMeatsList::init() { load(); }

void DeployedMeatsList::load() {
    deployed_meats.clear();
    DeployedMeatsDao dao;
    deployed_meats = dao.selectAll();
}

void DeployedMeatsList::add(DeployedMeat& meat) {
    // The number is set on the caller's meat before the copy, so the caller can later pass that
    // meat to remove.
    meat.set_sequence(getEmptySequence());
    deployed_meats.push_back(meat);
    if (save_together_depth == 0) {
        save();
    } else if (std::find(unsaved_lists.begin(), unsaved_lists.end(), this) == unsaved_lists.end()) {
        unsaved_lists.push_back(this);
    }
}

void DeployedMeatsList::remove(const DeployedMeat& meat) {
    const int32_t sequence = meat.get_sequence();
    auto it = std::find_if(deployed_meats.begin(), deployed_meats.end(),
                           [sequence](const DeployedMeat& m) { return m.get_sequence() == sequence; });
    if (it != deployed_meats.end()) {
        deployed_meats.erase(it);
    } else if (!deployed_meats.empty()) {
        engine::log("Remove fail!!");
    }
    // Unlike add, this writes at once even under a SaveTogether, and also when no meat matched.
    save();
}

void DeployedMeatsList::removeAll() {
    DeployedMeatsDao dao;
    dao.deleteAll();
    deployed_meats.clear();
}

void DeployedMeatsList::save() {
    // A save now holds every change made so far.
    unsaved_lists.erase(std::remove(unsaved_lists.begin(), unsaved_lists.end(), this), unsaved_lists.end());
    DeployedMeatsDao dao;
    dao.deleteAndInsert(deployed_meats);
}

int32_t DeployedMeatsList::getEmptySequence() const {
    if (deployed_meats.empty()) return FIRST_SEQ_NUM;
    std::vector<int32_t> sequences;
    sequences.reserve(deployed_meats.size());
    for (const DeployedMeat& meat : deployed_meats) sequences.push_back(meat.get_sequence());
    std::sort(sequences.begin(), sequences.end());
    // Finds the lowest free number: if f is FIRST_SEQ_NUM, the sequences f, f+1, f+3 stop the loop
    // at f+3 and give f+2. Without a gap the result is one past the highest.
    int32_t candidate = FIRST_SEQ_NUM;
    for (int32_t sequence : sequences) {
        if (sequence != candidate) break;
        ++candidate;
    }
    return candidate;
}

void DeployedMeatsList::reflectTimeCourse(const int64_t& last) {
    const PlayerState* player = EntityManager::getInstance().get_player_state();
    const int64_t elapsed = player->get_game_play_time() - last;
    if (elapsed < MainGameModel::GUSH_INTERVAL_AT_SLEEP_SEC) return;
    // The lower bound of zero matters when the grill already holds more than the player's maximum,
    // as count would otherwise be negative.
    const int64_t free = std::max<int64_t>(0, player->get_meat_max_number() - static_cast<int64_t>(deployed_meats.size()));
    // With 3 free places and time for 5 intervals, 3 meats are added.
    const long long count = std::min<int64_t>(free, elapsed / MainGameModel::GUSH_INTERVAL_AT_SLEEP_SEC);
    engine::log("add %lld meats.", count);
    MainGameModel* model = GameDirector::getInstance().get_main_game_model();
    // Meats that reach add during the loop are written by one rewrite when this scope ends,
    // instead of one each.
    const SaveTogether together;
    for (long long i = 0; i < count; ++i) model->getAddedMeat();
}
