#pragma once
// The collection's state: which collection screen is showing, the girls, men and stages it
// lists, the item last tapped in each list, and whether the collection music has started
// during this visit. It answers the list geometry in rows. One instance for the whole run,
// owned by GameDirector.
#include <cstdint>
#include <string>
#include <vector>

#include "Girl.h"
#include "GirlsList.h"
#include "Men.h"
#include "MensList.h"
#include "StageImage.h"
#include "Stages.h"
#include "StagesList.h"

class CollectionModel {
public:
    enum Location : int8_t { TOP = 0, GIRLS = 1, MENS = 2, STORIES = 3 };

    // Coming-soon panels after the items of each list.
    static constexpr int32_t COMMING_SOON_NUMBER_GIRLS = 7;
    static constexpr int32_t COMMING_SOON_NUMBER_MENS = 7;
    static constexpr int32_t COMMING_SOON_NUMBER_STORIES = 2;
    // Columns of the girls and men grids; the story list has one.
    static constexpr int16_t COLLECTION_COLUMNS_NUM = 2;

    CollectionModel();
    virtual ~CollectionModel();

    // Re-reads the list of the current screen (nothing on the top menu).
    void init();

    void set_location(Location value) { location = value; }
    Location get_location() const { return location; }

    std::vector<Girl> get_all_girls() { return girls_list.get_all_girls(); }
    std::vector<Men> get_all_mens() { return mens_list.get_all_mens(); }
    std::vector<Stages> get_all_stages() { return stages_list.get_all_stages(); }

    void set_pressed_girl(const Girl& girl) { pressed_girl = girl; }
    void set_pressed_men(const Men& men) { pressed_men = men; }
    void set_pressed_stage(const Stages& stage) { pressed_stage = stage; }
    void set_pressed_stage_image(const StageImage& image) { pressed_stage_image = image; }
    Girl get_pressed_girl() const { return pressed_girl; }
    Men get_pressed_men() const { return pressed_men; }
    Stages get_pressed_stage() const { return pressed_stage; }
    StageImage get_pressed_stage_image() const { return pressed_stage_image; }

    std::string getTitleSpriteFileName() const;
    std::string getBgFileName() const;

    // Panels of the current list: its items plus its coming-soon panels (0 on the top menu).
    uint64_t getElementCount();
    // n / c + n % c: the rows n panels need in c columns, right for one or two columns.
    static uint64_t getLineNumber(uint64_t n, int32_t c);
    // Rows of the current list.
    uint64_t getItemListLineNumber();
    // The row of panel `index` counted from the bottom, 1 being the lowest.
    uint64_t getReverseLineNumber(uint64_t index);

    // The collection music plays once per visit: the top menu sets the flag when it starts
    // the music, the home screen clears it.
    void admissionCollections() { admitted = true; }
    bool canCallPlayBackgroundMusic() const { return !admitted; }
    void exitCollections() { admitted = false; }

private:
    bool admitted = false;
    Location location = TOP;
    GirlsList girls_list;
    Girl pressed_girl;
    MensList mens_list;
    Men pressed_men;
    StagesList stages_list;
    Stages pressed_stage;
    StageImage pressed_stage_image;
};
