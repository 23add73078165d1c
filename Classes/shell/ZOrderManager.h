#pragma once
// The drawing-depth bands every scene, dialog and widget takes its depths from: the
// background, nine zones for the play field, the UI above them and the modal band where
// dialogs and overlays go. Held by value; the table never changes after construction.
#include <vector>

class ZOrderManager {
public:
    ZOrderManager();
    virtual ~ZOrderManager();

    int getBgCurrent() const;
    // Zone n counted from 0 (0 is 10000, 8 is 90000); an index out of range gives the top zone.
    int getZoneCurrent(int n) const;
    int getUiCurrent() const;
    int getModalCurrent() const;
    // n x the zone step.
    int getZoneOrder(int n) const;
    bool isValidZoneElementNumber(int n) const;

private:
    static constexpr int ZONE_COUNT = 9;

    int initial_bg_order;
    int zone_step;
    int initial_ui_order;
    int initial_modal_order;
    std::vector<int> initial_zone_orders;
    int bg_current;
    int ui_current;
    int modal_current;
    std::vector<int> zone_current;
};
