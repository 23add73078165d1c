/*
 * Keeps a text label within a maximum width and height by scaling each axis on its own. The enable
 * methods store a limit and fit at once; after that setString() repeats both fits for each new
 * text. A fit that is not enabled returns without touching the scale.
 */
#include "AutostretchLabel.h"

#include <new>

AutostretchLabel* AutostretchLabel::createWithSystemFont(const std::string& text, const std::string& fontName,
                                                         float fontSize, const engine::Size& dimensions,
                                                         engine::TextHAlignment hAlignment,
                                                         engine::TextVAlignment vAlignment) {
    auto* label = engine::initOrDelete(new (std::nothrow) AutostretchLabel());
    if (!label) return nullptr;
    label->setSystemFontName(fontName);
    label->setSystemFontSize(fontSize);
    label->setAlignment(hAlignment, vAlignment);
    label->setDimensions(dimensions.width, dimensions.height);
    // Set last, so the text is laid out with its font, alignment and dimensions in place. Both
    // fits are still off here, so the scale stays untouched until the caller enables one.
    label->setString(text);
    return label;
}

void AutostretchLabel::setString(const std::string& text) {
    // The base must take the text first, since the fits measure the resulting content size.
    engine::Label::setString(text);
    stretchWidth();
    stretchHeight();
}

void AutostretchLabel::enableAutostretchToWidth(float maxWidth) {
    width_fit = true;
    max_width = maxWidth;
    stretchWidth();
}

void AutostretchLabel::enableAutostretchToHeight(float maxHeight) {
    height_fit = true;
    max_height = maxHeight;
    stretchHeight();
}

void AutostretchLabel::enableAutostretch(float maxWidth, float maxHeight) {
    enableAutostretchToWidth(maxWidth);
    enableAutostretchToHeight(maxHeight);
}

// The content size is brought up to date by every change of text or layout.
void AutostretchLabel::stretchWidth() {
    if (!width_fit) return;
    const float width = getContentSize().width;
    // The content size does not include the scale, so repeated fits do not add up: a text 250 wide
    // with a limit of 200 gets 200 / 250 = 0.8 each time. A width of zero never reaches the
    // division while the limit is zero or more.
    if (width > max_width) setScaleX(max_width / width);
}

void AutostretchLabel::stretchHeight() {
    if (!height_fit) return;
    const float height = getContentSize().height;
    // Independent of the width: a text too wide but low enough is squeezed sideways only, which
    // changes its proportions.
    if (height > max_height) setScaleY(max_height / height);
}
