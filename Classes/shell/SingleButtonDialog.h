#pragma once
// A message with one button: a finished tap disables the button, runs the callback while the
// dialog is still on screen, then closes the dialog with its sound. Without a button
// (ButtonType 0) the dialog only blocks the screen until its owner removes it.
#include <functional>
#include <string>

#include "SimpleDialogLayer.h"
#include "engine/Button.h"

class SingleButtonDialog : public SimpleDialogLayer {
public:
    // 0 no button, 1 "button_select009.png", 2 and any other value "button_select001.png".
    using ButtonType = int;

    static SingleButtonDialog* create(const std::string& text, ButtonType buttonType,
                                      const std::function<void()>& callback = [] {});

    bool init() override;
    void addUI() override;
    std::string getButtonFilename();
    void pushDialogButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // Plays the close sound and removes the dialog.
    virtual void close();

protected:
    SingleButtonDialog(const std::string& text, ButtonType buttonType, const std::function<void()>& callback);

private:
    std::string text;
    ButtonType button_type;
    std::function<void()> callback;
};
