#pragma once
// The platform and language codes the server is told, the application's version and the
// clipboard (both answered by the host activity).
#include <string>

namespace Qel {

class SystemUtils {
public:
    SystemUtils() = delete;

    // "Android", "iPhone", "iPad", else "other".
    static std::string getPlatform();
    // The device language's two-letter code among those the game knows, else "other".
    static std::string getLanguage();
    // The version the host reports; "" when the host does not offer it.
    static std::string getAppVersionn();
    static void copyToClipboard(const std::string& text);
};

}  // namespace Qel
