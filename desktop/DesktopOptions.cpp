/*
 * Turns the command line into a DesktopOptions, and supplies the usage text and the default data
 * directory. parseOptions walks the arguments once, hands each value to a small strict reader that
 * must accept the whole text, and stops at the first error with a message. The options may then be
 * partly filled, so they count only when it returns true.
 */
#include "DesktopOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace desktop {

namespace {

constexpr int MAX_SIDE = 16384;
constexpr const char* DATA_FOLDER = "grill_girl/";

// The whole text as a finite number.
bool readNumber(const std::string& text, double& out) {
    // strtod would skip leading space, and for an empty text its end would equal the text's end
    // and pass as 0.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    // The end test refuses trailing text such as "3s", errno an overflow such as "1e999", and
    // isfinite the words "inf" and "nan", which strtod accepts.
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
}

bool readSide(const std::string& text, int& out) {
    // Digits only, so no sign or space; at most five of them, so atoi cannot overflow an int.
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) return false;
    out = std::atoi(text.c_str());
    return out >= 1 && out <= MAX_SIDE;
}

bool readSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    // Splits at the first "x": "640x1136" gives "640" and "1136". A second "x" ends up in the
    // height's text and fails its digit test.
    return x != std::string::npos && readSide(text.substr(0, x), width) && readSide(text.substr(x + 1), height);
}

bool readTap(const std::string& text, Tap& tap) {
    const size_t comma = text.find(',');
    const size_t at = text.find('@');
    if (comma == std::string::npos || at == std::string::npos || at < comma) return false;
    double x = 0, y = 0;
    if (!readNumber(text.substr(0, comma), x) || !readNumber(text.substr(comma + 1, at - comma - 1), y) ||
        !readNumber(text.substr(at + 1), tap.time) || tap.time < 0)
        return false;
    tap.x = static_cast<float>(x);
    tap.y = static_cast<float>(y);
    return true;
}

bool readServer(const std::string& text) {
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix = scheme;
        if (text.compare(0, prefix.size(), prefix) == 0)
            return text.size() > prefix.size() + 1 && text[prefix.size()] != '/' && text.back() == '/';
    }
    return false;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, DesktopOptions& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Takes the next argument whatever it looks like, even one starting with "--", and moves i
        // on so that the loop does not read it as an option. The reference `name` stays on the
        // option itself, so later messages still name it.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Returns false so that a caller can set the message and leave in one statement.
        auto bad = [&](const std::string& text, const char* expected) {
            error = name + " " + text + ": expected " + expected;
            return false;
        };
        std::string text;
        // Parsing goes on after this, so a bad option later in the line still fails.
        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == "--video-fails") {
            options.videoFails = true;
        } else if (name == "--check") {
            options.check = true;
        } else if (name == "--data-dir" || name == "--resources" || name == "--screenshot") {
            if (!value(text)) return false;
            // An empty path would look the same as an option not given.
            if (text.empty()) return bad(text, "a path");
            (name == "--data-dir" ? options.dataDir : name == "--resources" ? options.resources : options.screenshot) = text;
        } else if (name == "--server") {
            if (!value(text)) return false;
            if (!readServer(text)) return bad(text, "an http:// or https:// address ending in \"/\"");
            options.server = text;
        } else if (name == "--size") {
            if (!value(text)) return false;
            if (!readSize(text, options.width, options.height)) return bad(text, "WIDTHxHEIGHT in pixels, e.g. 640x1136");
            options.sizeGiven = true;
        } else if (name == "--seconds") {
            if (!value(text)) return false;
            // 0 is refused because in the options it means no limit.
            if (!readNumber(text, options.seconds) || options.seconds <= 0) return bad(text, "a number of seconds above 0");
        } else if (name == "--tap") {
            if (!value(text)) return false;
            Tap tap;
            if (!readTap(text, tap)) return bad(text, "X,Y@SECONDS, e.g. 320,480@3.5");
            options.taps.push_back(tap);
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    // The tap queue in main.cpp stops at the first tap that is not yet due, so a late one given
    // first would hold back the earlier ones. The stable sort keeps taps of equal time in the
    // order given.
    std::stable_sort(options.taps.begin(), options.taps.end(),
                     [](const Tap& a, const Tap& b) { return a.time < b.time; });
    return true;
}

std::string usage(const std::string& program, const std::string& defaultServer) {
    return "usage: " + program + " [options]\n"
           "The game, --headless too, needs a game server running at its address (scripts/play\n"
           "starts one); without one it stops at \"通信に失敗しました\".\n"
           "  --data-dir DIR     the game's writable directory (default: ~/.local/share/" + DATA_FOLDER + ")\n"
           "  --server URL       the game server's base address, ending in \"/\"\n"
           "                     (default: " + defaultServer + ")\n"
           "  --resources DIR    the resource root (default: the build tree's)\n"
           "  --size WxH         the window's size in pixels (default 640x1136, or the largest\n"
           "                     of that shape that fits the screen)\n"
           "  --headless         no window: frames as fast as possible on a virtual clock; a\n"
           "                     screenshot shows what the window would\n"
           "  --seconds N        stop after N seconds of game time\n"
           "  --screenshot FILE  on stopping (after --seconds or a signal), write the last frame as PNG\n"
           "  --tap X,Y@T        a touch at design coordinates (origin bottom left) at game time T;\n"
           "                     repeatable\n"
           "  --video-fails      video advertisements fail instead of playing\n"
           "  --check            check the other options and print the data directory; makes and\n"
           "                     starts nothing (exit 1 when a game is running on it)\n"
           "  --help             this text\n";
}

// Null, empty and relative values fail the first-character test and fall through to the next
// choice. "/data" as the first argument gives "/data/grill_girl/"; without it, "/home/me" as the
// second gives "/home/me/.local/share/grill_girl/".
std::string defaultDataDir(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/') {
        std::string dir = xdgDataHome;
        if (dir.back() != '/') dir += '/';
        return dir + DATA_FOLDER;
    }
    if (home && home[0] == '/') {
        std::string dir = home;
        if (dir.back() != '/') dir += '/';
        return dir + ".local/share/" + DATA_FOLDER;
    }
    return "";
}

}  // namespace desktop
