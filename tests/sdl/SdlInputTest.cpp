// What the window backend turns SDL's events into: touches in design coordinates, the back
// key, background and foreground, and the end of the director.
#include <SDL.h>

#include "SdlEvents.h"
#include "SdlFixture.h"
#include "engine/Application.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/MessageBox.h"
#include "engine/Touch.h"

using namespace engine;

namespace {

// Feeds hand-built SDL events into SDL's queue, lets the backend handle them in a step, and
// compares what came out: touches and keys at engine listeners, background and foreground calls on
// the application, or the end of the director. start() has to run before push() or frame(),
// because it creates the backend both use. Listeners are registered before the events are handled,
// and results are read only after the frame that handles them.
class RecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0;
};

using namespace sdl_events;

// A touch listener that writes what it hears into `seen`: "began", "moved", "ended", "cancelled".
EventListenerTouchOneByOne* touchRecorder(std::vector<std::string>& seen) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&seen](Touch*, Event*) {
        seen.push_back("began");
        return true;
    };
    listener->onTouchMoved = [&seen](Touch*, Event*) { seen.push_back("moved"); };
    listener->onTouchEnded = [&seen](Touch*, Event*) { seen.push_back("ended"); };
    listener->onTouchCancelled = [&seen](Touch*, Event*) { seen.push_back("cancelled"); };
    return listener;
}

}  // namespace

class SdlInputTest : public SdlFixture {
protected:
    // Window events get the id of the backend's real window here. A result of 1 means queued; 0
    // would mean an event filter dropped it. A failed ASSERT leaves only this helper, so the test
    // itself carries on.
    void push(SDL_Event e) {
        if (e.type == SDL_WINDOWEVENT) e.window.windowID = SDL_GetWindowID(backend->getWindow());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // A single step handles everything queued so far, so listeners run inside this call.
    void frame() { backend->step(1.0f / 60); }
};

// Six events go in and three touches are expected, since hovering, the right button and the move
// after the release must leave no trace.
TEST_F(SdlInputTest, TheLeftMouseButtonIsATouchInDesignCoordinates) {
    // 400 x 400 showing 640 x 1136: scale 400/1136, pillars of (400 - 640 * scale) / 2.
    start(Size(400, 400), Size(640, 1136));
    std::vector<std::pair<std::string, Vec2>> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        seen.emplace_back("began", t->getLocation());
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) { seen.emplace_back("moved", t->getLocation()); };
    listener->onTouchEnded = [&](Touch* t, Event*) { seen.emplace_back("ended", t->getLocation()); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    push(mouseMotion(10, 10, 0));                               // hovering: no touch
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5));  // not the touch button
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 122, 83));
    push(mouseMotion(150, 200, SDL_BUTTON_LMASK));
    push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 200, 390));
    push(mouseMotion(210, 380, 0));
    frame();

    const float scale = 400.f / 1136, left = (400 - 640 * scale) / 2;
    // SDL counts y downwards from the top and the design area upwards from the bottom, hence 400 -
    // y. Only x has a pillar to subtract.
    auto design = [&](float x, float y) { return Vec2((x - left) / scale, (400 - y) / scale); };
    // Stops the test on a wrong count, because the loop below indexes three entries.
    ASSERT_EQ(seen.size(), 3u);
    const std::pair<std::string, Vec2> want[] = {
        {"began", design(122, 83)}, {"moved", design(150, 200)}, {"ended", design(200, 390)}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].first);
        EXPECT_EQ(seen[i].first, want[i].first);
        EXPECT_NEAR(seen[i].second.x, want[i].second.x, 0.01);
        EXPECT_NEAR(seen[i].second.y, want[i].second.y, 0.01);
    }
    // Plain numbers check the formula above too: scale is about 0.3521 and left 87.32, so x is
    // (122 - 87.32) / 0.3521 = 98.5 and y is (400 - 83) / 0.3521 = 900.3.
    EXPECT_NEAR(seen[0].second.x, 98.5, 0.1);
    EXPECT_NEAR(seen[0].second.y, 900.3, 0.1);
}

TEST_F(SdlInputTest, EscapeAndBackspaceAreTheBackKey) {
    start(Size(200, 200), Size(200, 200));
    std::vector<std::string> seen;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode k, Event*) {
        seen.push_back(k == EventKeyboard::KeyCode::KEY_BACK ? "back down" : "other down");
    };
    listener->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) {
        seen.push_back(k == EventKeyboard::KeyCode::KEY_BACK ? "back up" : "other up");
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE, true));  // auto-repeat is not a second press
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    push(key(SDL_KEYDOWN, SDLK_a));
    push(key(SDL_KEYUP, SDLK_a));
    push(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    push(key(SDL_KEYUP, SDLK_BACKSPACE));
    frame();
    // The A key must reach the listener as nothing at all; the "other" strings are there to make
    // it visible in this list if it did.
    EXPECT_EQ(seen, (std::vector<std::string>{"back down", "back up", "back down", "back up"}));
}

