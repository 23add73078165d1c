#pragma once
// The television's offer: watch a video advertisement for a golden-rice present. Watch asks
// the host for a video and keeps the dialog open; the outcome arrives as the video events.
// Only the outcome of a video this dialog asked for counts: a finished one sends
// "notice_video_ads_complete" 0.1 s later and closes, a failed one shows the error box and
// closes. The close and decline buttons close it at any time without calling the model.
#include <string>

#include "SimpleDialogLayer.h"
#include "engine/Button.h"

namespace engine {
class EventCustom;
}

class VideoAdsDialog : public SimpleDialogLayer {
public:
    inline static const std::string NOTICE_VIDEO_ADS_COMPLETE = "notice_video_ads_complete";
    inline static const char* const MESSAGE =
        "≫ＣＭ放送中！！≪\n今なら見るだけ！\n"
        "肉を食べるとptがもらえる\nすごいごはんプレゼント";
    inline static const char* const ERROR_MESSAGE = "動画視聴エラー";
    static constexpr float OUTCOME_DELAY = 0.1f;

    static VideoAdsDialog* create();

    bool init() override;
    void addUI() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    virtual void addCloseButton();
    virtual void close();

    void pushWatchButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pushDeclineButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void videoAdsStarted(engine::EventCustom* event);
    void videoAdsFinished(engine::EventCustom* event);
    void videoAdsFailed(engine::EventCustom* event);

    // A video asked for by this dialog has not yet reported its outcome.
    bool isWaitingForVideo() const { return is_waiting_video; }

protected:
    VideoAdsDialog() : SimpleDialogLayer(2) {}

private:
    bool is_waiting_video = false;
    bool is_closed = false;
};
