#pragma once
#include <string>

namespace Qel {

class CryptUtils {
public:
    CryptUtils() = delete;

    // A new random UUID, 36 characters, lower-case hexadecimal in groups of 8-4-4-4-12.
    static std::string generateUuid();
};

}  // namespace Qel
