// Dictionaries written as XML property lists and read back, checked against Python's plistlib
// as an independent reader and writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "ServicesFixture.h"
#include "engine/FileUtils.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using nlohmann::json;

namespace {

// The same tagged form the Python side prints, so types are compared and not only values.
json tagged(const Value& v) {
    // Each value becomes an object with one key that names its type. The tag is needed because
    // nlohmann's == compares numbers across types: a bare 2 equals 2.0, but {"int": 2} differs
    // from {"real": 2.0}.
    switch (v.getType()) {
        case Value::Type::INTEGER: return {{"int", v.asInt64()}};
        case Value::Type::DOUBLE: return {{"real", v.asDouble()}};
        case Value::Type::BOOLEAN: return {{"bool", v.asBool()}};
        case Value::Type::STRING: return {{"string", v.asString()}};
        case Value::Type::VECTOR: {
            json items = json::array();
            for (const auto& item : v.asValueVector()) items.push_back(tagged(item));
            return {{"array", items}};
        }
        case Value::Type::MAP: {
            json entries = json::object();
            // A json object compares by key, so the order in which either side lists its entries
            // does not matter.
            for (const auto& [key, item] : v.asValueMap()) entries[key] = tagged(item);
            return {{"dict", entries}};
        }
        // NONE has no tag and falls through to null; the Python side never prints that for a
        // value, so a NONE inside a dictionary would show up as a mismatch.
        case Value::Type::NONE: break;
    }
    return nullptr;
}

// Prints the file as tagged JSON. The test for bool must come before the one for int, because in
// Python bool is a subclass of int and True would otherwise be tagged as an int. A type without a
// tag, such as a date, raises an error, so the output is then no longer JSON.
const char* kPlistToTaggedJson = R"(import json, plistlib, sys
def tag(o):
    if isinstance(o, dict): return {"dict": {k: tag(v) for k, v in o.items()}}
    if isinstance(o, list): return {"array": [tag(v) for v in o]}
    if isinstance(o, bool): return {"bool": o}
    if isinstance(o, int): return {"int": o}
    if isinstance(o, float): return {"real": o}
    if isinstance(o, str): return {"string": o}
    raise TypeError(type(o))
with open(sys.argv[1], "rb") as f:
    print(json.dumps(tag(plistlib.load(f))))
)";

