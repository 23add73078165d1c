/*
 * Keeps user settings as key and value pairs in memory, loaded from an XML file in the writable
 * path when the instance is first asked for. Setters change just the memory and set _dirty; the
 * file is written by flush(), or by destroyInstance() if changes are pending.
 */
#include "engine/UserDefault.h"

#include "engine/FileUtils.h"

namespace engine {

namespace {
UserDefault*& instanceSlot() {
    static UserDefault* instance = nullptr;
    return instance;
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = new UserDefault();
    return slot;
}

// Pointers from getInstance() are dead afterwards; the next getInstance() reads the file again.
void UserDefault::destroyInstance() {
    auto& slot = instanceSlot();
    if (!slot) return;
    if (slot->_dirty) slot->flush();
    delete slot;
    slot = nullptr;
}

UserDefault::UserDefault() : _path(FileUtils::getInstance()->getWritablePath() + "UserDefault.xml") {
    _values = FileUtils::getInstance()->getValueMapFromFile(_path);
}

// A null key is treated as the empty key, here and in set().
const Value* UserDefault::find(const char* key) const {
    auto it = _values.find(key ? key : "");
    return it == _values.end() ? nullptr : &it->second;
}

void UserDefault::set(const char* key, Value value) {
    _values[key ? key : ""] = std::move(value);
    _dirty = true;
}

// The default serves a missing key alone. A stored value of another type is converted, so the text
// "abc" gives 0, not the default.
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

bool UserDefault::flush() {
    // On failure _dirty stays set, so destroyInstance() tries once more.
    if (!FileUtils::getInstance()->writeToFile(_values, _path)) return false;
    _dirty = false;
    return true;
}

}  // namespace engine
