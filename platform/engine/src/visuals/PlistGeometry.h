#pragma once
// Reading the brace-wrapped geometry strings of property-list sheets: "{x,y}", "{w,h}" and
// "{{x,y},{w,h}}". Internal to the visuals area.
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {
namespace plist {

// Every number in the string, in order; false when anything but numbers, braces, commas and
// spaces appears.
bool readNumbers(const std::string& text, std::vector<float>& out);
bool readVec2(const std::string& text, Vec2& out);
bool readSize(const std::string& text, Size& out);
bool readRect(const std::string& text, Rect& out);

// The directory part of a path, with its trailing '/', or "" when there is none.
std::string directoryOf(const std::string& path);
// `name` taken relative to the directory of `nextTo`, unless it is absolute.
std::string siblingPath(const std::string& nextTo, const std::string& name);

}  // namespace plist
}  // namespace engine
