#pragma once
// Asks the player to review the game: review (reviewed, then the store's review page),
// decline (refused) and support (reviewed, then the support page). Each button disables
// itself, records its flag and closes the dialog with its sound.
#include <string>

#include "SimpleDialogLayer.h"
#include "engine/Button.h"

class ReviewDialog : public SimpleDialogLayer {
public:
    // The store's review page, set at build time (GAME_REVIEW_URL).
    static const std::string REVIEW_PAGE_URL;

    static ReviewDialog* create();

    bool init() override;
    void addUI() override;
    virtual void close();

    void pushReviewButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pushDefyButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pushSupportButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    ReviewDialog() : SimpleDialogLayer(3) {}
};
