#include "SystemUtils.h"

#include <set>

#include "engine/Application.h"

namespace Qel {

std::string SystemUtils::getPlatform() {
    const engine::Application* application = engine::Application::getInstance();
    if (!application) return "other";
    switch (application->getTargetPlatform()) {
        case engine::Platform::OS_ANDROID: return "Android";
        case engine::Platform::OS_IPHONE: return "iPhone";
        case engine::Platform::OS_IPAD: return "iPad";
        default: return "other";
    }
}

std::string SystemUtils::getLanguage() {
    static const std::set<std::string> KNOWN = {"en", "zh", "fr", "it", "de", "es", "nl",
                                                "ru", "ko", "ja", "hu", "pt", "ar"};
    const engine::Application* application = engine::Application::getInstance();
    if (!application) return "other";
    const std::string code = application->getCurrentLanguageCode();
    return KNOWN.count(code) ? code : "other";
}

std::string SystemUtils::getAppVersionn() {
    // The host bridge is not part of the engine yet: the host offers no version.
    return "";
}

}  // namespace Qel
