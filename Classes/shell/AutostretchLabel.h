#pragma once
// The game's standard label: a text label that shrinks itself to a maximum width and,
// optionally, a maximum height, fitting again every time its text changes. A fit only ever
// lowers the scale of its axis: a text that fits leaves the scale as it was, so a label that
// once had to shrink stays at that scale until a later text is too big as well.
#include <string>

#include "engine/Label.h"

class AutostretchLabel : public engine::Label {
public:
    // Dimensions of zero: the label takes the size of its text. Both fits are off.
    static AutostretchLabel* createWithSystemFont(const std::string& text, const std::string& fontName,
                                                  float fontSize, const engine::Size& dimensions,
                                                  engine::TextHAlignment hAlignment,
                                                  engine::TextVAlignment vAlignment);

    // Sets the text, then fits the width and the height.
    void setString(const std::string& text) override;

    void enableAutostretchToWidth(float maxWidth);
    void enableAutostretchToHeight(float maxHeight);
    void enableAutostretch(float maxWidth, float maxHeight);

    void stretchWidth();
    void stretchHeight();

protected:
    AutostretchLabel() = default;

private:
    bool width_fit = false;
    bool height_fit = false;
    float max_width = 0;
    float max_height = 0;
};
