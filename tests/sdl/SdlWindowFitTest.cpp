// The window on a screen smaller than it: the largest size of the same shape that fits the
// screen's usable area, in whole pixels.
#include <gtest/gtest.h>

#include "sdl/SdlBackend.h"

namespace {

using engine::Size;
using engine::sdl::SdlBackend;

TEST(SdlWindowFitTest, AWindowTooBigForTheScreenKeepsItsShapeAtTheLargestSizeThatFits) {
    struct Case {
        const char* what;
        Size frame, area, fitted;
    };
    const Case cases[] = {
        {"too tall (a 1280x1024 screen)", Size(640, 1136), Size(1280, 1024), Size(577, 1024)},
        {"too tall, a panel taking 40 px", Size(640, 1136), Size(1920, 1040), Size(586, 1040)},
        {"too wide", Size(1136, 640), Size(1024, 768), Size(1024, 577)},
        {"upright but too wide", Size(640, 1136), Size(500, 1200), Size(500, 888)},
        {"lying but too tall", Size(1136, 640), Size(1200, 500), Size(888, 500)},
        {"too wide and too tall, height the narrower", Size(2000, 3000), Size(1500, 1200), Size(800, 1200)},
        {"too wide and too tall, width the narrower", Size(3000, 2000), Size(1200, 1500), Size(1200, 800)},
        {"fits", Size(640, 1136), Size(1920, 1200), Size(640, 1136)},
        {"fits exactly", Size(640, 1136), Size(640, 1136), Size(640, 1136)},
        {"one pixel too tall", Size(640, 1136), Size(800, 1135), Size(639, 1135)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Size fitted = SdlBackend::fitToArea(c.frame, c.area);
        EXPECT_EQ(fitted.width, c.fitted.width);
        EXPECT_EQ(fitted.height, c.fitted.height);
        EXPECT_LE(fitted.width, c.area.width);
        EXPECT_LE(fitted.height, c.area.height);
        // The shape within the rounding of one pixel.
        EXPECT_NEAR(fitted.width / fitted.height, c.frame.width / c.frame.height, 1.0 / fitted.height);
    }
}

}  // namespace
