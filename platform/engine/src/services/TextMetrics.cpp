/*
 * Estimates text size without a font: an ASCII character is half an em wide, any other a full em.
 * measure() steps through the text with utf8SequenceLength() and breaks lines at any character,
 * not at words.
 */
#include "engine/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Returns 1 for a stray, cut-off or malformed sequence, so a caller's loop moves on. Bytes E2 82
// AC give 3; E2 82 at the end gives 1.
size_t utf8SequenceLength(const std::string& s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) return 1;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return len;
}

float FixedTextMetrics::lineHeight(float fontSize) { return std::ceil(fontSize * 1.25f); }

Size FixedTextMetrics::measure(const std::string& utf8, const std::string& /*fontName*/, float fontSize,
                               float maxWidth) {
    if (utf8.empty()) return Size::ZERO;
    // Widths are counted in half-em units so long lines do not drift by rounding.
    const float half = fontSize * 0.5f;
    long line = 0, widest = 0;
    int lines = 1;
    for (size_t i = 0; i < utf8.size();) {
        if (utf8[i] == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            ++i;
            continue;
        }
        const size_t len = utf8SequenceLength(utf8, i);
        const long units = static_cast<unsigned char>(utf8[i]) < 0x80 ? 1 : 2;
        // At size 20 and maxWidth 50, five ASCII characters fit and the sixth wraps. line > 0 lets
        // a character wider than maxWidth have its own line instead of leaving an empty one.
        if (maxWidth > 0 && line > 0 && static_cast<float>(line + units) * half > maxWidth + 1e-3f) {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
        }
        line += units;
        i += len;
    }
    widest = std::max(widest, line);
    return Size(static_cast<float>(widest) * half, static_cast<float>(lines) * lineHeight(fontSize));
}

}  // namespace engine
