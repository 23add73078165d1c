#pragma once
// Random version-4 uuids in the standard lower-case form, for the tests and the benchmark.
#include <random>
#include <string>

namespace servertest {

inline std::string randomUuid(std::mt19937_64& random) {
    static const char digits[] = "0123456789abcdef";
    std::string uuid;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) uuid += '-';
        unsigned nibble = static_cast<unsigned>(random() & 0xF);
        if (i == 12) nibble = 4;                  // version
        if (i == 16) nibble = 8 | (nibble & 3);   // variant
        uuid += digits[nibble];
    }
    return uuid;
}

}  // namespace servertest
