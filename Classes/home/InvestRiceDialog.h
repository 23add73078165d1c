#pragma once
// Announces a rice or golden-rice present; its OK button hands the present to the home model
// (once) and closes the dialog. Invoker 0: a share reward or a present; 1: a watched video.
#include <string>

#include "SimpleDialogLayer.h"
#include "engine/Button.h"

class InvestRiceDialog : public SimpleDialogLayer {
public:
    // 0 rice, 1 golden rice (not the rice sprite's own RiceType).
    using RiceType = int;
    // 0 a share reward or a present, 1 a watched video advertisement.
    using Invoker = int;

    static InvestRiceDialog* create(const RiceType& riceType, const Invoker& invoker);

    bool init() override;
    void addUI() override;
    virtual void close();

    void pushCloseButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    std::string getPresentText() const;

protected:
    InvestRiceDialog(const RiceType& riceType, const Invoker& invoker)
        : SimpleDialogLayer(0), rice_type(riceType), invoker(invoker) {}

private:
    RiceType rice_type;
    Invoker invoker;
};
