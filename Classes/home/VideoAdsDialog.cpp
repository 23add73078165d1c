#include "VideoAdsDialog.h"

VideoAdsDialog* VideoAdsDialog::create() { return nullptr; }
bool VideoAdsDialog::init() { return initWithColor(engine::Color4B::BLACK); }
void VideoAdsDialog::addUI() { SimpleDialogLayer::addUI(); }
void VideoAdsDialog::onEnterTransitionDidFinish() { SimpleDialogLayer::onEnterTransitionDidFinish(); }
void VideoAdsDialog::onExitTransitionDidStart() { SimpleDialogLayer::onExitTransitionDidStart(); }
void VideoAdsDialog::addCloseButton() {}
void VideoAdsDialog::close() {}
void VideoAdsDialog::pushWatchButton(engine::Ref*, engine::ui::Widget::TouchEventType) {}
void VideoAdsDialog::pushDeclineButton(engine::Ref*, engine::ui::Widget::TouchEventType) {}
void VideoAdsDialog::videoAdsStarted(engine::EventCustom*) {}
void VideoAdsDialog::videoAdsFinished(engine::EventCustom*) {}
void VideoAdsDialog::videoAdsFailed(engine::EventCustom*) {}
