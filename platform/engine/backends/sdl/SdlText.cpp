/*
 * Breaks, measures and renders UTF-8 text with SDL_ttf. layout() splits a text into lines,
 * measure() gives their size in points, and render() turns lines into one ARGB surface with an
 * optional outline. They share font(), a cache of opened fonts keyed by path, pixel size and
 * outline. The cached handles must be closed with closeFonts() before SDL_ttf is shut down.
 */
#include "SdlText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace sdl {

namespace {

// Byte length of the first `count` code points of s: up to the start of the next one (a
// byte that is not a UTF-8 continuation byte).
size_t bytesOfCodePoints(const std::string& s, int count) {
    // For "aéb" and a count of 2 the result is 3: one byte for the a, two for the é. A string with
    // fewer code points gives its whole length.
    int started = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (started == count) return i;
        ++started;
    }
    return s.size();
}

// Only s is lowered, so the suffix must be given in lower case.
bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::char_traits<char>::length(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// At least 1, so a tiny size such as 0.3 does not ask for a font of 0 pixels.
int pixels(float points) { return std::max(1, static_cast<int>(std::lround(points))); }

// Straight-alpha "source over destination" of two ARGB8888 surfaces.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int ox, int oy) {
    for (int y = 0; y < src->h; ++y) {
        const int dy = y + oy;
        // Rows and columns falling outside dst are skipped, so any offset is allowed.
        if (dy < 0 || dy >= dst->h) continue;
        const auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int x = 0; x < src->w; ++x) {
            const int dx = x + ox;
            if (dx < 0 || dx >= dst->w) continue;
            const Uint32 sp = s[x], dp = d[dx];
            const float sa = static_cast<float>(sp >> 24) / 255.f;
            // Besides saving work, this keeps the division by a below away from zero, as a is
            // never less than sa.
            if (sa <= 0) continue;
            const float da = static_cast<float>(dp >> 24) / 255.f;
            // Half-covering source over half-covering destination gives 0.5 + 0.5 * 0.5 = 0.75; a
            // channel of 255 over 0 then becomes 255 * 0.5 / 0.75 = 170.
            const float a = sa + da * (1 - sa);
            auto mix = [&](int shift) {
                const float sc = static_cast<float>((sp >> shift) & 0xFF), dc = static_cast<float>((dp >> shift) & 0xFF);
                return static_cast<Uint32>(std::lround((sc * sa + dc * da * (1 - sa)) / a)) & 0xFF;
            };
            d[dx] = (static_cast<Uint32>(std::lround(a * 255)) << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
        }
    }
}

// Takes over the surface: after a conversion the old one is freed, and the result is null if the
// conversion failed. blendOver needs this format because it reads pixels as 32-bit ARGB.
SDL_Surface* toArgb(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

}  // namespace

SdlText::SdlText(std::string fallbackFont) : _fallback(std::move(fallbackFont)) {}

SdlText::~SdlText() { closeFonts(); }

// May be called repeatedly, as the map is left empty; the fonts open again on demand.
void SdlText::closeFonts() {
    // A font that failed to open shares the fallback's handle: close each handle once.
    std::set<TTF_Font*> open;
    for (auto& entry : _fonts)
        if (entry.second) open.insert(entry.second);
    for (TTF_Font* f : open) TTF_CloseFont(f);
    _fonts.clear();
}

// Names without a font file ending, or whose file is not found, resolve to the fallback font.
std::string SdlText::resolveFont(const std::string& fontName) const {
    if (!fontName.empty() && (endsWith(fontName, ".ttf") || endsWith(fontName, ".ttc") || endsWith(fontName, ".otf"))) {
        auto* files = FileUtils::getInstance();
        std::string full = files->fullPathForFilename(fontName);
        if (files->isFileExist(full)) return full;
    }
    return _fallback;
}

