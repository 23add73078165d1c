/*
 * Answers the list geometry and image names for whichever collection screen the location field
 * selects. The location has to be set before init() or a count is asked for, because both read it;
 * the top menu loads nothing and has zero rows. Panel counts feed the row counts, which in turn
 * give the lists their scroll height and panel positions.
 */
#include "CollectionModel.h"

CollectionModel::CollectionModel() = default;

CollectionModel::~CollectionModel() = default;

void CollectionModel::init() {
    switch (location) {
        case GIRLS: girls_list.init(); break;
        case MENS: mens_list.init(); break;
        case STORIES: stages_list.init(); break;
        default: break;
    }
}

std::string CollectionModel::getTitleSpriteFileName() const { return "p_collection1.png"; }

std::string CollectionModel::getBgFileName() const { return "bg_002.png"; }

uint64_t CollectionModel::getElementCount() {
    switch (location) {
        case GIRLS: return girls_list.get_all_girls().size() + COMMING_SOON_NUMBER_GIRLS;
        case MENS: return mens_list.get_all_mens().size() + COMMING_SOON_NUMBER_MENS;
        case STORIES: return stages_list.get_all_stages().size() + COMMING_SOON_NUMBER_STORIES;
        default: return 0;
    }
}

uint64_t CollectionModel::getLineNumber(uint64_t n, int32_t c) {
    if (c <= 0) return 0;
    const auto columns = static_cast<uint64_t>(c);
    return n / columns + n % columns;
}

uint64_t CollectionModel::getItemListLineNumber() {
    switch (location) {
        case GIRLS:
        case MENS: return getLineNumber(getElementCount(), COLLECTION_COLUMNS_NUM);
        case STORIES: return getElementCount();
        default: return 0;
    }
}

// With 9 panels in two columns, index 0 gives m = 10 and row 5, index 7 gives m = 3 and row 2, and
// index 8 gives m = 2 and row 1. An index past the end gives 0, which is no row.
uint64_t CollectionModel::getReverseLineNumber(uint64_t index) {
    const uint64_t n = getElementCount();
    if (index >= n) return 0;
    switch (location) {
        case GIRLS:
        case MENS: {
            // An odd count leaves the last row half full; counting one more keeps the rows of
            // both columns in step.
            const uint64_t m = n % 2 == 0 ? n - index : n - index + 1;
            return getLineNumber(m, 2);
        }
        case STORIES: return n - index;
        default: return 0;
    }
}
