#pragma once
// The form of a uuid that the game server takes at registration: 8-4-4-4-12 hexadecimal
// digits joined by hyphens, either case. The server applies the same rule to what it is
// sent; the two must stay alike, or a saved uuid would be refused at every registration.
#include <cstddef>
#include <string_view>

namespace Qel {

inline bool isStandardUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (hyphen ? c != '-' : !hex) return false;
    }
    return true;
}

}  // namespace Qel
