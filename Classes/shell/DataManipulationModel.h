#pragma once
// The steps of the data initialisation at boot: put the player row in place and have it
// registered, load the game's data, ask for the server time, and finally tell the boot scene
// whether to open the home screen or the story scene.
#include <cstdint>
#include <string>

#include "PlayerState.h"

class DataManipulationModel {
public:
    inline static const std::string NOTICE_INIT_FINISHED_AND_GAME_START = "notice_init_finished_and_game_start";
    inline static const std::string NOTICE_INIT_FINISHED_AND_SCENARIO_START =
        "notice_init_finished_and_scenario_start";

    DataManipulationModel() = default;
    virtual ~DataManipulationModel() = default;

    // The model's own player state, used only to create and register the player.
    PlayerState* get_player_state() { return &player_state; }
    int64_t get_previous_play_time() const { return previous_play_time; }

    // First launch: a new row with a new uuid and its registration, share-reward flags reset.
    void firstInitGameData();
    // The registration again, with the uuid of the saved row.
    void firstInitGameDataAtRetry();
    // A registered player: everything loaded, then the server-time request.
    void initGameData();
    // The clock has been set: start it and the home model, bring the grill up to date, and
    // send the event that picks the next scene.
    void initFinished();

    void addSearchPath();
    void fetchGameItemPrice();
    void intGwowthBeat();
    void reflectCorrectionTime();
    bool isScenarioPart() const;

private:
    int64_t previous_play_time = 0;
    PlayerState player_state;
};
