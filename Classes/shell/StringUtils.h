#pragma once
// Number to text, and texts of the content database by key. Inside a text "/" marks a line
// break and "@ph@" a placeholder for a value.
#include <sstream>
#include <string>

namespace Qel {

class StringUtils {
public:
    StringUtils() = delete;

    static const std::string NEW_LINE_STR;  // "/"
    static const std::string PLACE_HOLDER;  // "@ph@"
    static const std::string SPLIT_STR;     // "##"

    template <class T>
    static std::string toString(T value) {
        std::ostringstream stream;
        stream << value;
        return stream.str();
    }

    // Every match of pattern (an ECMAScript regular expression) becomes a newline.
    static std::string replaceByNewline(const std::string& text, const std::string& pattern);
    // Every "@ph@" becomes value (a replacement format: "$" sequences in it are expanded).
    static std::string replacePlaceholder(const std::string& text, const std::string& value);

    // The text with its control characters (and backslashes) written as escapes, so that
    // text from outside keeps to one log line.
    static std::string escapeControls(const std::string& text);

    // The text of the key with its line breaks; empty for a key the database lacks.
    static std::string loadText(const std::string& code);
    static std::string loadText(const std::string& code, const std::string& value);
};

}  // namespace Qel
