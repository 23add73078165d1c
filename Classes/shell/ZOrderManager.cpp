/*
 * Fills a fixed table of depths and answers lookups from it. The bands rise from 0 through the
 * zones to 100000 and 110000, so the top zone, 90000, stays below the UI.
 */
#include "ZOrderManager.h"

#include <cstddef>

ZOrderManager::ZOrderManager()
    : initial_bg_order(0), zone_step(10000), initial_ui_order(100000), initial_modal_order(110000) {
    bg_current = initial_bg_order;
    ui_current = initial_ui_order;
    modal_current = initial_modal_order;
    // n starts at 1 to keep the first zone off the background's 0, so index 0 holds
    // getZoneOrder(1).
    for (int n = 1; n <= ZONE_COUNT; ++n) {
        initial_zone_orders.push_back(getZoneOrder(n));
        zone_current.push_back(getZoneOrder(n));
    }
}

ZOrderManager::~ZOrderManager() = default;

int ZOrderManager::getBgCurrent() const { return bg_current; }

int ZOrderManager::getZoneCurrent(int n) const {
    if (!isValidZoneElementNumber(n)) return zone_current.back();
    return zone_current[static_cast<std::size_t>(n)];
}

int ZOrderManager::getUiCurrent() const { return ui_current; }

int ZOrderManager::getModalCurrent() const { return modal_current; }

int ZOrderManager::getZoneOrder(int n) const { return n * zone_step; }

bool ZOrderManager::isValidZoneElementNumber(int n) const {
    // The sign is tested first, since a negative n would turn into a huge size_t.
    return n >= 0 && static_cast<std::size_t>(n) < initial_zone_orders.size();
}
