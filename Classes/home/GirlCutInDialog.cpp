#include "GirlCutInDialog.h"

GirlCutInDialog* GirlCutInDialog::create() { return nullptr; }
bool GirlCutInDialog::init() { return initWithColor(engine::Color4B::BLACK); }
void GirlCutInDialog::addUI() { SimpleDialogLayer::addUI(); }
