// Conversions between value types, as property-list readers and user defaults rely on them.
#include <gtest/gtest.h>

#include "engine/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// One value with the result expected from each of its four conversions, so a row fixes the
// behaviour of a type or text completely.
struct ConversionCase {
    const char* name;
    Value value;
    // Wide enough for the 1LL << 40 row, which a 32-bit integer could not hold.
    long long asInt;
    bool asBool;
    double asDouble;
    std::string asString;
};
// How the case shows in test listings and failures.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class ValueConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ValueConversionTest, Converts) {
    const auto& c = GetParam();
    EXPECT_EQ(c.value.asInt64(), c.asInt);
    EXPECT_EQ(c.value.asBool(), c.asBool);
    // Compares exactly, without tolerance. The rows allow it because the expected number is either
    // representable or the same expression as the input.
    EXPECT_EQ(c.value.asDouble(), c.asDouble);
    EXPECT_EQ(c.value.asString(), c.asString);
}

// Reals lose their fraction as integers (2.75 gives 2), but their truth is taken from the real
// itself: 0.1 + 0.2 is 0 as an integer and still true. Strings are parsed, so "3.5" gives 3, true
// and 3.5, and "true" counts as 1; other text gives zeros but keeps its string. A container
// converts to zeros and an empty string. The names become part of the test names, where gtest
// accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueConversionTest,
    ::testing::Values(ConversionCase{"null", Value(), 0, false, 0, ""},
                      ConversionCase{"integer", Value(-12), -12, true, -12, "-12"},
                      ConversionCase{"big_integer", Value(1LL << 40), 1LL << 40, true, 1099511627776.0, "1099511627776"},
                      ConversionCase{"zero", Value(0), 0, false, 0, "0"},
                      ConversionCase{"real", Value(2.75), 2, true, 2.75, "2.75"},
                      ConversionCase{"real_shortest_text", Value(0.1 + 0.2), 0, true, 0.1 + 0.2, "0.30000000000000004"},
                      ConversionCase{"true", Value(true), 1, true, 1, "true"},
                      ConversionCase{"false", Value(false), 0, false, 0, "false"},
                      ConversionCase{"numeric_string", Value("12"), 12, true, 12, "12"},
                      ConversionCase{"real_string", Value("3.5"), 3, true, 3.5, "3.5"},
                      ConversionCase{"true_string", Value("true"), 1, true, 1, "true"},
                      ConversionCase{"false_string", Value("false"), 0, false, 0, "false"},
                      ConversionCase{"text", Value("abc"), 0, false, 0, "abc"},
                      ConversionCase{"empty_string", Value(""), 0, false, 0, ""},
                      ConversionCase{"vector", Value(ValueVector{Value(1)}), 0, false, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueTest, CopiesAreDeepAndEqualityIsByTypeAndContent) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("x")})}});
    Value copy = original;
    // Changes a list nested inside the copied map. A shallow copy would let the third element show
    // up in the original, which must stay at two.
    copy.asValueMap()["list"].asValueVector().push_back(Value(2));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_NE(copy, original);
    Value moved = std::move(copy);
    EXPECT_EQ(moved.asValueMap().at("list").asValueVector().size(), 3u);
    EXPECT_TRUE(copy.isNull());  // NOLINT: a moved-from value is null
    // Equal numbers of different types are unequal, although their conversions agree.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_EQ(Value(), Value::Null);
}

TEST(ValueTest, ContainerAccessOnAnotherTypeGivesAnEmptyContainer) {
    // Being const selects the read-only accessors, which answer with an empty container and cannot
    // change the value.
    const Value text("abc");
    EXPECT_TRUE(text.asValueMap().empty());
    EXPECT_TRUE(text.asValueVector().empty());
    Value v(5);
    // Access through a non-const value turns it into a map first, so the 5 is gone and the new key
    // can be stored.
    v.asValueMap()["k"] = Value(1);
    EXPECT_EQ(v.getType(), Value::Type::MAP);
    EXPECT_EQ(v.asValueMap().at("k"), Value(1));
}

}  // namespace
