// The quit dialog on the window backend, from the back key to the answer: the box is answered
// by the test in place of SDL's (there is no display here), and clicks on the game's window
// while it is open must never reach the scene behind it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "../sdl/SdlEvents.h"
#include "NativeButtonUtils.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Touch.h"
#include "sdl_host_fixture.h"

namespace {

struct QuitCase {
    const char* name;
    int button;  // what the player chose (-1: the box was closed)
    int result;  // what showing the box gave (non-zero: it could not be shown)
    bool quits;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

using sdl_events::key;
using sdl_events::mouseButton;

class SdlQuitDialogTest : public SdlHostFixture, public ::testing::WithParamInterface<QuitCase> {
protected:
    void SetUp() override {
        SdlHostFixture::SetUp();
        if (HasFatalFailure()) return;
        auto* touches = engine::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            seen.push_back("touch began");
            return true;
        };
        touches->onTouchEnded = [this](engine::Touch*, engine::Event*) { seen.push_back("touch ended"); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touches, 1);
        Qel::NativeButtonUtils::getInstance().addBackKeyEvent(layer);
    }
    void TearDown() override {
        Qel::NativeButtonUtils::getInstance().removeBackKeyEvent();
        SdlHostFixture::TearDown();
    }

    // Answers the box as the case says, after clicks on the game's window (a player clicking
    // beside the box) have reached SDL's queue.
    void answerBoxes() {
        backend->setMessageBoxShower([this](const SDL_MessageBoxData& box, int* button) {
            std::string shown = std::string(box.title) + ": " + box.message + " [";
            for (int i = 0; i < box.numbuttons; ++i) shown += (i ? "|" : "") + std::string(box.buttons[i].text);
            seen.push_back(shown + "]");
            SDL_Event down = mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100),
                      up = mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 100);
            SDL_PushEvent(&down);
            SDL_PushEvent(&up);
            if (button) *button = GetParam().button;
            return GetParam().result;
        });
    }
    void backKey() {
        SDL_Event down = key(SDL_KEYDOWN, SDLK_ESCAPE), up = key(SDL_KEYUP, SDLK_ESCAPE);
        SDL_PushEvent(&down);
        SDL_PushEvent(&up);
        backend->step(FRAME);
    }
    std::vector<std::string> seen;
};

const std::string BOX = "終了: ゲームを終了しますか？ [キャンセル|終了]";

TEST_P(SdlQuitDialogTest, TheBackKeyAsksInABoxWhoseClicksNeverReachTheGame) {
    answerBoxes();
    auto& backKeyState = Qel::NativeButtonUtils::getInstance();
    backKey();
    auto* director = engine::Director::getInstance();
    settle([&] { return director->isEnded() || backKeyState.getState() == Qel::NativeButtonUtils::STATE_ARMED; });
    EXPECT_EQ(seen, std::vector<std::string>{BOX}) << "the clicks made while the box was open reached the game";
    EXPECT_EQ(director->isEnded(), GetParam().quits);
    if (GetParam().quits) return;

    // Declined: the back key asks again.
    backKey();
    settle([&] { return backKeyState.getState() == Qel::NativeButtonUtils::STATE_ARMED; });
    EXPECT_EQ(seen, (std::vector<std::string>{BOX, BOX}));
    EXPECT_FALSE(director->isEnded());
}

INSTANTIATE_TEST_SUITE_P(Answers, SdlQuitDialogTest,
                         ::testing::Values(QuitCase{"Quit", 1, 0, true}, QuitCase{"Cancel", 0, 0, false},
                                           QuitCase{"Closed", -1, 0, false}, QuitCase{"NotShown", 1, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
