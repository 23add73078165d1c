#pragma once
// Typed values by key, kept across runs in "UserDefault.xml" (a property list) in the
// writable directory. The file is read when the instance is first asked for; temporary files
// that a killed write left beside it are then removed. Setters change the values in memory;
// flush() writes them (through a temporary file renamed in place), and destroyInstance()
// writes unflushed changes before it lets the instance go. An absent key
// reads as 0, false, "" or 0.0, or as the given default. A value stored with another type is
// converted (a string "12" reads as the integer 12).
#include <string>

#include "engine/Value.h"

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Writes pending changes and forgets the instance; the next getInstance() reads the file
    // again (from the writable directory in effect then).
    static void destroyInstance();

    int getIntegerForKey(const char* key, int defaultValue = 0) const;
    bool getBoolForKey(const char* key, bool defaultValue = false) const;
    std::string getStringForKey(const char* key, const std::string& defaultValue = "") const;
    double getDoubleForKey(const char* key, double defaultValue = 0.0) const;

    void setIntegerForKey(const char* key, int value);
    void setBoolForKey(const char* key, bool value);
    void setStringForKey(const char* key, const std::string& value);
    void setDoubleForKey(const char* key, double value);

    bool flush();  // false when the file could not be written
    const std::string& getFilePath() const { return _path; }

private:
    UserDefault();
    const Value* find(const char* key) const;
    void set(const char* key, Value value);
    std::string _path;
    ValueMap _values;
    bool _dirty = false;
};

}  // namespace engine
