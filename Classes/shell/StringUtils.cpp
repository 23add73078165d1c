/*
 * Prepares database texts for display and outside texts for the log. loadText() turns the line
 * marks into newlines first, and the overload with a value fills the placeholder afterwards, so a
 * "/" inside the value stays a slash.
 */
#include "StringUtils.h"

#include <regex>

#include "Text.h"

namespace Qel {

const std::string StringUtils::NEW_LINE_STR = "/";
const std::string StringUtils::PLACE_HOLDER = "@ph@";
const std::string StringUtils::SPLIT_STR = "##";

std::string StringUtils::replaceByNewline(const std::string& text, const std::string& pattern) {
    return std::regex_replace(text, std::regex(pattern), "\n");
}

std::string StringUtils::replacePlaceholder(const std::string& text, const std::string& value) {
    return std::regex_replace(text, std::regex(PLACE_HOLDER), value);
}

std::string StringUtils::escapeControls(const std::string& text) {
    static const char* const HEX = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    // The unsigned type matters: as negative chars, bytes from 0x80 up would pass the test for
    // control characters below. So UTF-8 text goes through unchanged, while byte 0x1b becomes the
    // four characters \x1b.
    for (unsigned char c : text) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            escaped += "\\x";
            escaped += HEX[c >> 4];
            escaped += HEX[c & 0x0f];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

std::string StringUtils::loadText(const std::string& code) {
    Text text(code);
    return replaceByNewline(text.get_sentence(), NEW_LINE_STR);
}

std::string StringUtils::loadText(const std::string& code, const std::string& value) {
    return replacePlaceholder(loadText(code), value);
}

}  // namespace Qel
