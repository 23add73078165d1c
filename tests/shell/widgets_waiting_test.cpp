// The waiting overlay: its looks per type, its timings on the virtual clock, and that it
// blocks everything, dialogs included.
#include <string>

#include "AutostretchLabel.h"
#include "SingleButtonDialog.h"
#include "UserWaitingLayer.h"
#include "engine/Button.h"
#include "widgets_fixture.h"

using namespace widgets_test;
using engine::Vec2;

namespace {

using UserWaitingLayerTest = WidgetTest;

// Each layer is checked straight after create(), without a parent or a start(), so these looks
// must be in place by the end of creation. Type 9 stands for a number outside 0 to 4: it still
// gets a label, with no text, over the same half-dark background as types 0 to 2.
TEST_F(UserWaitingLayerTest, LooksByType) {
    struct Case {
        int type;
        bool hasLabel;
        const char* text;
        engine::Color4B textColor;
        Vec2 position;
        engine::Color3B background;
        int opacity;
    };
    const engine::Color4B brown(107, 73, 45, 255);
    const Vec2 centre(320, 480), quarter(320, 240);
    const std::vector<Case> cases = {
        {0, true, "LOADING...", engine::Color4B::WHITE, centre, engine::Color3B::BLACK, 128},
        {1, true, "CONNECTING...", engine::Color4B::WHITE, centre, engine::Color3B::BLACK, 128},
        {2, true, "WAITING...", engine::Color4B::WHITE, centre, engine::Color3B::BLACK, 128},
        {3, false, "", engine::Color4B::WHITE, centre, engine::Color3B::WHITE, 0},
        {4, true, "LOADING...", brown, quarter, engine::Color3B::WHITE, 0},
        {9, true, "", engine::Color4B::WHITE, centre, engine::Color3B::BLACK, 128},
    };
    for (const Case& c : cases) {
        UserWaitingLayer* waiting = UserWaitingLayer::create(c.type);
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(waiting->getWaitingString(), c.text) << c.type;
        EXPECT_EQ(waiting->getColor(), c.background) << c.type;
        EXPECT_EQ(waiting->getOpacity(), c.opacity) << c.type;
        // Well above the 110000 that the dialog gets in the last test, where the overlay has to
        // lie on top.
        EXPECT_EQ(waiting->getLocalZOrder(), 1000000);
        auto* label = findFirst<AutostretchLabel>(waiting);
        ASSERT_EQ(label != nullptr, c.hasLabel) << c.type;
        // Type 3 has no label; the assertion above has already checked that this is expected.
        if (!label) continue;
        EXPECT_EQ(label->getString(), c.text) << c.type;
        EXPECT_EQ(label->getTextColor(), c.textColor) << c.type;
        EXPECT_EQ(label->getPosition(), c.position) << c.type;
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), 50);
    }
}

// Frames of 1/30 s counted from start(): when end() (or abort()) is called and when the layer
// is gone. 30 frames make the 1.0 s minimum.
TEST_F(UserWaitingLayerTest, TimingsOnTheVirtualClock) {
    enum Stop { END, ABORT };
    struct Case {
        const char* name;
        double minimum;
        bool started;
        int stopAtFrame;
        Stop stop;
        int goneAtFrame;
    };
    const std::vector<Case> cases = {
        {"end at 0.2 s waits for the minimum", 1.0, true, 6, END, 30},
        {"end at 1.5 s goes on the next frame", 1.0, true, 45, END, 46},
        {"end right at the start", 1.0, true, 0, END, 30},
        {"abort at 0.2 s goes at once", 1.0, true, 6, ABORT, 6},
        {"abort at 1.5 s goes at once", 1.0, true, 45, ABORT, 45},
        {"no minimum: end goes at once", 0.0, true, 6, END, 6},
        {"no minimum, never started", 0.0, false, 3, END, 3},
        {"minimum but never started: end goes at once", 1.0, false, 3, END, 3},
    };
    for (const Case& c : cases) {
        UserWaitingLayer* waiting = UserWaitingLayer::create(0, c.minimum);
        // Leaving the parent drops the parent's reference, so this one keeps getParent() callable
        // afterwards. The release() below pairs with it.
        waiting->retain();  // watched after it has gone
        layer->addChild(waiting);
        if (c.started) waiting->start();
        int frame = 0;
        int goneAt = -1;
        // Frame 0 runs no clock, so a stop there falls in the same instant as start(). The parent
        // is looked at after the stop, so a layer that goes inside the call counts for that very
        // frame: abort at 6 gives 6, while with the 1.0 s minimum end at 6 gives 30 and end at 45
        // gives 46.
        for (; frame <= 60 && goneAt < 0; ++frame) {
            if (frame > 0) h.frame();
            if (frame == c.stopAtFrame) c.stop == END ? waiting->end() : waiting->abort();
            if (!waiting->getParent()) goneAt = frame;
        }
        EXPECT_EQ(goneAt, c.goneAtFrame) << c.name;
        // A layer still there after frame 60 is taken away, or it would stay over the cases that
        // follow.
        if (goneAt < 0) waiting->abort();
        waiting->release();
        h.frame();
    }
}

TEST_F(UserWaitingLayerTest, BlocksEvenTheDialogsUnderIt) {
    int calls = 0;
    SingleButtonDialog* dialog = SingleButtonDialog::create("retry", 2, [&calls] { ++calls; });
    layer->addChild(dialog, 110000);
    UserWaitingLayer* waiting = UserWaitingLayer::create(3);  // invisible, still blocking
    layer->addChild(waiting);
    auto* button = findFirst<engine::ui::Button>(dialog->getPanel());
    h.tap(button);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(waiting->getParent(), layer);  // taps do not close it
    // The layer was never started, so end() removes it inside the call and the next tap needs no
    // frame in between.
    waiting->end();
    h.tap(button);
    EXPECT_EQ(calls, 1);
}

}  // namespace
