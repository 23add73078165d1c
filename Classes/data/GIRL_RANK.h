#pragma once
// The rank an evolution query asks for.
#include <cstdint>

enum class GIRL_RANK : uint8_t {
    ANY = 0,      // a destination of the current girl or a normal girl (any girl without destinations)
    NORMAL = 1,   // normal girls only
    SPECIAL = 2,  // special girls among the current girl's destinations
};
