#include "ReviewDialog.h"

const std::string ReviewDialog::REVIEW_PAGE_URL;
ReviewDialog* ReviewDialog::create() { return nullptr; }
bool ReviewDialog::init() { return initWithColor(engine::Color4B::BLACK); }
void ReviewDialog::addUI() { SimpleDialogLayer::addUI(); }
void ReviewDialog::close() {}
void ReviewDialog::pushReviewButton(engine::Ref*, engine::ui::Widget::TouchEventType) {}
void ReviewDialog::pushDefyButton(engine::Ref*, engine::ui::Widget::TouchEventType) {}
void ReviewDialog::pushSupportButton(engine::Ref*, engine::ui::Widget::TouchEventType) {}
