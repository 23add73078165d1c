/*
 * Declares the dialog as a set of virtual building steps run by addUI, with the tags that let one
 * step find the nodes of another.
 */
#pragma once
// The options dialog with the player's ID (a tap copies it) and the sound switch.
#include <string>

#include "SimpleDialogLayer.h"
#include "engine/Button.h"

namespace engine {
class EventCustom;
}

class IdAndSoundOptionDialog : public SimpleDialogLayer {
public:
    // The same track as OptionScene::BGM_OPTION, so switching the sound on resumes that screen's
    // music.
    inline static const std::string BGM_OPTION = "shop-collection.mp3";
    inline static const std::string ID_PANEL_TITLE = "あなたのプレイヤーID";
    inline static const std::string COPY_SUFFIX = " (タップでコピー)";
    inline static const std::string SOUND_PANEL_TITLE = "サウンド設定";
    static constexpr int ID_PANEL_TAG = 0;
    static constexpr int SOUND_PANEL_TAG = 1;
    // Set on a child of the sound panel, so look it up there and not on the dialog's panel.
    static constexpr int SOUND_BUTTON_TAG = 2;

    static IdAndSoundOptionDialog* create();

    void addUI() override;
    virtual void addCloseButton();
    virtual void addIdPanel();
    virtual void addSoundPanel();
    virtual void addReturnButton();
    // Removes the dialog (no sound).
    virtual void close(engine::EventCustom* event);

    // The sender has to be the switch itself: its pictures are reloaded.
    void pushSoundStateButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    IdAndSoundOptionDialog() : SimpleDialogLayer(3) {}
};
