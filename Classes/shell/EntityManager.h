#pragma once
// Owner of the game's data objects for the whole run: the player state that every screen
// reads and changes, the game clock, the current girl, and the meat and men lists. Made
// empty on first use; init() loads them at every start.
#include <memory>

#include "Singleton.h"

class Girl;
class MeatsList;
class MensList;
class PlayerState;
class TimeManager;

class EntityManager : public Singleton<EntityManager> {
public:
    EntityManager();
    ~EntityManager();

    PlayerState* get_player_state() const { return player_state.get(); }
    TimeManager* get_time_manager() const { return time_manager; }
    Girl* get_girl() const { return girl.get(); }

    // The player row, the girl it names, the meats and the men.
    void init();

private:
    std::unique_ptr<PlayerState> player_state;
    TimeManager* time_manager;  // reference-counted; the one reference is ours
    std::unique_ptr<Girl> girl;
    std::unique_ptr<MeatsList> meats_list;
    std::unique_ptr<MensList> mens_list;
};
