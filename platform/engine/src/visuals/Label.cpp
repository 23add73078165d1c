/*
 * Keeps a text with its font, alignment and colours, and sizes the node to fit it. Setters that
 * affect the measurements store their value and call updateContent, which asks the metrics service
 * for the text's size and sets the content size. Nothing is rendered ahead of time: draw builds a
 * fresh TextStyle and passes it to the renderer with the text, so colour and outline changes show
 * at the next draw.
 */
#include "engine/Label.h"

#include "engine/Services.h"

namespace engine {

namespace {

Label* make(const std::string& text, const std::string& systemFont, const TTFConfig& ttf, float fontSize,
            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* label = Label::create();
    if (!label) return nullptr;
    label->setSystemFontName(systemFont);
    label->setTTFConfig(ttf);
    // This has to follow setTTFConfig, which overwrites the font size with the one in the config.
    // For a system font that config is a default one.
    label->setSystemFontSize(fontSize);
    label->setAlignment(h, v);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setString(text);
    return label;
}

}  // namespace

Label* Label::create() { return createHelper<Label>(); }

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    return make(text, font, TTFConfig(), fontSize, dimensions, h, v);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    return make(text, std::string(), TTFConfig(fontFile, fontSize), fontSize, dimensions, h, v);
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    updateContent();
    return true;
}

void Label::setString(const std::string& text) {
    _text = text;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    _dimensions = Size(width, height);
    updateContent();
}

void Label::setSystemFontSize(float size) {
    _fontSize = size;
    // The size is kept in both places so that the config agrees with _fontSize, whichever kind of
    // font is in use.
    _ttfConfig.fontSize = size;
    updateContent();
}

void Label::setSystemFontName(const std::string& font) {
    _systemFontName = font;
    updateContent();
}

bool Label::setTTFConfig(const TTFConfig& config) {
    _ttfConfig = config;
    _fontSize = config.fontSize;
    if (config.outlineSize > 0) _outlineSize = config.outlineSize;
    updateContent();
    return true;
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    _outlineColor = color;
    // A size of zero or less becomes 1, so the call does turn the outline on. The content size
    // does not include the outline and is not measured again.
    _outlineSize = outlineSize > 0 ? outlineSize : 1;
}

// Multiplies the text colour by the node's displayed colour and opacity. A part of 200 under a
// tint of 128 gives 25600 / 255, cut down to 100; the result cannot exceed 255.
Color4B Label::getShownColor() const {
    return Color4B(static_cast<uint8_t>(_textColor.r * _displayedColor.r / 255),
                   static_cast<uint8_t>(_textColor.g * _displayedColor.g / 255),
                   static_cast<uint8_t>(_textColor.b * _displayedColor.b / 255),
                   static_cast<uint8_t>(_textColor.a * _displayedOpacity / 255));
}

TextStyle Label::getTextStyle() const {
    TextStyle style;
    style.fontName = isSystemFont() ? _systemFontName : _ttfConfig.fontFilePath;
    style.fontSize = _fontSize;
    style.dimensions = _dimensions;
    style.hAlignment = static_cast<int>(_hAlignment);
    style.vAlignment = static_cast<int>(_vAlignment);
    // The opacity goes to the renderer on its own.
    Color4B shown = getShownColor();
    // The alpha is the text's own. Using shown.a would count the node's opacity twice, since draw
    // also passes _displayedOpacity.
    style.color = Color4B(shown.r, shown.g, shown.b, _textColor.a);
    style.outlineColor = _outlineColor;
    style.outlineSize = _outlineSize;
    return style;
}

// A fixed dimension wins over the measured one on its axis, and zero or less means to fit the
// text. With dimensions (200, 0) and a measured size of 180 by 60, the label becomes 200 by 60.
void Label::updateContent() {
    const std::string& font = isSystemFont() ? _systemFontName : _ttfConfig.fontFilePath;
    Size measured = Services::get().metrics().measure(_text, font, _fontSize, _dimensions.width);
    setContentSize(Size(_dimensions.width > 0 ? _dimensions.width : measured.width,
                        _dimensions.height > 0 ? _dimensions.height : measured.height));
}

void Label::draw(Renderer* renderer, const AffineTransform& toWorld) {
    if (!renderer || _text.empty()) return;
    renderer->drawText(_text, getTextStyle(), getContentSize(), toWorld, _displayedOpacity);
}

}  // namespace engine
