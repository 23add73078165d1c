#include "InvestRiceDialog.h"

InvestRiceDialog* InvestRiceDialog::create(const RiceType&, const Invoker&) { return nullptr; }
bool InvestRiceDialog::init() { return initWithColor(engine::Color4B::BLACK); }
void InvestRiceDialog::addUI() { SimpleDialogLayer::addUI(); }
void InvestRiceDialog::close() {}
void InvestRiceDialog::pushCloseButton(engine::Ref*, engine::ui::Widget::TouchEventType) {}
std::string InvestRiceDialog::getPresentText() const { return ""; }
