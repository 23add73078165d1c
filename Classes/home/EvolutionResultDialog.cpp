#include "EvolutionResultDialog.h"

EvolutionResultDialog::EvolutionResultDialog(const Girl& girl) : SimpleDialogLayer(1), girl(girl) {}
EvolutionResultDialog* EvolutionResultDialog::create(const Girl&) { return nullptr; }
bool EvolutionResultDialog::init() { return initWithColor(engine::Color4B::BLACK); }
void EvolutionResultDialog::addUI() { SimpleDialogLayer::addUI(); }
void EvolutionResultDialog::onEnterTransitionDidFinish() { SimpleDialogLayer::onEnterTransitionDidFinish(); }
void EvolutionResultDialog::onExitTransitionDidStart() { SimpleDialogLayer::onExitTransitionDidStart(); }
void EvolutionResultDialog::close(engine::EventCustom*) {}
std::string EvolutionResultDialog::getMessage() const { return ""; }
