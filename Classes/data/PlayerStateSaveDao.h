#pragma once
// The player row of the save database.
#include "PlayerState.h"
#include "SaveDataDaoBase.h"

class PlayerStateSaveDao : public SaveDataDaoBase<PlayerState> {
public:
    static const std::string UPDATE_SQL;

    void setAllValue(PlayerState& entity, SQLite::Statement& statement) override;

    void insert(const PlayerState& entity);
    // Every column but uuid, of every row (the table holds the one player row).
    void update(const PlayerState& entity);
    void select(PlayerState& entity);
    // Whether the table holds a row; true when the question itself fails.
    bool isExistRecord();
};
