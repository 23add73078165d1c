#pragma once
// The shop's state: which shop screen is showing, the journeys, meat categories and
// meat-count steps it lists, the item last tapped in each list, and whether the shop music
// has started during this visit. It answers price tests and carries out purchases (unlock,
// payment, save, events). One instance for the whole run, owned by GameDirector.
#include <cstdint>
#include <string>
#include <vector>

#include "Challenge.h"
#include "ChallengeList.h"
#include "Meat.h"
#include "MeatCategory.h"
#include "MeatCategoryList.h"
#include "MeatNumber.h"
#include "MeatNumberList.h"

class UnlockModel {
public:
    // 0 top menu, 1 journey list, 2 meat list, 3 meat-count list.
    using Location = int8_t;
    static constexpr Location LOCATION_TOP = 0;
    static constexpr Location LOCATION_JOURNEYS = 1;
    static constexpr Location LOCATION_MEATS = 2;
    static constexpr Location LOCATION_MEAT_NUMBERS = 3;

    // A touch area stored its item as the pressed one.
    inline static const std::string NOTICE_TAP_LOCKED_ITEM = "notice_locked_item";
    // A purchase is done (the last step of each unlock).
    inline static const std::string NOTICE_UNLOCK_FINISH = "notice_unlock_finish";
    // The first meat bought ended the shop tutorial (sent before NOTICE_UNLOCK_FINISH).
    inline static const std::string NOTICE_TUTORIAL_DONE = "notice_tutorial_done";

    UnlockModel();
    virtual ~UnlockModel();

    // Re-reads the list of the current screen (nothing on the top menu).
    void init();

    // The shop music plays once per visit: the top menu sets the flag when it starts the
    // music, the home screen clears it.
    void admissionUnlocks() { admitted = true; }
    void exitUnlocks() { admitted = false; }
    bool canCallPlayBackgroundMusic() const { return !admitted; }

    Location get_location() const { return location; }
    void set_location(Location value) { location = value; }

    Challenge get_pressed_challenge() const { return pressed_challenge; }
    Meat get_pressed_meat() const { return pressed_meat; }
    MeatNumber get_pressed_meat_number() const { return pressed_meat_number; }
    void set_pressed_challenge(const Challenge& challenge) { pressed_challenge = challenge; }
    void set_pressed_meat(const Meat& meat) { pressed_meat = meat; }
    void set_pressed_meat_number(const MeatNumber& step) { pressed_meat_number = step; }

    // Every journey by level, read anew from both databases.
    std::vector<Challenge> getChallenges();
    std::vector<MeatCategory> getMeatCategories() const;
    std::vector<MeatNumber> getMeatNumbers() const;
    // The number of items on the current screen (0 on the top menu).
    int getItemListSize();
    MeatCategory getMeatCategoryByPressedMeat() const;

    std::string getVirtualMoneyString() const;
    std::string getChallengeLevelMessage(const Challenge& challenge) const;
    std::string getChallengePrice(const Challenge& challenge) const;
    std::string getMeatRankMessage(const MeatNumber& step) const;
    std::string getMeatNumberMessage(const MeatNumber& step) const;
    std::string getMeatNumberPrice(const MeatNumber& step) const;
    // By location; the top menu's files for any other value.
    std::string getTitleSpriteFileName() const;
    std::string getBgFileName() const;

    bool canUnlockPressedJourney() const;
    bool canUnlockPressedMeat() const;
    bool canUnlockPressedMeatNum() const;
    // The step is bought.
    bool isMeatNumberEnable(const MeatNumber& step) const;
    // The step before it is bought (or the step itself is).
    bool isPrevMeatNumberEnable(const MeatNumber& step) const;
    bool isDoneTutorial() const;
    void doneTutorial();

    // The purchase of the current screen's pressed item. The caller has tested the price.
    void unlockPressedItem();
    void unlockPressedJourney();
    void unlockPressedMeat();
    void unlockPressedMeatNum();

private:
    static int64_t virtualMoney();
    static void dispatch(const std::string& eventName);

    bool admitted = false;
    Location location = LOCATION_TOP;
    ChallengeList challenge_list;
    Challenge pressed_challenge;
    MeatCategoryList meat_category_list;
    Meat pressed_meat;
    MeatNumberList meat_number_list;
    MeatNumber pressed_meat_number;
};
