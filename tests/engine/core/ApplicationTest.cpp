// The application: the current instance, surface attributes, platform and language.
#include "CoreTest.h"

#include "engine/Application.h"

using namespace engine;
using coretest::CoreTest;

namespace {

// Checks how an application object registers itself, passes settings on and reports its platform
// and language. The subclass counts its three life-cycle calls and asks for a 16-bit depth buffer,
// so a test can see that calls made through the current-instance pointer reach the overrides. The
// instance pointer is set only while an application object exists, which is why the first test
// builds one in an inner scope and looks before and after it.
class TestApp : public Application {
public:
    int launched = 0, background = 0, foreground = 0;
    void initGLContextAttrs() override {
        GLContextAttrs attrs;
        attrs.depthBits = 16;
        setGLContextAttrs(attrs);
    }
    // The comma operator counts the launch first, then yields true as the result.
    bool applicationDidFinishLaunching() override { return ++launched, true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
};

using ApplicationTest = CoreTest;

TEST_F(ApplicationTest, CurrentInstanceAndHooks) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        TestApp app;
        Application* current = Application::getInstance();
        ASSERT_EQ(current, &app);
        current->initGLContextAttrs();
        EXPECT_EQ(Application::getGLContextAttrs().depthBits, 16);
        EXPECT_TRUE(current->applicationDidFinishLaunching());
        current->applicationDidEnterBackground();
        current->applicationWillEnterForeground();
        EXPECT_EQ(app.launched + app.background + app.foreground, 3);
        current->setAnimationInterval(1.0 / 30);
        // The interval was set on the application but is read back from the director, which holds
        // it.
        EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
    // The attributes are static and outlive the application, so the defaults are put back for
    // later tests.
    Application::setGLContextAttrs(GLContextAttrs());
}

TEST_F(ApplicationTest, PlatformAndLanguageAreSettable) {
    TestApp app;
    EXPECT_EQ(app.getTargetPlatform(), Platform::OS_ANDROID);
    EXPECT_EQ(app.getCurrentLanguageCode(), "ja");
    app.setTargetPlatform(Platform::OS_IPAD);
    app.setCurrentLanguageCode("en");
    EXPECT_EQ(app.getTargetPlatform(), Platform::OS_IPAD);
    EXPECT_EQ(app.getCurrentLanguageCode(), "en");
}

}  // namespace
