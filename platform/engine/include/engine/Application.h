#pragma once
// The application the game derives from: launch, background and foreground hooks, the drawing
// surface's attributes, the target platform and the device language (settable for tests).
#include <string>

namespace engine {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

enum class Platform { OS_WINDOWS, OS_LINUX, OS_MAC, OS_ANDROID, OS_IPHONE, OS_IPAD };

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();  // the most recently constructed one

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    Platform getTargetPlatform() const { return _platform; }
    void setTargetPlatform(Platform p) { _platform = p; }
    std::string getCurrentLanguageCode() const { return _language; }  // two letters, e.g. "ja"
    void setCurrentLanguageCode(const std::string& code) { _language = code; }
    void setAnimationInterval(double seconds);

private:
    Platform _platform = Platform::OS_ANDROID;
    std::string _language = "ja";
};

}  // namespace engine
