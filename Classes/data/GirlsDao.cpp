/*
 * Reads the girls' content rows and finds those the player can evolve into. One generator writes
 * the candidate condition for both the count and the list, and one binder then fills its
 * placeholders in the same order. The two must change together, since a value bound one place off
 * would be compared with the wrong column. Rows become girls through setAllValue, which leaves the
 * evolution count alone.
 */
#include "GirlsDao.h"

#include "ContentRowPairing.h"

namespace {

// setAllValue reads these columns by position, 0 to 7, so a new order here needs the same change
// there.
const std::string BASE_QUERY =
    "SELECT code,name,description,rank,vitality,intelligence,beauty,evolution_destination FROM girls";
const std::string COUNT_HEAD = "SELECT count(*) FROM girls";
// Never a candidate: evolving into her is the return to the start, decided elsewhere.
const std::string INITIAL_GIRL = "001";

// Asked by generator and binder alike, so the placeholders for the destinations and their bound
// codes appear together or not at all.
bool hasInList(const EvolutionState& state) {
    return state.rank != GIRL_RANK::NORMAL && !state.destinations.empty();
}

}  // namespace

void GirlsDao::setAllValue(Girl& girl, SQLite::Statement& statement) {
    girl.set_code(statement.getColumn(0).getString());
    girl.set_name(statement.getColumn(1).getString());
    girl.set_description(statement.getColumn(2).getString());
    girl.set_rank(statement.getColumn(3).getInt());
    girl.set_vitality(statement.getColumn(4).getInt64());
    girl.set_intelligence(statement.getColumn(5).getInt64());
    girl.set_beauty(statement.getColumn(6).getInt64());
    girl.set_evolve_destination(statement.getColumn(7).getString());
}

void GirlsDao::selectByCode(Girl& girl, const std::string& code) {
    selectOne(girl, BASE_QUERY + " WHERE code = ?", code);
}

void GirlsDao::selectBySaveData(std::vector<Girl>& girls) {
    guarded([&](SQLite::Database& db) {
        // The girls must carry their codes already, as the code is the key that finds each content
        // row.
        ContentRowPairing::pairByKey(
            db, BASE_QUERY, "code", girls, [](const Girl& e) { return e.get_code(); },
            [this](Girl& e, SQLite::Statement& s) { setAllValue(e, s); }, "GirlsDao::selectBySaveData");
    });
}

std::string GirlsDao::generateEvolutionTargetSql(const std::string& head, const EvolutionState& state) {
    std::string sql =
        head + " WHERE vitality <= ? AND intelligence <= ? AND beauty <= ? AND code <> ? AND code <> ?";
    if (state.rank != GIRL_RANK::ANY) sql += " AND rank = ?";
    if (hasInList(state)) {
        // With two destinations SPECIAL adds "AND code IN(?,?)" and ANY adds "AND ( code IN(?,?)
        // OR rank = 1 )". The outer parentheses keep the OR from bypassing the ability thresholds.
        sql += state.rank == GIRL_RANK::SPECIAL ? " AND code IN(" : " AND ( code IN(";
        for (size_t i = 0; i < state.destinations.size(); ++i) sql += i == 0 ? "?" : ",?";
        sql += state.rank == GIRL_RANK::SPECIAL ? ")" : ") OR rank = 1 )";
    }
    sql += " order by code";
    return sql;
}

std::string GirlsDao::generateSelectEvolutionTargetSql(const EvolutionState& state) {
    return generateEvolutionTargetSql(BASE_QUERY, state);
}

std::string GirlsDao::generateCountEvolutionTargetSql(const EvolutionState& state) {
    return generateEvolutionTargetSql(COUNT_HEAD, state);
}

void GirlsDao::bindEvolutionTarget(SQLite::Statement& statement, const EvolutionState& state) {
    // SQLite numbers parameters from 1. SPECIAL with two destinations binds the abilities at 1 to
    // 3, the excluded codes at 4 and 5, the rank at 6 and the destinations at 7 and 8.
    int index = 1;
    statement.bind(index++, state.vitality);
    statement.bind(index++, state.intelligence);
    statement.bind(index++, state.beauty);
    statement.bind(index++, INITIAL_GIRL);
    statement.bind(index++, state.girl_code);
    if (state.rank != GIRL_RANK::ANY) statement.bind(index++, static_cast<int32_t>(state.rank));
    if (hasInList(state)) {
        for (const std::string& code : state.destinations) statement.bind(index++, code);
    }
}

int64_t GirlsDao::countByParameter(const EvolutionState& state) {
    if (state.rank == GIRL_RANK::SPECIAL && state.destinations.empty()) return 0;
    int64_t count = 0;
    guarded([&](SQLite::Database& db) {
        SQLite::Statement statement(db, generateCountEvolutionTargetSql(state));
        bindEvolutionTarget(statement, state);
        // An ungrouped count(*) yields one row even when no girl matches, so a single step is
        // enough.
        statement.executeStep();
        count = statement.getColumn(0).getInt64();
    });
    return count;
}

std::vector<Girl> GirlsDao::selectByParameter(const EvolutionState& state) {
    std::vector<Girl> girls;
    // Without destinations the query would list every special girl; there is none to reach.
    if (state.rank == GIRL_RANK::SPECIAL && state.destinations.empty()) return girls;
    guarded([&](SQLite::Database& db) {
        SQLite::Statement statement(db, generateSelectEvolutionTargetSql(state));
        bindEvolutionTarget(statement, state);
        while (statement.executeStep()) {
            Girl girl;
            setAllValue(girl, statement);
            girls.push_back(girl);
        }
    });
    return girls;
}
