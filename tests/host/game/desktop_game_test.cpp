// The desktop game as a program: booted on SDL's offscreen driver (or headless) against the
// real game server on loopback, stopped after some game time, with its screenshot checked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "engine/Png.h"
#include "gameserver/GameServer.h"
#include "gameserver/SqlitePlayerStore.h"

extern char** environ;

namespace {

constexpr int DESIGN_WIDTH = 640, DESIGN_HEIGHT = 1136;

struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    bool read(const std::string& path) { return engine::readPng(path, rgba, width, height); }
    size_t distinctColours() const {
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            colours.insert(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
        return colours.size();
    }
};

struct GameRun {
    int status = -1;  // the exit status, or -1 when it did not exit by itself
    std::string log;
};

class DesktopGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::make_unique<gameserver::SqlitePlayerStore>(serverDir.path() + "players.sqlite");
        gameserver::ServerSettings settings;
        settings.port = 0;
        settings.threads = 4;
        server = std::make_unique<gameserver::GameServer>(*store, settings);
        port = server->start();
        ASSERT_GT(port, 0);
    }
    void TearDown() override { server->stop(); }

    std::vector<std::string> against(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dataDir.path(), "--server",
                                   "http://127.0.0.1:" + std::to_string(port) + "/"});
        return args;
    }

    // Runs the game with the offscreen video and dummy audio drivers (without `videoDriver`
    // no video driver is named, and there is no display; without `dummyAudio` SDL looks for
    // a sound card); its output to a file.
    GameRun run(const std::vector<std::string>& args, bool videoDriver = true, bool dummyAudio = true) {
        const std::string logPath = runDir.path() + "game.log";
        return finish(spawn({DESKTOP_GAME}, args, logPath, videoDriver, dummyAudio), logPath);
    }

    // Starts `program` with `args`, its output to `logPath`; 0 when it cannot start.
    pid_t spawn(const std::vector<std::string>& program, const std::vector<std::string>& args,
                const std::string& logPath, bool videoDriver = true, bool dummyAudio = true) {
        // No display either, so that nothing shows on a desktop that has one.
        auto replaced = [](const std::string& entry) {
            for (const char* name : {"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "DISPLAY=", "WAYLAND_DISPLAY="})
                if (entry.rfind(name, 0) == 0) return true;
            return false;
        };
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (!replaced(*e)) env.push_back(*e);
        if (videoDriver) env.push_back("SDL_VIDEODRIVER=offscreen");
        if (dummyAudio) env.push_back("SDL_AUDIODRIVER=dummy");
        std::vector<std::string> argv = program;
        argv.insert(argv.end(), args.begin(), args.end());
        auto pointers = [](std::vector<std::string>& v) {
            std::vector<char*> p;
            for (auto& s : v) p.push_back(s.data());
            p.push_back(nullptr);
            return p;
        };
        std::vector<char*> argp = pointers(argv), envp = pointers(env);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return 0;
        }
        return pid;
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Waits for the program to end by itself.
    GameRun finish(pid_t pid, const std::string& logPath) {
        GameRun result;
        if (pid == 0) return result;
        // The program's own time plus a generous margin for a loaded machine.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the game did not stop";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
        result.log = readFile(logPath);
        return result;
    }

    // The share of the picture's pixels that match the title picture's at the same place
    // (the title fills the design area).
    static double titleShare(const Picture& shot) {
        Picture title;
        if (!title.read(std::string(GAME_RESOURCE_DIR) + "/img/bg/bg_title.png")) return 0;
        if (title.width != shot.width || title.height != shot.height) return 0;
        size_t same = 0;
        for (size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
            bool close = true;
            for (int c = 0; c < 3; ++c) close = close && std::abs(shot.rgba[i + c] - title.rgba[i + c]) <= 8;
            same += close ? 1 : 0;
        }
        return static_cast<double>(same) / (shot.rgba.size() / 4);
    }

    testing_support::TempDir serverDir, dataDir, runDir;
    std::unique_ptr<gameserver::SqlitePlayerStore> store;
    std::unique_ptr<gameserver::GameServer> server;
    int port = 0;
};

// A headless run draws its screenshot as the window does: both show the title picture.
TEST_F(DesktopGameTest, TheBootScreenShowsTheTitlePicture) {
    struct Case {
        const char* mode;
        std::vector<std::string> args;
    };
    const Case cases[] = {{"window", {}}, {"headless", {"--headless"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string shot = runDir.path() + c.mode + ".png";
        std::vector<std::string> args = against({"--seconds", "1", "--screenshot", shot});
        args.insert(args.end(), c.args.begin(), c.args.end());
        const GameRun game = run(args);
        ASSERT_EQ(game.status, 0) << game.log;
        EXPECT_NE(game.log.find("scene: GameInitializeScene"), std::string::npos) << game.log;
        Picture picture;
        ASSERT_TRUE(picture.read(shot)) << game.log;
        EXPECT_EQ(picture.width, DESIGN_WIDTH);
        EXPECT_EQ(picture.height, DESIGN_HEIGHT);
        EXPECT_GT(picture.distinctColours(), 1u);
        // Covered only by the waiting layer's text and the title's own corner label.
        EXPECT_GT(titleShare(picture), 0.8);
    }
}

TEST_F(DesktopGameTest, FiveSecondsTakeAFirstLaunchPastTheBootToTheStory) {
    const std::string shot = runDir.path() + "five.png";
    const GameRun game = run(against({"--seconds", "5", "--screenshot", shot}));
    ASSERT_EQ(game.status, 0) << game.log;
    const size_t boot = game.log.find("scene: GameInitializeScene");
    const size_t story = game.log.find("scene: ScenarioScene");
    ASSERT_NE(boot, std::string::npos) << game.log;
    ASSERT_NE(story, std::string::npos) << game.log;
    EXPECT_LT(boot, story);
    EXPECT_EQ(store->playerCount(), 1);
    Picture picture;
    ASSERT_TRUE(picture.read(shot)) << game.log;
    EXPECT_EQ(picture.width, DESIGN_WIDTH);
    EXPECT_EQ(picture.height, DESIGN_HEIGHT);
    EXPECT_GT(picture.distinctColours(), 1u);
}

// Text in a headless screenshot is drawn with the Japanese font, not as bars: the failure
// dialog's message band holds the many shades of smoothed glyphs.
TEST_F(DesktopGameTest, AHeadlessScreenshotShowsTheDialogsJapaneseText) {
    const std::string shot = runDir.path() + "dialog.png";
    std::vector<std::string> args = {"--data-dir", dataDir.path(), "--server", "http://127.0.0.1:1/",
                                     "--headless", "--seconds", "2", "--screenshot", shot};
    const GameRun game = run(args);
    ASSERT_EQ(game.status, 0) << game.log;
    Picture picture;
    ASSERT_TRUE(picture.read(shot)) << game.log;
    ASSERT_EQ(picture.width, DESIGN_WIDTH);
    // The band of the message, in the middle of the screen's dialog panel.
    Picture band;
    band.width = 440;
    band.height = 60;
    for (int y = 470; y < 530; ++y) {
        const auto row = picture.rgba.begin() + (static_cast<size_t>(y) * picture.width + 100) * 4;
        band.rgba.insert(band.rgba.end(), row, row + band.width * 4);
    }
    EXPECT_GT(band.distinctColours(), 20u) << "no smoothed text in the dialog";
}

TEST_F(DesktopGameTest, WithoutADisplayTheWindowedGameSaysSoAndFails) {
    const GameRun game = run(against({"--seconds", "1"}), /*videoDriver=*/false);
    EXPECT_EQ(game.status, 1) << game.log;
    EXPECT_EQ(game.log, "game: no display to open a window on; run with --headless\n");
}

// Where there is no sound card the audio library's own complaints stay quiet; the game says
// it in one line.
TEST_F(DesktopGameTest, NoSoundCardIsOneLineOfTheGames) {
    const GameRun game = run(against({"--seconds", "1"}), /*videoDriver=*/true, /*dummyAudio=*/false);
    ASSERT_EQ(game.status, 0) << game.log;
    EXPECT_EQ(game.log.find("ALSA lib"), std::string::npos) << game.log;
    size_t lines = 0;
    for (size_t at = game.log.find("no audio device"); at != std::string::npos;
         at = game.log.find("no audio device", at + 1))
        ++lines;
    EXPECT_LE(lines, 1u) << game.log;
}

TEST_F(DesktopGameTest, ABadCommandLineExitsWithTheUsage) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--size", "0x0"},
                                                 std::vector<std::string>{"--server", "http://127.0.0.1:1"},
                                                 std::vector<std::string>{"--frobnicate"}}) {
        const GameRun game = run(args);
        EXPECT_EQ(game.status, 2) << game.log;
        EXPECT_NE(game.log.find("usage:"), std::string::npos) << game.log;
        EXPECT_NE(game.log.find(args[0]), std::string::npos) << game.log;
    }
}

}  // namespace

