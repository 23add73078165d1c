#pragma once
// A man in detail: his picture standing on the panel, job and name, profile and the
// information lines revealed so far, with a share bar. How many lines are revealed follows
// the current stage's man (one, two once he has won a decisive battle against the girl),
// whichever man the dialog shows. Opened by the men list and by the home screen.
#include "Men.h"
#include "SimpleDialogLayer.h"

class CollectionMenDialog : public SimpleDialogLayer {
public:
    static CollectionMenDialog* create(const Men& men);

    void addUI() override;
    virtual void addCloseButton();
    // Removes the dialog (no sound).
    virtual void close();
    void addSnsButtonBar();

protected:
    explicit CollectionMenDialog(const Men& men) : SimpleDialogLayer(1), men(men) {
        setName("CollectionMenDialog");
    }

private:
    Men men;
};
