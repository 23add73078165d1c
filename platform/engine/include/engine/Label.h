#pragma once
// Text labels with a system font or a TTF file.
//
// The content size is right as soon as the text or the layout changes: the text is measured
// with the installed text metrics (Services::metrics(); the headless rule of TextMetrics.h
// when none is installed), wrapping at the box width when dimensions are set. The box is the
// dimensions where they are non-zero (a height of 0 means as tall as the text), otherwise the
// measured size. Alignment places the text inside that box. The outline does not change the
// content size.
//
// The shown colour is the text colour (setTextColor) times the node's displayed colour, its
// alpha the text colour's alpha times the displayed opacity (getShownColor()).
// There is one font size: setSystemFontSize and the TTF config's size set the same value.
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    int outlineSize = 0;
    TTFConfig() = default;
    TTFConfig(const std::string& path, float size, int outline = 0)
        : fontFilePath(path), fontSize(size), outlineSize(outline) {}
};

class Label : public Node {
public:
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);

    bool init() override;

    // Virtual so that a label that fits its text can re-measure on every change.
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    float getWidth() const { return _dimensions.width; }
    float getHeight() const { return _dimensions.height; }

    void setAlignment(TextHAlignment h) { _hAlignment = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) { _hAlignment = h; _vAlignment = v; }
    void setHorizontalAlignment(TextHAlignment h) { _hAlignment = h; }
    void setVerticalAlignment(TextVAlignment v) { _vAlignment = v; }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    Color4B getShownColor() const;

    // An outline of `outlineSize` points (taken as 1 when 0 or less).
    void enableOutline(const Color4B& color, int outlineSize = -1);
    void disableOutline() { _outlineSize = 0; }
    int getOutlineSize() const { return _outlineSize; }
    const Color4B& getOutlineColor() const { return _outlineColor; }

    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _systemFontName; }
    // A system-font label has an empty font file path.
    const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    virtual bool setTTFConfig(const TTFConfig& config);
    bool isSystemFont() const { return _ttfConfig.fontFilePath.empty(); }

    // What the renderer is handed.
    TextStyle getTextStyle() const;

    void draw(Renderer* renderer, const AffineTransform& toWorld) override;

protected:
    Label() = default;
    template <class T, class... Args>
    friend T* createHelper(Args&&... args);
    void updateContent();

    std::string _text;
    std::string _systemFontName;
    TTFConfig _ttfConfig;
    float _fontSize = 12;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::BLACK;
    int _outlineSize = 0;
};

}  // namespace engine