// The quit dialog opens from the back key, inside the frame's event handling, and waits for
// its answer; clicks on the game's window meanwhile reach SDL's queue and must not reach the
// scene once the box is closed ("キャンセル" would otherwise open whatever was behind it).
TEST_F(SdlInputTest, PointerEventsThatCameWhileAModalWasOpenAreDropped) {
    start(Size(200, 200), Size(200, 200));
    std::vector<std::string> seen;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder(seen), scene);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) {
        seen.push_back("back up");
        backend->runModal([&] {
            seen.push_back("box open");
            push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50));
            push(mouseMotion(60, 60, SDL_BUTTON_LMASK));
            push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 60, 60));
            push(key(SDL_KEYDOWN, SDLK_BACKSPACE));  // not a pointer event: kept
            seen.push_back("box closed");
        });
    };
    keys->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { seen.push_back("key down"); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, scene);

    // A touch held when the box opens is cancelled, and its release during the box is lost.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    frame();
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "key down", "back up", "cancelled", "box open", "box closed",
                                              "key down"}));

    // A click after the box has closed is the player's.
    seen.clear();
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 70, 70));
    push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 70, 70));
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "ended"}));
}

// The engine's message box (a failed capture, a share the bar does not offer) under the same
// filter: the box is answered here in place of SDL's, as there is no display.
TEST_F(SdlInputTest, TheEnginesMessageBoxDropsTheClicksMadeWhileItIsOpen) {
    start(Size(200, 200), Size(200, 200));
    std::vector<std::string> seen;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder(seen), scene);
    ASSERT_FALSE(backend->canShowMessageBox()) << "no display: nobody could answer a box";
    backend->setMessageBoxShower([&](const SDL_MessageBoxData& box, int* button) {
        seen.push_back(std::string(box.title) + ": " + box.message + " [" + box.buttons[0].text + "]");
        push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50));
        push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 50));
        if (button) *button = 0;
        return 0;
    });
    ASSERT_TRUE(backend->canShowMessageBox());
    // The game shows it from a callback inside a frame.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { engine::MessageBox("保存できませんでした", "エラー"); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, scene);
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    frame();
    frame();
    EXPECT_EQ(seen, std::vector<std::string>{"エラー: 保存できませんでした [OK]"});

    backend->setMessageBoxShower(nullptr);
    EXPECT_FALSE(backend->canShowMessageBox());
}

TEST_F(SdlInputTest, MinimiseAndFocusLossAreOneTripToTheBackground) {
    RecordingApp app;
    start(Size(200, 200), Size(200, 200));
    struct Step {
        Uint8 event;
        int background, foreground;
    };
    // Counts are running totals after each event. Losing focus and then minimising is one trip,
    // and so is restoring and then gaining focus; the last two rows show that either kind of event
    // can also pair with the other.
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, 1, 0},  {SDL_WINDOWEVENT_MINIMIZED, 1, 0},
        {SDL_WINDOWEVENT_RESTORED, 1, 1},    {SDL_WINDOWEVENT_FOCUS_GAINED, 1, 1},
        {SDL_WINDOWEVENT_MINIMIZED, 2, 1},   {SDL_WINDOWEVENT_FOCUS_GAINED, 2, 2},
    };
    for (const Step& s : steps) {
        // One event per frame, so that each row's totals can be checked before the next event
        // arrives.
        push(windowEvent(s.event, 0));
        frame();
        EXPECT_EQ(app.background, s.background) << "after window event " << int(s.event);
        EXPECT_EQ(app.foreground, s.foreground) << "after window event " << int(s.event);
    }
}

// The host's simulated trip to another app (a share): once away and back, unless the window is
// away already, when its own return brings the game back.
TEST_F(SdlInputTest, ATripAwayIsOneBackgroundAndForegroundUnlessTheWindowIsAwayAlready) {
    RecordingApp app;
    start(Size(200, 200), Size(200, 200));
    backend->leaveAndReturn();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
    EXPECT_FALSE(backend->isInBackground());

    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0));
    frame();
    backend->leaveAndReturn();
    EXPECT_EQ(app.background, 2);
    EXPECT_EQ(app.foreground, 1) << "back while the window is away";
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 0));
    frame();
    EXPECT_EQ(app.foreground, 2);
}

TEST_F(SdlInputTest, ATouchHeldWhenTheWindowGoesToTheBackgroundIsCancelled) {
    RecordingApp app;
    start(Size(200, 200), Size(200, 200));
    std::vector<std::string> seen;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touchRecorder(seen), 1);
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0));
    push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 50));  // the release was not seen by the game
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(app.background, 1);
}

TEST_F(SdlInputTest, ClosingTheWindowEndsTheDirectorAndTheRunLoop) {
    start(Size(200, 200), Size(200, 200));
    push(windowEvent(SDL_WINDOWEVENT_CLOSE, 0));
    // run() handles the close on its first frame and returns once the director has ended.
    const unsigned long frames = backend->run(5.0);
    EXPECT_TRUE(Director::getInstance()->isEnded());
    EXPECT_LE(frames, 3u);
}
