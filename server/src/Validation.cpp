/*
 * Pure functions over text passed in: strict checks that answer yes or no, decoders that turn raw
 * form text into plain strings, and two formatters for log output. They share no state, so they
 * can run on several threads at once. Checks on structure work on the raw bytes, while isCleanText
 * makes sense for a value after decoding, since an escaped control character looks like plain
 * ASCII before it. decodeForm accepts forms that isWellFormedForm refuses, so a caller that wants
 * strictness must run the check first.
 */
#include "Validation.h"

#include <cstdint>
#include <vector>

namespace gameserver {

namespace {

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// Walks the text one code point at a time, rebuilding each from its bytes so that range rules
// apply to the code point and not to the encoding. Empty text passes.
bool isCleanText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) return false;
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t code;
        // C0 and C1 are left out because they could only encode values below 0x80, which fit in
        // one byte.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;  // stray continuation byte, overlong lead byte or beyond U+10FFFF
        }
        // A sequence cut off by the end of the text is refused here, before the loop below would
        // read past it.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(next)) return false;
            // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // The lead byte alone does not rule out overlong forms of three or four bytes: E0 80 80
        // would give 0.
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000)) return false;
        if (code >= 0xD800 && code <= 0xDFFF) return false;
        if (code > 0x10FFFF) return false;
        if (code >= 0x80 && code <= 0x9F) return false;  // C1 controls
        i += length;
    }
    return true;
}

bool isStandardUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !isHex(text[i])) return false;
    }
    return true;
}

// Changes only A to Z, whatever the locale, so bytes of multi-byte UTF-8 characters pass through
// untouched.
std::string toLowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool isFormContentType(std::string_view contentType) {
    constexpr std::string_view kForm = "application/x-www-form-urlencoded";
    if (contentType.substr(0, kForm.size()) != kForm) return false;
    // The match above proves the text is at least this long; substr would throw otherwise. The
    // next character must end the media type, so a longer name with the same beginning is refused.
    std::string_view rest = contentType.substr(kForm.size());
    return rest.empty() || rest[0] == ';' || rest[0] == ' ';
}

bool isWellFormedForm(std::string_view body) {
    if (body.empty()) return true;
    std::vector<std::string_view> keys;
    std::size_t start = 0;
    while (true) {
        std::size_t end = body.find('&', start);
        std::string_view pair = body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::size_t equals = pair.find('=');
        // This also refuses empty pairs, so a leading, doubled or trailing '&' fails the whole
        // body.
        if (equals == 0 || equals == std::string_view::npos) return false;
        if (pair.find('=', equals + 1) != std::string_view::npos) return false;
        // A key repeated word for word; a repeat spelled otherwise is caught once decoded.
        for (std::string_view key : keys) {
            if (key == pair.substr(0, equals)) return false;
        }
        keys.push_back(pair.substr(0, equals));
        for (std::size_t i = 0; i < pair.size(); ++i) {
            if (pair[i] != '%') continue;
            // The bound is the pair, not the body, so an escape cannot reach across '&':
            // "a=%4&1=b" fails.
            if (i + 2 >= pair.size() || !isHex(pair[i + 1]) || !isHex(pair[i + 2])) return false;
            i += 2;
        }
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

bool isHostHeader(std::string_view host) {
    if (host.empty()) return false;
    std::string_view name = host;
    std::size_t colon = host.rfind(':');
    const bool literal = host.front() == '[';
    if (literal) {
        std::size_t close = host.find(']');
        // The shortest literal let through has two characters inside the brackets, as in "[::]",
        // where close is 3.
        if (close == std::string_view::npos || close < 3) return false;
        for (char c : host.substr(1, close - 1)) {
            if (!isHex(c) && c != ':' && c != '.') return false;
        }
        if (close + 1 == host.size()) return true;
        if (host[close + 1] != ':') return false;
        // The last colon found earlier may lie inside the address, as in "[::1]", so the port
        // separator is set afresh.
        colon = close + 1;
        name = {};
    } else if (colon != std::string_view::npos) {
        // An IPv6 address without brackets fails later: "::1" leaves ":" as the name, and a colon
        // is not allowed there.
        name = host.substr(0, colon);
    }
    if (colon != std::string_view::npos) {
        std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port) {
            if (c < '0' || c > '9') return false;
        }
    }
    if (literal) return true;
    if (name.empty() || name.size() > 253) return false;
    std::size_t label = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '.') {
            // No empty label; a trailing dot (a fully qualified name) is allowed.
            if (label == 0) return false;
            label = 0;
            continue;
        }
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '-' && c != '_') return false;
        if (++label > 63) return false;
    }
    return true;
}

std::string decodePercent(std::string_view text, bool plusIsBlank) {
    // Valid only for characters that passed isHex. Setting bit 0x20 folds upper case to lower, so
    // "%4F" gives 4 * 16 + 15 = 79, the letter O.
    auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) &&
            isHex(text[i + 2])) {
            out += static_cast<char>(value(text[i + 1]) * 16 + value(text[i + 2]));
            // Skips both digits, so decoded output is never decoded again: "%2541" becomes "%41".
            i += 2;
        } else if (text[i] == '+' && plusIsBlank) {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits before decoding, so an escaped '&' or '=' stays inside its value: "a=1%262" gives the key
// "a" with the value "1&2". Repeated keys are all kept.
std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            std::size_t equals = pair.find('=');
            std::string_view key = pair.substr(0, equals);
            std::string_view value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
            pairs.emplace_back(decodePercent(key, true), decodePercent(value, true));
        }
        // After the last pair this is one past the body's size, which ends the loop. A start equal
        // to the size is still a legal position for substr.
        start = end + 1;
    }
    return pairs;
}

// Hashes the bytes as given, so the same uuid in another letter case gets another tag; lower it
// first if the tags are to match.
std::string uuidTag(std::string_view uuid) {
    // FNV-1a; a tag of 32 bits is enough to follow one player through a log.
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : uuid) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    static const char digits[] = "0123456789abcdef";
    std::string tag = "#";
    // Takes the upper 32 bits, highest digit first, which makes eight digits after the '#'.
    for (int shift = 60; shift >= 32; shift -= 4) tag += digits[(hash >> shift) & 0xF];
    return tag;
}

std::string escapeForLog(std::string_view text, bool keepBlanks) {
    constexpr std::size_t kMaxLogged = 200;
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The limit counts input bytes, and an escaped byte takes three characters, so the result can
    // reach 603 with the dots.
    for (std::size_t i = 0; i < text.size() && i < kMaxLogged; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Escaping '%' itself keeps a literal "%0A" (logged as "%250A") distinct from a real line
        // feed, and escaping '"' lets the result stand inside quotes.
        if ((c > 0x20 || (c == 0x20 && keepBlanks)) && c < 0x7F && c != '%' && c != '"') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    if (text.size() > kMaxLogged) out += "...";
    return out;
}

}  // namespace gameserver
