#pragma once
// The row of share buttons (Facebook, Twitter, LINE, Instagram and, unless left out, the
// photo album), a sprite without a picture of its own whose content size is the row's. A
// press first records the reward kind the bar offers, then posts the message and picture (or
// saves the picture) through the host. The owner anchors, places and adds the bar.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Sprite.h"

namespace engine {
class EventCustom;
}

class SnsButtonBar : public engine::Sprite {
public:
    // 0 Facebook, 1 Twitter, 2 LINE, 3 Instagram, 4 photo album; other values offer nothing.
    using SNS_TYPE = int8_t;
    static constexpr int BUTTON_COUNT = 5;

    static SnsButtonBar* create(const std::string& message, const std::string& imagePath, int incentiveType,
                                bool noSave, const std::function<void()>& doneCallback,
                                const std::function<void()>& cancelCallback);

    bool init() override;

    // The row's size from the Facebook button's picture (w x h): n x w + (n - 1) x 0.1 w wide.
    virtual engine::Size getSnsBarSize();
    virtual void addSnsButton(SNS_TYPE type);
    virtual std::string getSnsButtonFileName(SNS_TYPE type, bool pressed);
    // The button's bottom-left corner.
    virtual engine::Vec2 getSnsButtonPosition(SNS_TYPE type);
    virtual void pushSnsButton(SNS_TYPE type);
    // Nothing reports a finished or cancelled post; these run the callbacks when one does.
    virtual void shareDone(engine::EventCustom* event);
    virtual void shareCancel(engine::EventCustom* event);

protected:
    SnsButtonBar(const std::string& message, const std::string& imagePath, int incentiveType, bool noSave,
                 const std::function<void()>& doneCallback, const std::function<void()>& cancelCallback);

private:
    std::string message;
    std::string image_path;
    bool no_save;
    float button_width = 0;
    float button_gap = 0;
    std::function<void()> done_callback;
    std::function<void()> cancel_callback;
    int incentive_type;
};
