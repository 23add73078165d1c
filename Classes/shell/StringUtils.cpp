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

std::string StringUtils::loadText(const std::string& code) {
    Text text(code);
    return replaceByNewline(text.get_sentence(), NEW_LINE_STR);
}

std::string StringUtils::loadText(const std::string& code, const std::string& value) {
    return replacePlaceholder(loadText(code), value);
}

}  // namespace Qel
