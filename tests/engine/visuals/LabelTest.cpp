/*
 * Checks that a Label reports the right size, colour and font settings as soon as it is created or
 * changed, and that drawing passes the same values to the renderer. Fixed text metrics make the
 * expected sizes easy to work out by hand. A table covers new labels of both font kinds, and a
 * list of steps covers later changes. One test installs its own metrics in the shared Services
 * object and must take them out again.
 */
#include "VisualsTest.h"

#include "engine/Label.h"
#include "engine/Services.h"

namespace visuals_test {

using LabelTest = VisualsTest;

struct SizeCase {
    const char* text;
    float fontSize;
    // A 0 leaves that direction to the text; any other value fixes the size there, and a fixed
    // width also wraps the lines.
    Size dimensions;
    Size expected;
};
// How the case shows in test listings and failures.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << '"' << c.text << "\" at " << c.fontSize << " in " << c.dimensions.width << "x" << c.dimensions.height; }

class LabelSizes : public VisualsTest, public ::testing::WithParamInterface<SizeCase> {};

// The headless rule: ASCII 0.5 x size wide, anything else 1.0 x size, lines 1.25 x size.
TEST_P(LabelSizes, ContentSizeFollowsTheFixedMetricsAndTheBox) {
    const SizeCase& c = GetParam();
    // Both kinds of label must give the same size, so the kind of font plays no part in the
    // measuring.
    Label* system = Label::createWithSystemFont(c.text, "", c.fontSize, c.dimensions);
    Label* ttf = Label::createWithTTF(c.text, "fonts/font.ttf", c.fontSize, c.dimensions);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(ttf, nullptr);
    EXPECT_EQ(system->getContentSize(), c.expected);
    EXPECT_EQ(ttf->getContentSize(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LabelSizes,
    ::testing::Values(SizeCase{"abc", 20, Size::ZERO, Size(30, 25)},
                      SizeCase{"肉を焼く", 20, Size::ZERO, Size(80, 25)},
                      SizeCase{"ab\nあ", 20, Size::ZERO, Size(20, 50)},
                      SizeCase{"あいうえおかきく", 20, Size(100, 0), Size(100, 50)},
                      SizeCase{"あいうえおかきく", 20, Size(100, 80), Size(100, 80)},
                      SizeCase{"abc", 20, Size(0, 60), Size(30, 60)},
                      SizeCase{"", 20, Size::ZERO, Size::ZERO}));

TEST_F(LabelTest, ContentSizeIsRightRightAfterEachChange) {
    Label* label = Label::createWithSystemFont("a", "", 20);
    // The steps build on one another, so their order matters. At size 40 the lines are 120 and 40
    // wide; a width of 80 splits the first one after two characters, which makes three lines of 50
    // and a height of 150. Dimensions of 0 remove the limit again.
    struct Step {
        std::function<void()> change;
        Size expected;
    } steps[] = {
        {[&] { label->setString("あいう"); }, Size(60, 25)},
        {[&] { label->setString("あいう\nえ"); }, Size(60, 50)},
        {[&] { label->setSystemFontSize(40); }, Size(120, 100)},
        {[&] { label->setWidth(80); }, Size(80, 150)},
        {[&] { label->setDimensions(0, 0); }, Size(120, 100)},
        {[&] { label->setString(""); }, Size::ZERO},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].change();
        EXPECT_EQ(label->getContentSize(), steps[i].expected) << "step " << i;
    }
}

TEST_F(LabelTest, InstalledMetricsMeasureWithTheLabelsFontAndWidth) {
    // Notes the arguments of each call and answers with a size that the fixed metrics would not
    // give for this label.
    struct Recording : TextMetrics {
        Size measure(const std::string& text, const std::string& font, float size, float maxWidth) override {
            seen.push_back(text + "|" + font + "|" + std::to_string(int(size)) + "|" + std::to_string(int(maxWidth)));
            return Size(7, 9);
        }
        std::vector<std::string> seen;
    } metrics;
    Services::get().textMetrics = &metrics;
    Label* label = Label::createWithTTF("x", "fonts/a.ttf", 30, Size(200, 0));
    // Taken out before the first assertion: a failing ASSERT returns at once and would leave
    // Services pointing at a local object that is gone.
    Services::get().textMetrics = nullptr;
    ASSERT_FALSE(metrics.seen.empty());
    EXPECT_EQ(metrics.seen.back(), "x|fonts/a.ttf|30|200");
    // The width comes from the label's box and the height from the installed metrics. These are no
    // longer set at this point, so the size was kept from the earlier measuring.
    EXPECT_EQ(label->getContentSize(), Size(200, 9));
}

TEST_F(LabelTest, ShownColourIsTextColourTimesNodeColourAndOpacity) {
    Layer* layer = runLayer();
    Label* label = Label::createWithSystemFont("色", "", 24);
    label->setTextColor(Color4B(200, 100, 50, 255));
    label->setColor(Color3B(255, 128, 0));
    label->setOpacity(128);
    label->enableOutline(Color4B(0, 0, 255, 255), 2);
    layer->addChild(label);
    // Channels are multiplied as fractions of 255: green is 100 x 128 / 255, about 50, and blue
    // becomes 0. The alpha is the node's opacity.
    EXPECT_EQ(label->getShownColor(), Color4B(200, 50, 0, 128));
    EXPECT_EQ(label->getContentSize(), Size(24, 30)) << "the outline leaves the size alone";

    draw();
    ASSERT_EQ(renderer.texts.size(), 1u);
    const auto& t = renderer.texts[0];
    EXPECT_EQ(t.text, "色");
    // The style's alpha stays 255 because opacity travels separately; having it in both would fade
    // the text twice.
    EXPECT_EQ(t.style.color, Color4B(200, 50, 0, 255));
    EXPECT_EQ(t.opacity, 128);
    EXPECT_EQ(t.style.outlineSize, 2);
    EXPECT_EQ(t.style.outlineColor, Color4B(0, 0, 255, 255));
    EXPECT_EQ(t.box, Size(24, 30));
}

TEST_F(LabelTest, OneFontSizeForSystemAndTtfLabels) {
    Label* ttf = Label::createWithTTF("ab", "fonts/a.ttf", 30, Size::ZERO, TextHAlignment::CENTER);
    EXPECT_FALSE(ttf->isSystemFont());
    EXPECT_EQ(ttf->getTTFConfig().fontFilePath, "fonts/a.ttf");
    EXPECT_EQ(ttf->getSystemFontSize(), 30);
    EXPECT_EQ(ttf->getHorizontalAlignment(), TextHAlignment::CENTER);
    // Works on a copy, so the label changes only when the config is set again.
    TTFConfig smaller = ttf->getTTFConfig();
    smaller.fontSize = 20;
    ttf->setTTFConfig(smaller);
    EXPECT_EQ(ttf->getSystemFontSize(), 20);
    EXPECT_EQ(ttf->getContentSize(), Size(20, 25));

    Label* system = Label::createWithSystemFont("ab", "Arial", 30, Size::ZERO, TextHAlignment::RIGHT,
                                                TextVAlignment::BOTTOM);
    EXPECT_TRUE(system->isSystemFont());
    system->setSystemFontSize(20);
    // A system label reports its size through the TTF config too, so either getter can be used for
    // both kinds.
    EXPECT_EQ(system->getTTFConfig().fontSize, 20);
    EXPECT_EQ(system->getTextStyle().fontName, "Arial");
    EXPECT_EQ(system->getTextStyle().hAlignment, static_cast<int>(TextHAlignment::RIGHT));
    EXPECT_EQ(system->getTextStyle().vAlignment, static_cast<int>(TextVAlignment::BOTTOM));
}

}  // namespace visuals_test
