#pragma once
// The stand-ins record what the game asked of them (tests read it back). A game that runs for
// hours must not hold every call it ever made, so a record keeps the most recent entries only:
// always at least RECORD_KEPT of them, trimmed in one step once it holds twice as many.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

constexpr std::size_t RECORD_KEPT = 1024;

template <class T>
void recordRecent(std::vector<T>& record, T entry) {
    if (record.size() >= 2 * RECORD_KEPT)
        record.erase(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(record.size() - RECORD_KEPT));
    record.push_back(std::move(entry));
}

}  // namespace engine
