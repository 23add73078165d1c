// The fixed headless text rule.
#include <gtest/gtest.h>

#include "engine/TextMetrics.h"

using engine::FixedTextMetrics;
using engine::Size;

namespace {

// Checks the measured size of a text against a rule that needs no font file. A wide code point
// counts as the font size and an ASCII one as half of it; a line is 1.25 times the font size high,
// rounded up, and a maxWidth of 0 means no wrapping. The width is that of the widest line.
struct MetricsCase {
    const char* name;
    std::string text;
    float fontSize;
    float maxWidth;
    Size expected;
};
// How the case shows in test listings and failures.
void PrintTo(const MetricsCase& c, std::ostream* os) { *os << c.name; }

class FixedTextMetricsTest : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(FixedTextMetricsTest, Measures) {
    const auto& c = GetParam();
    FixedTextMetrics metrics;
    EXPECT_EQ(metrics.measure(c.text, "fonts/any.ttf", c.fontSize, c.maxWidth), c.expected);
}

// In "mixed", five half-width letters of 10 and two wide ones of 20 give 90. In
// "wrap_and_newline", letters of 5 fit three to a line of 15, so there are three lines of 13,
// which is 12.5 rounded up. An empty text has no line at all, while a lone newline makes two.
INSTANTIATE_TEST_SUITE_P(
    Rule, FixedTextMetricsTest,
    ::testing::Values(
        MetricsCase{"empty", "", 24, 0, Size(0, 0)},
        MetricsCase{"ascii_half_width", "abcd", 24, 0, Size(48, 30)},
        MetricsCase{"japanese_full_width", "ごはん", 24, 0, Size(72, 30)},
        MetricsCase{"mixed", "E0001です", 20, 0, Size(90, 25)},
        MetricsCase{"line_height_rounds_up", "a", 13, 0, Size(6.5f, 17)},
        MetricsCase{"newline_breaks", "ab\nごはん", 24, 0, Size(72, 60)},
        MetricsCase{"trailing_newline_adds_a_line", "ab\n", 24, 0, Size(24, 60)},
        MetricsCase{"only_newline", "\n", 24, 0, Size(0, 60)},
        MetricsCase{"wraps_by_code_point", "ごはんごはん", 24, 50, Size(48, 90)},
        MetricsCase{"exact_fit_does_not_wrap", "abcd", 24, 48, Size(48, 30)},
        MetricsCase{"one_wide_point_per_line_at_least", "ごは", 24, 10, Size(24, 60)},
        MetricsCase{"wrap_and_newline", "abcdef\nxy", 10, 15, Size(15, 39)},
        MetricsCase{"invalid_utf8_counts_as_wide", std::string("a\xff", 2), 10, 0, Size(15, 13)},
        MetricsCase{"four_byte_point", "\xF0\x9F\x8D\x96", 10, 0, Size(10, 13)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
