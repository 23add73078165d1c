#pragma once
// Where registered players live. The server only needs these three operations, so that a
// bigger database can take SQLite's place without touching the request handling.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace gameserver {

struct PlayerRegistration {
    std::string uuid;  // standard lower-case form, already validated
    std::string version;
    std::string os;
    std::string lang;
    std::int64_t registeredAt = 0;  // Unix seconds
};

// Any failure of the storage itself (open, lock, disk, ...).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlayerStore {
public:
    virtual ~PlayerStore() = default;
    // The id of the player with this uuid; the player is stored first when the uuid is new,
    // so a repeated registration answers the id it got the first time. Safe to call from
    // many threads at once. Throws StoreError.
    virtual std::int64_t registerPlayer(const PlayerRegistration& player) = 0;
    // Throws StoreError.
    virtual std::optional<std::int64_t> findPlayer(const std::string& uuid) = 0;
    // Throws StoreError.
    virtual std::int64_t playerCount() = 0;
};

}  // namespace gameserver
