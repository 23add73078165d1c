/*
 * Parses geometry strings into numbers and splits paths for the property-list loaders. The typed
 * readers share readNumbers and check its count, writing their output only on success.
 */
#include "PlistGeometry.h"

#include <cstdlib>

namespace engine {
namespace plist {

// Braces and commas are merely skipped, so nesting is not checked: "{{1,2},{3,4}}" and "1 2 3 4"
// both give four numbers. Empty text succeeds with no numbers, and a failure leaves those already
// read in out.
bool readNumbers(const std::string& text, std::vector<float>& out) {
    out.clear();
    const char* p = text.c_str();
    while (*p) {
        char c = *p;
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // No progress means the text here is not a number.
        if (end == p) return false;
        out.push_back(v);
        p = end;
    }
    return true;
}

bool readVec2(const std::string& text, Vec2& out) {
    std::vector<float> n;
    if (!readNumbers(text, n) || n.size() != 2) return false;
    out = Vec2(n[0], n[1]);
    return true;
}

bool readSize(const std::string& text, Size& out) {
    std::vector<float> n;
    if (!readNumbers(text, n) || n.size() != 2) return false;
    out = Size(n[0], n[1]);
    return true;
}

bool readRect(const std::string& text, Rect& out) {
    std::vector<float> n;
    if (!readNumbers(text, n) || n.size() != 4) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string siblingPath(const std::string& nextTo, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return directoryOf(nextTo) + name;
}

}  // namespace plist
}  // namespace engine
