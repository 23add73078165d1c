// Label fitting, measured by the headless rule: an ASCII code point is half the font size
// wide, a line 1.25 x the font size high.
#include <string>

#include "AutostretchLabel.h"
#include "UiUtils.h"
#include "widgets_fixture.h"

using namespace widgets_test;

namespace {

constexpr float SIZE = 20;  // 10 points per ASCII code point, 25 per line

std::string ofWidth(int points) { return std::string(static_cast<size_t>(points / 10), 'x'); }

std::string ofLines(int lines) {
    std::string text = "x";
    for (int i = 1; i < lines; ++i) text += "\nx";
    return text;
}

using AutostretchLabelTest = WidgetTest;

// A fit lowers the scale from the text that overflows, and never raises it again.
TEST_F(AutostretchLabelTest, WidthFitFollowsOnlyTextsThatOverflow) {
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(ofWidth(50), SIZE);
    label->enableAutostretchToWidth(100);
    EXPECT_FLOAT_EQ(label->getScaleX(), 1);  // fits on creation
    struct Step {
        int textWidth;
        float scale;
    };
    for (const Step& s : {Step{250, 0.4f}, Step{80, 0.4f}, Step{200, 0.5f}, Step{100, 0.5f}, Step{400, 0.25f}}) {
        label->setString(ofWidth(s.textWidth));
        EXPECT_FLOAT_EQ(label->getContentSize().width, static_cast<float>(s.textWidth));
        EXPECT_FLOAT_EQ(label->getScaleX(), s.scale) << "text of " << s.textWidth;
        EXPECT_FLOAT_EQ(label->getScaleY(), 1);
    }
}

TEST_F(AutostretchLabelTest, BothFitsScaleTheirAxesIndependently) {
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel("", SIZE);
    label->enableAutostretch(100, 50);
    label->setString(ofWidth(400) + "\n" + ofLines(3));  // 400 wide, 4 lines = 100 high
    EXPECT_FLOAT_EQ(label->getScaleX(), 0.25f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 0.5f);

    AutostretchLabel* tallOnly = Qel::UiUtils::createStandardLabel("", SIZE);
    tallOnly->enableAutostretch(100, 50);
    tallOnly->setString(ofLines(4));
    EXPECT_FLOAT_EQ(tallOnly->getScaleX(), 1);
    EXPECT_FLOAT_EQ(tallOnly->getScaleY(), 0.5f);
}

TEST_F(AutostretchLabelTest, EnablingAFitShrinksAnOverflowingTextAtOnce) {
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(ofWidth(300), SIZE);
    EXPECT_FLOAT_EQ(label->getScaleX(), 1);
    label->enableAutostretchToWidth(150);
    EXPECT_FLOAT_EQ(label->getScaleX(), 0.5f);

    AutostretchLabel* tall = Qel::UiUtils::createStandardLabel(ofLines(8), SIZE);  // 200 high
    tall->enableAutostretchToHeight(50);
    EXPECT_FLOAT_EQ(tall->getScaleY(), 0.25f);
    EXPECT_FLOAT_EQ(tall->getScaleX(), 1);
}

TEST_F(AutostretchLabelTest, WithoutAFitTheOwnersScaleStays) {
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel("", SIZE);
    label->setScale(2);
    label->setString(ofWidth(1000));
    EXPECT_FLOAT_EQ(label->getScaleX(), 2);
    EXPECT_FLOAT_EQ(label->getScaleY(), 2);
}

// Japanese code points are a whole font size wide each.
TEST_F(AutostretchLabelTest, JapaneseTextIsMeasuredByCodePoint) {
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel("ゲーム画面", SIZE);  // 5 x 20
    label->enableAutostretchToWidth(50);
    EXPECT_FLOAT_EQ(label->getScaleX(), 0.5f);
}

}  // namespace
