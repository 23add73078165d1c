#pragma once
// A girl of the collection in detail: her eating picture standing on the panel, name,
// description and, once evolved into, how often, with a share bar.
#include "Girl.h"
#include "SimpleDialogLayer.h"

class CollectionGirlDialog : public SimpleDialogLayer {
public:
    static CollectionGirlDialog* create(const Girl& girl);

    void addUI() override;
    virtual void addCloseButton();
    // Removes the dialog (no sound).
    virtual void close();
    void addSnsButtonBar();

protected:
    explicit CollectionGirlDialog(const Girl& girl) : SimpleDialogLayer(1), girl(girl) {
        setName("CollectionGirlDialog");
    }

private:
    Girl girl;
};
