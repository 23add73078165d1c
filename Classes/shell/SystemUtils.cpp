#include "SystemUtils.h"

#include <set>

#include "engine/Application.h"
#include "engine/NativeBridge.h"

namespace Qel {
namespace {

// The host activity whose static methods answer these calls.
const char* const HOST_ACTIVITY = "jp/qel/grillgirl/AppActivity";

}  // namespace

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
    return engine::NativeBridge::callStaticStringMethod(HOST_ACTIVITY, "getAppVersion", "()Ljava/lang/String;");
}

void SystemUtils::copyToClipboard(const std::string& text) {
    engine::NativeBridge::callStaticVoidMethod(HOST_ACTIVITY, "copyToClipboard", "(Ljava/lang/String;)V", text);
}

}  // namespace Qel
