// The desktop game's command line: what each option sets, and the lines it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DesktopOptions.h"

namespace {

using desktop::DesktopOptions;

// Calls the option parser and the data-directory function directly, with no game process started.
// Three tables drive the tests: accepted lines with a check on the filled options, refused lines
// whose error text is searched, and pairs of environment values with the directory they lead to.
// Each command line is parsed into a fresh DesktopOptions, so no row depends on what an earlier
// one set.
TEST(DesktopOptionsTest, EachOptionSetsItsValue) {
    struct Case {
        // Arguments only, without the program's name in front.
        std::vector<std::string> args;
        std::function<void(const DesktopOptions&)> check;
    };
    const Case cases[] = {
        {{}, [](const DesktopOptions& o) {
             EXPECT_EQ(o.width, 640);
             EXPECT_EQ(o.height, 1136);
             EXPECT_FALSE(o.sizeGiven) << "the window may fit itself to the screen";
             EXPECT_FALSE(o.headless);
             EXPECT_EQ(o.seconds, 0);
             EXPECT_TRUE(o.dataDir.empty() && o.server.empty() && o.screenshot.empty() && o.taps.empty());
         }},
        {{"--data-dir", "/tmp/d", "--resources", "res"}, [](const DesktopOptions& o) {
             EXPECT_EQ(o.dataDir, "/tmp/d");
             EXPECT_EQ(o.resources, "res");
         }},
        {{"--server", "http://127.0.0.1:9000/"}, [](const DesktopOptions& o) { EXPECT_EQ(o.server, "http://127.0.0.1:9000/"); }},
        {{"--server", "https://example.invalid/game/"},
         [](const DesktopOptions& o) { EXPECT_EQ(o.server, "https://example.invalid/game/"); }},
        {{"--size", "720x1280"}, [](const DesktopOptions& o) {
             EXPECT_EQ(o.width, 720);
             EXPECT_EQ(o.height, 1280);
             // Tells a size that was asked for from the default, which width and height alone
             // cannot do when both are 640x1136.
             EXPECT_TRUE(o.sizeGiven);
         }},
        {{"--size", "640x1136"}, [](const DesktopOptions& o) { EXPECT_TRUE(o.sizeGiven) << "the default size, asked for"; }},
        {{"--headless", "--seconds", "2.5", "--screenshot", "a.png", "--video-fails"}, [](const DesktopOptions& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_DOUBLE_EQ(o.seconds, 2.5);
             EXPECT_EQ(o.screenshot, "a.png");
             EXPECT_TRUE(o.videoFails);
         }},
        {{"--tap", "320,480@3", "--tap", "-1.5,2e2@0.25", "--tap", "1,2@3"}, [](const DesktopOptions& o) {
             // The assertion leaves only this lambda when it fails, which keeps the indexing below
             // within the vector.
             ASSERT_EQ(o.taps.size(), 3u);  // in order of time, equal times as given
             // Given second but due at 0.25, this tap moves ahead of the one at 3. Its text also
             // shows that a negative coordinate and an exponent are accepted: 2e2 reads as 200.
             EXPECT_FLOAT_EQ(o.taps[0].x, -1.5f);
             EXPECT_FLOAT_EQ(o.taps[0].y, 200.0f);
             EXPECT_DOUBLE_EQ(o.taps[0].time, 0.25);
             // Both remaining taps are due at 3, so x = 320 must stay ahead of x = 1; an unstable
             // sort could swap them.
             EXPECT_FLOAT_EQ(o.taps[1].x, 320.0f);
             EXPECT_FLOAT_EQ(o.taps[2].x, 1.0f);
         }},
        {{"--size", "100x100", "--size", "200x300"}, [](const DesktopOptions& o) { EXPECT_EQ(o.height, 300); }},
        {{"--help"}, [](const DesktopOptions& o) { EXPECT_TRUE(o.help); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        DesktopOptions options;
        std::string error;
        // A refused line ends the test here, so a check never runs on options from a failed parse.
        ASSERT_TRUE(desktop::parseOptions(c.args, options, error)) << error;
        c.check(options);
    }
}

TEST(DesktopOptionsTest, ABadLineIsRefusedNamingTheOption) {
    // The option at fault must come first in each row, because the loop looks for line[0] in the
    // error.
    const std::vector<std::vector<std::string>> lines = {
        {"--bogus"},
        {"--size"},
        {"--size", "640"},
        {"--size", "0x100"},
        {"--size", "640x-1"},
        {"--size", "640x1136x2"},
        {"--size", "99999x100"},
        {"--seconds", "0"},
        {"--seconds", "-3"},
        {"--seconds", "5s"},
        {"--seconds", "nan"},
        {"--seconds", "inf"},
        {"--tap", "1,2"},
        {"--tap", "1@2,3"},
        {"--tap", "x,2@3"},
        {"--tap", "1,2@-1"},
        {"--server", "http://127.0.0.1:9000"},
        {"--server", "127.0.0.1:9000/"},
        {"--server", "http:///"},
        {"--server", "ftp://host/"},
        {"--data-dir", ""},
        {"--screenshot"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(::testing::PrintToString(line));
        DesktopOptions options;
        std::string error;
        // Not fatal, so the rows after a failing one are still tried.
        EXPECT_FALSE(desktop::parseOptions(line, options, error));
        EXPECT_NE(error.find(line[0]), std::string::npos) << error;
    }
}

TEST(DesktopOptionsTest, TheDataDirectoryFollowsTheUsersDataHome) {
    struct Case {
        // A pointer, so that null can stand for a variable that is not set.
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/u", "/x/data/grill_girl/"},
        {"/x/data/", "/home/u", "/x/data/grill_girl/"},
        {"relative", "/home/u", "/home/u/.local/share/grill_girl/"},
        {"", "/home/u", "/home/u/.local/share/grill_girl/"},
        {nullptr, "/home/u", "/home/u/.local/share/grill_girl/"},
        {nullptr, nullptr, ""},
    };
    // A relative data home is passed over for the home directory, and a trailing slash is not
    // doubled: /x/data and /x/data/ give the same path.
    for (const auto& c : cases) EXPECT_EQ(desktop::defaultDataDir(c.xdg, c.home), c.expected);
}

}  // namespace