namespace {

// One game per data directory: a second start on it is refused in one line while the first
// runs, and allowed again once the first was killed (nothing is left to clean up).
TEST_F(DesktopGameTest, ASecondGameOnADataDirectoryInUseIsRefusedUntilTheFirstEnds) {
    const std::string firstLog = runDir.path() + "first.log";
    const pid_t first = spawn({DESKTOP_GAME}, against({"--seconds", "100"}), firstLog);
    ASSERT_NE(first, 0);
    // It holds the lock before it names its data directory (a real wait for another process).
    bool running = false;
    for (int i = 0; i < 1000 && !running; ++i) {
        running = readFile(firstLog).find("data directory ") != std::string::npos;
        if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(running) << readFile(firstLog);

    std::string shown = dataDir.path();
    shown.pop_back();
    for (const std::vector<std::string>& args : {against({"--seconds", "1"}), against({"--check"})}) {
        const GameRun second = run(args);
        EXPECT_EQ(second.status, 1) << args.back();
        EXPECT_EQ(second.log, "another game is running on " + shown + "\n") << args.back();
    }

    ASSERT_EQ(kill(first, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    const GameRun after = run(against({"--seconds", "1"}));
    EXPECT_EQ(after.status, 0) << after.log;
}

// The options are checked, and the data directory named, before anything is made: a script
// can check them before it starts a server.
TEST_F(DesktopGameTest, CheckingTheOptionsMakesNothing) {
    const std::string home = runDir.path() + "home";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    const GameRun byDefault = run({"--check", "--size", "720x1280"});
    const GameRun bad = run({"--check", "--size", "0x0"});
    const GameRun given = run({"--check", "--data-dir", runDir.path() + "save"});
    setenv("HOME", savedHome.c_str(), 1);
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);

    EXPECT_EQ(byDefault.status, 0) << byDefault.log;
    EXPECT_EQ(byDefault.log, home + "/.local/share/grill_girl/\n");
    EXPECT_EQ(bad.status, 2) << bad.log;
    EXPECT_NE(bad.log.find("usage:"), std::string::npos) << bad.log;
    EXPECT_EQ(given.status, 0) << given.log;
    EXPECT_EQ(given.log, runDir.path() + "save/\n");
    struct stat info {};
    EXPECT_NE(stat(home.c_str(), &info), 0) << "the default data directory was made";
    EXPECT_NE(stat((runDir.path() + "save").c_str(), &info), 0) << "the given data directory was made";
}

// scripts/play answers --help before it builds or starts anything.
TEST_F(DesktopGameTest, ThePlayScriptPrintsItsUsage) {
    const std::string logPath = runDir.path() + "play.log";
    const GameRun help = finish(spawn({"bash", PROJECT_SOURCE_DIR "/scripts/play"}, {"--help"}, logPath), logPath);
    EXPECT_EQ(help.status, 0) << help.log;
    EXPECT_EQ(help.log.rfind("usage: scripts/play", 0), 0u) << help.log;
    const GameRun bad = finish(spawn({"bash", PROJECT_SOURCE_DIR "/scripts/play"}, {"--frobnicate"}, logPath), logPath);
    EXPECT_EQ(bad.status, 2) << bad.log;
    EXPECT_NE(bad.log.find("usage: scripts/play"), std::string::npos) << bad.log;
}

}  // namespace
