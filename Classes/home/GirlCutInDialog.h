#pragma once
// A short cut-in of the current girl before a date and its decisive battle. It has no button;
// the home screen hides or removes it after its display time.
#include "SimpleDialogLayer.h"

class GirlCutInDialog : public SimpleDialogLayer {
public:
    inline static const char* const MESSAGE = "よし…\n女子力もついてきたし\nカレと会ってみよう！";

    static GirlCutInDialog* create();

    bool init() override;
    void addUI() override;

protected:
    GirlCutInDialog() : SimpleDialogLayer(0) {}
};
