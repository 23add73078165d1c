/*
 * Answers questions about the device from the application object, and passes the version and
 * clipboard requests to the host activity through the native bridge. Platform and language fall
 * back to "other" when there is no application object or its answer is not a known one.
 */
#include "SystemUtils.h"

#include <set>

#include "HostActivity.h"
#include "engine/Application.h"
#include "engine/NativeBridge.h"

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
    // The match is exact and case-sensitive: "ja" comes back as it is, "sv" becomes "other".
    return KNOWN.count(code) ? code : "other";
}

std::string SystemUtils::getAppVersionn() {
    // The signature must agree with the host's method: no arguments, a Java String as the result.
    return engine::NativeBridge::callStaticStringMethod(HostActivity::CLASS_NAME, "getAppVersion", "()Ljava/lang/String;");
}

void SystemUtils::copyToClipboard(const std::string& text) {
    engine::NativeBridge::callStaticVoidMethod(HostActivity::CLASS_NAME, "copyToClipboard", "(Ljava/lang/String;)V", text);
}

}  // namespace Qel
