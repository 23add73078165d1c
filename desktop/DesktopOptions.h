#pragma once
// The desktop game's command line.
#include <string>
#include <vector>

namespace desktop {

// A touch at design coordinates (origin at the bottom left) once `time` seconds of game time
// have passed.
struct Tap {
    float x = 0, y = 0;
    double time = 0;
};

struct DesktopOptions {
    std::string dataDir;    // empty: defaultDataDir()
    std::string server;     // empty: the compiled-in server base
    std::string resources;  // empty: the build tree's resource root
    int width = 640, height = 1136;
    bool sizeGiven = false;  // --size: the window keeps this size even where it does not fit
    bool headless = false;
    double seconds = 0;  // 0: no limit
    std::string screenshot;
    std::vector<Tap> taps;  // in order of time (equal times in the order given)
    bool videoFails = false;
    bool help = false;
    bool check = false;  // check the command line, print the data directory, start nothing
};

// Parses the arguments after the program's name. An option given twice takes its last value
// (--tap adds one each time). False, with a message in `error`, for a bad command line.
bool parseOptions(const std::vector<std::string>& args, DesktopOptions& options, std::string& error);
// The usage text; `defaultServer` is the server address the game uses without --server.
std::string usage(const std::string& program, const std::string& defaultServer);

// $XDG_DATA_HOME/grill_girl/ when that is an absolute path, else $HOME/.local/share/grill_girl/;
// "" when neither is known.
std::string defaultDataDir(const char* xdgDataHome, const char* home);

}  // namespace desktop
