#pragma once
// Checks on what a client sends, and the forms in which requests are written to the log.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gameserver {

// Well-formed UTF-8 (no overlong forms, no surrogates) without control characters.
bool isCleanText(std::string_view text);
// 8-4-4-4-12 hexadecimal digits joined by hyphens, either case.
bool isStandardUuid(std::string_view text);
std::string toLowerAscii(std::string text);

// "application/x-www-form-urlencoded", optionally with parameters.
bool isFormContentType(std::string_view contentType);
// Pairs "key=value" joined by "&", each key non-empty and not repeated, no further "=", every
// "%" followed by two hexadecimal digits.
bool isWellFormedForm(std::string_view body);
// The pairs of a form body, keys and values decoded ("%XX", "+" for a blank), in order. A
// pair without "=" has an empty value; empty pairs are skipped.
std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view body);
// A Host header: a host name (dot-separated labels of letters, digits, '-' and '_'), an IPv4
// address or a bracketed IPv6 address, optionally followed by ":port".
bool isHostHeader(std::string_view host);
// "%XX" decoded; a "%" not followed by two hexadecimal digits stays as it is.
std::string decodePercent(std::string_view text, bool plusIsBlank = false);

// A short tag that tells requests of one uuid apart in the log without revealing it.
std::string uuidTag(std::string_view uuid);
// Printable ASCII but for '%' and '"' stays; anything else becomes %XX, blanks too unless
// kept. Long texts are cut.
std::string escapeForLog(std::string_view text, bool keepBlanks = false);

}  // namespace gameserver