// The outline is part of the key because SDL_ttf stores it in the font handle; sharing one handle
// would put the outline on plain text too.
TTF_Font* SdlText::font(const std::string& path, int pixelSize, int outlinePx) {
    const auto key = std::make_tuple(path, pixelSize, outlinePx);
    auto it = _fonts.find(key);
    if (it != _fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    // The comparison with the fallback also ends the recursion: when the fallback itself cannot be
    // opened, the next branch logs it.
    if (!f && path != _fallback) {
        log("SdlText: cannot open font %s (%s), using %s", path.c_str(), TTF_GetError(), _fallback.c_str());
        f = font(_fallback, pixelSize, outlinePx);
        _fonts[key] = f;  // shares the fallback's handle; closed through its own entry
        return f;
    }
    if (!f) {
        log("SdlText: cannot open font %s: %s", path.c_str(), TTF_GetError());
    } else if (outlinePx > 0) {
        TTF_SetFontOutline(f, outlinePx);
    }
    // A null is stored as well, so a failing font is neither opened nor logged again until
    // closeFonts().
    _fonts[key] = f;
    return f;
}

// Breaks at newlines and, with a positive maxWidth, wherever the next character no longer fits,
// without regard to words. "a\n" gives two lines, the second empty.
std::vector<std::string> SdlText::layout(const std::string& utf8, const std::string& fontName, float fontSize,
                                         float maxWidth) {
    std::vector<std::string> lines;
    TTF_Font* f = font(resolveFont(fontName), pixels(fontSize));
    size_t start = 0;
    while (true) {
        const size_t end = utf8.find('\n', start);
        std::string paragraph = utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // No width limit, or no font to measure with: paragraphs stay whole.
        if (maxWidth <= 0 || !f) {
            lines.push_back(paragraph);
        } else {
            // The body runs once even for an empty paragraph, so a blank line keeps its place.
            do {
                int extent = 0, count = 0;
                // The small addition keeps a width like 99.9999 from being cut down to 99 by the
                // floor.
                if (TTF_MeasureUTF8(f, paragraph.c_str(), static_cast<int>(std::floor(maxWidth + 1e-3f)), &extent,
                                    &count) != 0)
                    count = static_cast<int>(paragraph.size());
                // At least one character is taken per line, even if it is wider than the limit;
                // otherwise the loop would not end.
                size_t bytes = bytesOfCodePoints(paragraph, std::max(1, count));
                bytes = std::max<size_t>(1, std::min(bytes, paragraph.size()));
                if (paragraph.empty()) bytes = 0;
                lines.push_back(paragraph.substr(0, bytes));
                paragraph.erase(0, bytes);
            } while (!paragraph.empty());
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

Size SdlText::measure(const std::string& utf8, const std::string& fontName, float fontSize, float maxWidth) {
    if (utf8.empty()) return Size::ZERO;
    TTF_Font* f = font(resolveFont(fontName), pixels(fontSize));
    if (!f) return Size::ZERO;
    const auto lines = layout(utf8, fontName, fontSize, maxWidth);
    int widest = 0;
    for (const auto& line : lines) {
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    }
    // Blank lines add height but no width: three lines with a line skip of 20 are 60 high.
    return Size(static_cast<float>(widest), static_cast<float>(lines.size() * TTF_FontLineSkip(f)));
}

SdlText::Rendered SdlText::render(const std::vector<std::string>& lines, const std::string& fontName,
                                  float fontSize, float scale, int hAlignment, const Color4B& color,
                                  const Color4B& outlineColor, int outlineSize) {
    Rendered out;
    const std::string path = resolveFont(fontName);
    // Rendered at the final pixel size rather than stretched: 20 points at scale 1.5 use a 30
    // pixel font.
    const int px = pixels(fontSize * scale);
    TTF_Font* f = font(path, px);
    if (!f) return out;
    // A wanted outline is at least one pixel thick, so it does not vanish at small scales.
    out.outlinePx = outlineSize > 0 ? std::max(1, static_cast<int>(std::lround(outlineSize * scale))) : 0;
    TTF_Font* outlined = out.outlinePx > 0 ? font(path, px, out.outlinePx) : nullptr;
    const SDL_Color fg{color.r, color.g, color.b, 255};
    const SDL_Color bg{outlineColor.r, outlineColor.g, outlineColor.b, 255};

    std::vector<SDL_Surface*> rendered;
    int widest = 0;
    for (const auto& line : lines) {
        SDL_Surface* s = nullptr;
        if (!line.empty()) {
            s = toArgb(TTF_RenderUTF8_Blended(f, line.c_str(), fg));
            if (s && outlined) {
                SDL_Surface* o = toArgb(TTF_RenderUTF8_Blended(outlined, line.c_str(), bg));
                if (o) {
                    // The outlined glyphs extend by outlinePx on each side, so the fill is shifted
                    // by that much to sit in the middle.
                    blendOver(o, s, out.outlinePx, out.outlinePx);
                    SDL_FreeSurface(s);
                    s = o;
                }
            }
        }
        if (s) widest = std::max(widest, s->w);
        // Blank and failed lines are kept as null, so the index still gives the line's vertical
        // position.
        rendered.push_back(s);
    }
    const int skip = TTF_FontLineSkip(f);
    const int height = static_cast<int>(lines.size()) * skip + 2 * out.outlinePx;
    // If no line produced pixels, the surface stays null and textFor caches the text as not
    // drawable.
    if (widest > 0 && height > 0) {
        out.surface = SDL_CreateRGBSurfaceWithFormat(0, widest, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (out.surface) {
            SDL_FillRect(out.surface, nullptr, 0);
            for (size_t i = 0; i < rendered.size(); ++i) {
                if (!rendered[i]) continue;
                // With a widest line of 100, a line of 60 leaves 40 free: it starts at 20 when
                // centred and at 40 when right-aligned.
                const int free = widest - rendered[i]->w;
                const int x = hAlignment == 1 ? free / 2 : hAlignment == 2 ? free : 0;
                // Blended rather than copied, because an outlined line can be taller than the line
                // skip and overlap its neighbour.
                blendOver(out.surface, rendered[i], x, static_cast<int>(i) * skip);
            }
        }
    }
    for (auto* s : rendered)
        if (s) SDL_FreeSurface(s);
    // The surface now belongs to the caller, which has to free it.
    return out;
}

}  // namespace sdl
}  // namespace engine