// Returns all that the script prints, with stderr merged in, so a Python traceback ends up in the
// text that the callers check. The result is empty if the process could not be started.
std::string runPython(const std::string& scriptPath, const std::string& arg) {
    std::string out;
    FILE* p = popen(("python3 " + scriptPath + " " + arg + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

class PropertyListTest : public services_test::ServicesTest {
protected:
    // What plistlib reads from the file, in tagged form.
    json readWithPlistlib(const std::string& path) {
        const std::string script = dir.file("plist_to_json.py");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Python opens the script.
        std::ofstream(script) << kPlistToTaggedJson;
        const std::string out = runPython(script, path);
        // The last argument turns exceptions off: text that is not JSON gives a discarded value,
        // and the check below then shows what Python said.
        json parsed = json::parse(out, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << "plistlib said: " << out;
        return parsed;
    }
    // Checks the written file twice: with the engine's own reader and with plistlib. The second is
    // needed because a writer and a reader with the same mistake would still agree with each
    // other.
    void expectRoundTrip(const ValueMap& dict) {
        const std::string path = dir.file("dict.plist");
        ASSERT_TRUE(FileUtils::getInstance()->writeToFile(dict, path));
        EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(path), dict);
        EXPECT_EQ(readWithPlistlib(path), tagged(Value(dict)));
    }
};

struct TextCase {
    const char* name;
    const char* text;
};
// How the case shows in test listings and failures.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class PropertyListTextTest : public PropertyListTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(PropertyListTextTest, TextSurvivesAsValueAndAsKey) {
    const std::string text = GetParam().text;
    // The suffix keeps the key from being empty or equal to "value", so the dictionary has two
    // entries for every text.
    expectRoundTrip(ValueMap{{"value", Value(text)}, {text + "|key", Value(1)}});
}

// The texts that XML handling easily changes. A raw "\r\n" or "\r" is turned into "\n" by an XML
// parser, so carriage returns need escaping; "&amp;" already in the text must have its ampersand
// escaped again; blanks must not be trimmed; and "0012" must stay a string with its zeros.
INSTANTIATE_TEST_SUITE_P(
    Texts, PropertyListTextTest,
    ::testing::Values(TextCase{"less_than", "a<b"}, TextCase{"ampersand", "fish & chips &amp; more"},
                      TextCase{"quotes", "say \"hi\" 'there'"}, TextCase{"cdata_end", "]]> and >"},
                      TextCase{"markup", "<string>x</string><dict/>"},
                      TextCase{"japanese", "焼き肉とごはん、「おかわり」！"},
                      TextCase{"line_breaks_and_tabs", "line1\nline2\tend"},
                      TextCase{"padded", "  padded  "}, TextCase{"only_blanks", " \t\n "},
                      TextCase{"carriage_returns", "a\r\nb\rc"},
                      TextCase{"empty", ""}, TextCase{"numeric_text", "0012"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropertyListTest, NestedContainersAndEveryScalarType) {
    ValueMap inner{{"deep", Value(ValueMap{{"x", Value(-7)}, {"name", Value("牛タン <&>")}})},
                   {"empty dict", Value(ValueMap{})}};
    ValueVector list{Value(1), Value("two"), Value(3.5), Value(true), Value(ValueVector{}),
                     Value(ValueMap{{"k", Value("v")}})};
    // The numbers probe type and precision: 1LL << 40 is 1099511627776 and does not fit in 32
    // bits, 2.0 must stay a real although it is whole, and 0.1, -2.5e-8 and 1e300 must come back
    // as exactly the same double.
    ValueMap dict{{"inner", Value(inner)},
                  {"list", Value(list)},
                  {"negative", Value(-42)},
                  {"big", Value(1LL << 40)},
                  {"tenth", Value(0.1)},
                  {"tiny", Value(-2.5e-8)},
                  {"huge", Value(1e300)},
                  {"whole real", Value(2.0)},
                  {"yes", Value(true)},
                  {"no", Value(false)}};
    expectRoundTrip(dict);
}

TEST_F(PropertyListTest, ReadsWhatPlistlibWrites) {
    const std::string script = dir.file("write.py");
    std::ofstream(script) << R"(import plistlib, sys
d = {"name": "牛タン <&> \"q\"", "count": 3, "ratio": 0.25, "on": True, "off": False,
     "list": [1, "two", {"three": 3.0}], "inner": {"deep": {"x": -7}}, "blank": ""}
with open(sys.argv[1], "wb") as f:
    plistlib.dump(d, f)
)";
    const std::string path = dir.file("from_python.plist");
    // Any output would be an error message, as the script itself prints nothing.
    ASSERT_EQ(runPython(script, path), "");
    // The same data as in the script: Python's ints must arrive as integers and 3.0 as a real,
    // three levels deep.
    ValueMap expected{{"name", Value("牛タン <&> \"q\"")},
                      {"count", Value(3)},
                      {"ratio", Value(0.25)},
                      {"on", Value(true)},
                      {"off", Value(false)},
                      {"list", Value(ValueVector{Value(1), Value("two"), Value(ValueMap{{"three", Value(3.0)}})})},
                      {"inner", Value(ValueMap{{"deep", Value(ValueMap{{"x", Value(-7)}})}})},
                      {"blank", Value("")}};
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(path), expected);
}

TEST_F(PropertyListTest, UnreadableFilesGiveAnEmptyDictionary) {
    auto* fu = FileUtils::getInstance();
    ASSERT_TRUE(fu->writeStringToFile("<plist><dict><key>a</key><string>unclosed", dir.file("broken.plist")));
    ASSERT_TRUE(fu->writeStringToFile("<plist><array><integer>1</integer></array></plist>", dir.file("array.plist")));
    // Starts after the two files are written, so only lines logged by the three reads are counted.
    testing_support::LogCapture log;
    EXPECT_TRUE(fu->getValueMapFromFile(dir.file("missing.plist")).empty());
    EXPECT_TRUE(fu->getValueMapFromFile(dir.file("broken.plist")).empty());
    // Well-formed, but its root is an array and not a dictionary: the result is empty and nothing
    // is logged.
    EXPECT_TRUE(fu->getValueMapFromFile(dir.file("array.plist")).empty());
    EXPECT_EQ(log.lines().size(), 1u);  // only the malformed file is worth a line
}

TEST_F(PropertyListTest, FailedWriteReportsFalseAndRewritesReplaceWhole) {
    auto* fu = FileUtils::getInstance();
    const std::string path = dir.file("keep.plist");
    ASSERT_TRUE(fu->writeToFile(ValueMap{{"old", Value(1)}}, path));
    {
        testing_support::LogCapture quiet;
        // The parent directories do not exist, so the write must fail, and the count at the end
        // also shows that they were not created.
        EXPECT_FALSE(fu->writeToFile(ValueMap{{"a", Value(1)}}, dir.file("no/such/dir/x.plist")));
    }
    // A second write to the same path must leave only "new"; had it merged or appended, "old"
    // would still be there or the file would not parse.
    ASSERT_TRUE(fu->writeToFile(ValueMap{{"new", Value(2)}}, path));
    EXPECT_EQ(fu->getValueMapFromFile(path), (ValueMap{{"new", Value(2)}}));
    // Only the target is left behind: the temporary files were renamed or removed.
    size_t files = 0;
    // Counts each entry directly in the directory, folders included, so a created "no" folder
    // would be noticed as well.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

}  // namespace
