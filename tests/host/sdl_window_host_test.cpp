// The desktop host over the window backend, as the desktop game has it: a share goes to the
// background and back through the window, which knows whether it is away already, and every
// box the game shows stands over the game's window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "../sdl/SdlEvents.h"
#include "SocialUtils.h"
#include "VideoAdsDialog.h"
#include "engine/Application.h"
#include "engine/MessageBox.h"
#include "engine/NativeBridge.h"
#include "sdl_host_fixture.h"

namespace {

// Each trip through the application's hooks, and whether the social app's report had reached
// the game by then.
class TripApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { note("background"); }
    void applicationWillEnterForeground() override { note("foreground"); }
    std::vector<std::string> seen;

private:
    void note(const std::string& hook) {
        seen.push_back(hook + (Qel::SocialUtils::canGivingIncentivePermit() ? "" : " before the report"));
    }
};

using SdlWindowHostTest = SdlHostFixture;

TEST_F(SdlWindowHostTest, AShareGoesToTheBackgroundAndBackThroughTheWindow) {
    struct Case {
        const char* what;
        bool windowAway;                   // the player had left the window before the report
        std::vector<std::string> onTrip;   // the hooks the share's trip calls
        std::vector<std::string> onReturn;  // and the window's own return
    };
    const Case cases[] = {
        {"window in front", false, {"background", "foreground"}, {}},
        {"window away already", true, {}, {"foreground"}},
    };
    TripApp app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.windowAway) backend->handleEvent(sdl_events::windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0));
        app.seen.clear();
        Qel::SocialUtils::saveIncentiveType(Qel::INCENTIVE_TYPE_RICE);
        Qel::SocialUtils::postTwitter("m", writable.path() + "share.png");
        settle([&] { return desktopHost->idle() && Qel::SocialUtils::canGivingIncentivePermit(); });
        EXPECT_EQ(app.seen, c.onTrip);
        EXPECT_EQ(backend->isInBackground(), c.windowAway);

        app.seen.clear();
        backend->handleEvent(sdl_events::windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 0));
        EXPECT_EQ(app.seen, c.onReturn);
        EXPECT_FALSE(backend->isInBackground());
        Qel::SocialUtils::initSnsIncentiveUserDefault();
    }
}

// A box with the game's window for parent opens over it, not beside it.
TEST_F(SdlWindowHostTest, EveryBoxTheGameShowsHasItsWindowForParent) {
    struct Case {
        const char* what;
        std::function<void()> show;
        std::string message;
    };
    const Case cases[] = {
        {"quit question",
         [] {
             engine::NativeBridge::callStaticVoidMethod(host::DesktopHost::ACTIVITY_CLASS, "addQuitDialog", "()V");
         },
         "ゲームを終了しますか？"},
        {"video error", [] { engine::MessageBox(VideoAdsDialog::ERROR_MESSAGE, ""); }, VideoAdsDialog::ERROR_MESSAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SDL_Window*> parents;
        backend->setMessageBoxShower([&](const SDL_MessageBoxData& box, int* button) {
            EXPECT_EQ(box.message, c.message);
            parents.push_back(box.window);
            if (button) *button = -1;  // closed
            return 0;
        });
        c.show();
        EXPECT_EQ(parents, std::vector<SDL_Window*>{backend->getWindow()});
        settle([&] { return desktopHost->idle(); });
    }
}

}  // namespace
