#pragma once
// Text with SDL_ttf: fonts by file and pixel size, the line layout that measuring and drawing
// share, and the rendering of laid-out lines into one surface.
//
// Font lookup: the label's font name when it resolves (FileUtils) to an existing .ttf, .ttc
// or .otf file, else the fallback font (a Japanese-capable one). Line breaks: at '\n', and
// with a maximum width before the code point that would make the line wider (by code point,
// as Japanese text has no spaces); a line holds at least one code point.
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/TextMetrics.h"
#include "engine/Types.h"

namespace engine {
namespace sdl {

class SdlText : public TextMetrics {
public:
    explicit SdlText(std::string fallbackFont);
    ~SdlText() override;
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // Points: one point is one pixel at the font size.
    Size measure(const std::string& utf8, const std::string& fontName, float fontSize, float maxWidth) override;

    std::vector<std::string> layout(const std::string& utf8, const std::string& fontName, float fontSize,
                                    float maxWidth);

    struct Rendered {
        SDL_Surface* surface = nullptr;  // ARGB8888, owned by the caller; null for blank text
        int outlinePx = 0;               // margin the outline adds on every side
    };
    // The lines at `scale` pixels per point, each aligned in the widest (0 left, 1 centre,
    // 2 right), the outline (if any) under the text.
    Rendered render(const std::vector<std::string>& lines, const std::string& fontName, float fontSize,
                    float scale, int hAlignment, const Color4B& color, const Color4B& outlineColor,
                    int outlineSize);

    std::string resolveFont(const std::string& fontName) const;
    // Null when neither the font nor the fallback opens.
    TTF_Font* font(const std::string& path, int pixelSize, int outlinePx = 0);
    void closeFonts();

private:
    std::string _fallback;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> _fonts;
};

}  // namespace sdl
}  // namespace engine
