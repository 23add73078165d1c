#pragma once
// Content rows of the girls and the evolution-candidate queries.
#include <cstdint>
#include <string>
#include <vector>

#include "EvolutionState.h"
#include "Girl.h"
#include "StaticDataDaoBase.h"

class GirlsDao : public StaticDataDaoBase<Girl> {
public:
    void setAllValue(Girl& girl, SQLite::Statement& statement) override;

    void selectByCode(Girl& girl, const std::string& code);
    // Content columns of every element, paired by code.
    void selectBySaveData(std::vector<Girl>& girls);

    // Candidates: every threshold at or below the player's ability, neither the initial nor
    // the current girl, and of the asked rank (see generateEvolutionTargetSql).
    int64_t countByParameter(const EvolutionState& state);
    std::vector<Girl> selectByParameter(const EvolutionState& state);

    static std::string generateEvolutionTargetSql(const std::string& head, const EvolutionState& state);
    static std::string generateSelectEvolutionTargetSql(const EvolutionState& state);
    static std::string generateCountEvolutionTargetSql(const EvolutionState& state);

private:
    static void bindEvolutionTarget(SQLite::Statement& statement, const EvolutionState& state);
};
