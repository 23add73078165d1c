#pragma once
// Pairs the content rows of a "WHERE key IN (...)" query with entities that already hold
// their progress half from the save database, by key rather than by position: a key missing
// from one table, or save rows in another order, must not hand a row another key's content.
// Each mismatch is logged; an entity without a content row keeps its progress columns only.
#include <map>
#include <string>
#include <vector>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "DatabaseUtils.h"

class ContentRowPairing {
public:
    // Runs baseQuery + " WHERE <keyColumn> IN (?,...) order by <keyColumn>" with the keys
    // of the entities bound at 1, 2, ... in vector order; keyOf(entity) gives an entity's
    // key and fill(entity, statement) copies the current row into it (the DAO's
    // setAllValue). Column 0 of the query holds the key. Errors propagate to the caller's
    // handler.
    template <class T, class KeyOf, class Fill>
    static void pairByKey(SQLite::Database& db, const std::string& baseQuery, const std::string& keyColumn,
                          std::vector<T>& entities, KeyOf keyOf, Fill fill, const char* owner) {
        using Key = decltype(keyOf(entities.front()));
        SQLite::Statement statement(db, baseQuery + " WHERE " + keyColumn + " IN (" +
                                            Qel::DatabaseUtils::generatePlaceHolder(entities.size()) +
                                            ") order by " + keyColumn);
        std::multimap<Key, size_t> waiting;
        int index = 1;
        for (size_t i = 0; i < entities.size(); ++i) {
            Key key = keyOf(entities[i]);
            statement.bind(index++, key);
            waiting.emplace(key, i);
        }
        while (statement.executeStep()) {
            const Key key = readKey<Key>(statement);
            auto range = waiting.equal_range(key);
            if (range.first == range.second) {
                logUnexpectedRow(owner, toText(key));
                continue;
            }
            for (auto it = range.first; it != range.second; ++it) fill(entities[it->second], statement);
            waiting.erase(range.first, range.second);
        }
        for (const auto& left : waiting) logMissingRow(owner, toText(left.first));
    }

private:
    template <class Key>
    static Key readKey(SQLite::Statement& statement);

    static std::string toText(const std::string& key) { return key; }
    static std::string toText(int key) { return std::to_string(key); }

    static void logMissingRow(const char* owner, const std::string& key);
    static void logUnexpectedRow(const char* owner, const std::string& key);
};

template <>
inline std::string ContentRowPairing::readKey<std::string>(SQLite::Statement& statement) {
    return statement.getColumn(0).getString();
}

template <>
inline int ContentRowPairing::readKey<int>(SQLite::Statement& statement) {
    return statement.getColumn(0).getInt();
}
