/*
 * Keeps key-value settings in memory and mirrors them to one XML file in the writable directory.
 * The lazily made singleton loads that file once; getters then read the map, and setters change it
 * and mark it dirty. Nothing reaches the disk until flush() runs, either called directly or from
 * destroyInstance() when changes are pending.
 */
#include "engine/UserDefault.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Returns a reference to the one static pointer, so getInstance() can fill it and
// destroyInstance() can reset it to null; a later getInstance() then loads the file afresh.
UserDefault*& instanceSlot() {
    static UserDefault* instance = nullptr;
    return instance;
}

// "<pid>_<n>", the tail of a file write's temporary name.
bool isTemporaryTail(const std::string& tail) {
    // For "412_3" the mark is 3 and the rest are digits, so it passes. "_3" and "412_" lack a
    // number on one side, and "4_1_2" fails at its second underscore.
    const size_t mark = tail.find('_');
    if (mark == 0 || mark == std::string::npos || mark + 1 == tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        if (i != mark && !std::isdigit(static_cast<unsigned char>(tail[i]))) return false;
    }
    return true;
}

// A kill in the middle of a flush leaves its temporary file ("<file>.tmp<pid>_<n>") beside
// the file, which itself is whole (the old values or the new): the leftovers go.
void removeLeftoverTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string prefix = file.filename().string() + ".tmp";
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // A name shorter than the prefix already compares unequal, so substr() is reached only
        // with a start inside the name or at its end.
        if (name.compare(0, prefix.size(), prefix) != 0 || !isTemporaryTail(name.substr(prefix.size()))) continue;
        std::error_code removal;
        if (fs::remove(it->path(), removal)) log("UserDefault: removed %s, left by an interrupted write", name.c_str());
    }
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = new UserDefault();
    return slot;
}

void UserDefault::destroyInstance() {
    auto& slot = instanceSlot();
    if (!slot) return;
    if (slot->_dirty) slot->flush();
    delete slot;
    slot = nullptr;
}

UserDefault::UserDefault() : _path(FileUtils::getInstance()->getWritablePath() + "UserDefault.xml") {
    removeLeftoverTemporaries(_path);
    _values = FileUtils::getInstance()->getValueMapFromFile(_path);
}

// The pointer refers into _values, so it is for immediate use by the getters. A null key maps to
// the same entry here as in set().
const Value* UserDefault::find(const char* key) const {
    auto it = _values.find(key ? key : "");
    return it == _values.end() ? nullptr : &it->second;
}

void UserDefault::set(const char* key, Value value) {
    _values[key ? key : ""] = std::move(value);
    _dirty = true;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) const {
    const Value* v = find(key);
    return v ? v->asInt() : defaultValue;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) const {
    const Value* v = find(key);
    return v ? v->asBool() : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) const {
    const Value* v = find(key);
    return v ? v->asString() : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) const {
    const Value* v = find(key);
    return v ? v->asDouble() : defaultValue;
}

void UserDefault::setIntegerForKey(const char* key, int value) { set(key, Value(value)); }
void UserDefault::setBoolForKey(const char* key, bool value) { set(key, Value(value)); }
void UserDefault::setStringForKey(const char* key, const std::string& value) { set(key, Value(value)); }
void UserDefault::setDoubleForKey(const char* key, double value) { set(key, Value(value)); }

// A failed write leaves _dirty set, so destroyInstance() still tries once more.
bool UserDefault::flush() {
    if (!FileUtils::getInstance()->writeToFile(_values, _path)) return false;
    _dirty = false;
    return true;
}

}  // namespace engine
