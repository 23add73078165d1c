#pragma once
// How big a text is when laid out, in points. Labels ask the installed metrics (Services);
// a window backend measures with its real font.
#include <cstddef>
#include <string>

#include "engine/Types.h"

namespace engine {

// Bytes of the UTF-8 sequence starting at s[i] (i < s.size()); 1 for a byte that starts no
// valid sequence, so a walk over broken text still moves on.
size_t utf8SequenceLength(const std::string& s, size_t i);

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual Size measure(const std::string& utf8, const std::string& fontName, float fontSize,
                         float maxWidth /*0: no wrapping*/) = 0;
};

// The fixed rule of the headless engine, so that fitting text is testable:
// - every ASCII code point (below U+0080) is 0.5 x fontSize wide, every other code point
//   1.0 x fontSize (a byte that is not valid UTF-8 counts as one such other code point);
// - '\n' ends a line and has no width;
// - with maxWidth > 0 a line breaks before the code point that would make it wider than
//   maxWidth (by code point, not by word); a line always holds at least one code point;
// - the width is that of the widest line; the height is the number of lines times the line
//   height, 1.25 x fontSize rounded up to whole points;
// - the empty text measures 0 x 0; a text ending in '\n' has an empty last line.
// The font name is ignored.
class FixedTextMetrics : public TextMetrics {
public:
    Size measure(const std::string& utf8, const std::string& fontName, float fontSize,
                 float maxWidth) override;
    static float lineHeight(float fontSize);
};

}  // namespace engine
