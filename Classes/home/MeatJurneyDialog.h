#pragma once
// The dialog that starts a meat journey from the home screen: a journey drawn at random,
// its description, a go and a back button. A journey costs one of the journey lives; with
// none left it shows the countdown to the next one and, once per UTC day, offers a video
// for a life.
#include "SimpleDialogLayer.h"

namespace engine {
class EventCustom;
class Ref;
}

class MeatJurneyDialog : public SimpleDialogLayer {
public:
    static constexpr int TAG_COUNTDOWN = 0;   // on the panel, only when built with no life
    static constexpr int TAG_GO_BUTTON = 1;   // on the panel
    static constexpr int TAG_WAITING = 2;     // on the dialog, while the journey scene loads

    inline static const std::string TITLE_FRAME = "p_nikutabi.png";
    inline static const std::string GO_FRAME = "button_select005.png";
    inline static const std::string GO_VIDEO_FRAME = "button_select008.png";
    inline static const std::string BACK_FRAME = "button_select003.png";
    inline static const std::string CLOSE_FRAME = "button_cancel1.png";
    inline static const std::string NO_LIFE_MESSAGE = "ライフが足りません！";
    inline static const std::string VIDEO_ERROR_MESSAGE = "動画視聴エラー";

    static MeatJurneyDialog* create();

    bool init() override;
    void addUI() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    virtual void addCloseButton();
    virtual void close();

    void refleshOtosuDialogTimer(engine::EventCustom* event);
    void startVideoAds(engine::EventCustom* event);
    void finishVideoAds(engine::EventCustom* event);
    void failedVideoAds(engine::EventCustom* event);

    engine::Node* getTitle() const { return title; }

protected:
    MeatJurneyDialog() : SimpleDialogLayer(2) {}

private:
    void pushGoButton(engine::Ref* sender);
    void rebuild();

    engine::Node* title = nullptr;  // a child of the dialog layer, above the panel
    // Video events are this dialog's only while it asked for a video: another screen's
    // video must not give a life here.
    bool video_requested = false;
    // Whether the last build drew a journey: without one go stays disabled, whatever the lives.
    bool journey_drawn = false;
};
