// The texts' line breaks ("/" to a new line), the placeholder ("@ph@" to a value) and the
// escaping of control characters for log lines: each agrees with its plain definition for
// any text and any value.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "StringUtils.h"

namespace {

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    std::string result;
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        result.append(text, start, at - start);
        result += to;
        start = at + from.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The first NUL splits the text from the value the placeholder takes.
    const size_t split = input.find('\0');
    const std::string text = input.substr(0, split);
    const std::string value = split == std::string::npos ? std::string() : input.substr(split + 1);

    using Qel::StringUtils;
    FUZZ_CHECK(StringUtils::replaceByNewline(text, StringUtils::NEW_LINE_STR) ==
               replaceAll(text, StringUtils::NEW_LINE_STR, "\n"));
    // The value is a replacement format ("$&" stands for the match), so the plain rule holds
    // for values without "$"; any value must still be safe to pass.
    const std::string replaced = StringUtils::replacePlaceholder(text, value);
    if (value.find('$') == std::string::npos) FUZZ_CHECK(replaced == replaceAll(text, StringUtils::PLACE_HOLDER, value));

    const std::string escaped = StringUtils::escapeControls(input);
    for (unsigned char c : escaped) FUZZ_CHECK(c >= 0x20 && c != 0x7f);
    return 0;
}
