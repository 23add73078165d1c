/*
 * Holds the shop's shared state and turns the pressed item into a purchase. The location set by a
 * screen selects which list init() reads, which files and item count are returned, and which
 * unlock runs. Touch areas store the pressed item, dialogs and screens read it back, and a
 * purchase saves item and payment together before it sends its notices. Callers are expected to
 * set the location first, then call init(), then ask for the meat or meat-count list.
 */
#include "UnlockModel.h"

#include "EntityManager.h"
#include "PlayerState.h"
#include "SaveDataTransaction.h"
#include "StringUtils.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace {

PlayerState* player() { return EntityManager::getInstance().get_player_state(); }

// The item and its price are one save: a crash in between must not give it away or take the
// points for nothing.
template <class Unlock>
void buy(Unlock&& unlock, int64_t price) {
    // Declared first so that it lives until the function returns and spans both the unlock and the
    // payment. The price arrives by value, so it was read before unlock() could change the item.
    const Qel::SaveDataTransaction purchase;
    unlock();
    player()->subtractVirtualMoney(price);
}

}  // namespace

UnlockModel::UnlockModel() = default;

UnlockModel::~UnlockModel() = default;

void UnlockModel::init() {
    switch (location) {
        case LOCATION_JOURNEYS: challenge_list.init(); break;
        case LOCATION_MEATS: meat_category_list.init(); break;
        case LOCATION_MEAT_NUMBERS: meat_number_list.init(); break;
        default: break;
    }
}

// Reads the list again on each call, unlike the two getters below, and therefore cannot be const.
std::vector<Challenge> UnlockModel::getChallenges() {
    challenge_list.init();
    return challenge_list.get_all_challenges();
}

// Returns what init() last loaded while the location was the meat list; a purchase does not
// refresh it by itself.
std::vector<MeatCategory> UnlockModel::getMeatCategories() const { return meat_category_list.get_meat_categories(); }

std::vector<MeatNumber> UnlockModel::getMeatNumbers() const { return meat_number_list.get_meat_numbers(); }

// On the journey screen this reads the list anew through getChallenges(), so it costs more than a
// plain size query.
int UnlockModel::getItemListSize() {
    switch (location) {
        case LOCATION_JOURNEYS: return static_cast<int>(getChallenges().size());
        case LOCATION_MEATS: return static_cast<int>(getMeatCategories().size());
        case LOCATION_MEAT_NUMBERS: return static_cast<int>(getMeatNumbers().size());
        default: return 0;
    }
}

// Built from the category code of the pressed meat instead of being searched in the loaded list,
// so it does not depend on when init() last ran.
MeatCategory UnlockModel::getMeatCategoryByPressedMeat() const { return MeatCategory(pressed_meat.get_category()); }

std::string UnlockModel::getVirtualMoneyString() const { return Qel::StringUtils::toString(virtualMoney()); }

std::string UnlockModel::getChallengeLevelMessage(const Challenge& challenge) const {
    return "レベル " + Qel::StringUtils::toString(challenge.get_level());
}

std::string UnlockModel::getChallengePrice(const Challenge& challenge) const {
    if (challenge.get_enable() != 0) return "購入済み";
    return Qel::StringUtils::toString(challenge.get_price()) + "pt";
}

std::string UnlockModel::getMeatRankMessage(const MeatNumber& step) const {
    return "レベル " + Qel::StringUtils::toString(step.get_rank());
}

std::string UnlockModel::getMeatNumberMessage(const MeatNumber& step) const {
    return "出てくる肉の数が " + Qel::StringUtils::toString(step.get_number()) + " 個になる";
}

std::string UnlockModel::getMeatNumberPrice(const MeatNumber& step) const {
    if (isMeatNumberEnable(step)) return "解放済み";
    return Qel::StringUtils::toString(step.get_price()) + "ptで解放";
}

std::string UnlockModel::getTitleSpriteFileName() const {
    switch (location) {
        case LOCATION_JOURNEYS: return "p_newmeatrip1.png";
        case LOCATION_MEATS: return "p_nikuUnlock1.png";
        case LOCATION_MEAT_NUMBERS: return "p_nikuadd1.png";
        default: return "p_oshinagaki1.png";
    }
}

std::string UnlockModel::getBgFileName() const {
    switch (location) {
        case LOCATION_JOURNEYS: return "bg_004.png";
        case LOCATION_MEATS: return "bg_005.png";
        case LOCATION_MEAT_NUMBERS: return "bg_006.png";
        default: return "bg_003.png";
    }
}

bool UnlockModel::canUnlockPressedJourney() const {
    // A balance equal to the price is enough: 300 points buy an item of 300. The price is widened
    // so that both sides are compared in 64 bits.
    return virtualMoney() >= static_cast<int64_t>(pressed_challenge.get_price());
}

bool UnlockModel::canUnlockPressedMeat() const {
    return virtualMoney() >= static_cast<int64_t>(pressed_meat.get_price());
}

bool UnlockModel::canUnlockPressedMeatNum() const {
    return virtualMoney() >= static_cast<int64_t>(pressed_meat_number.get_price());
}

bool UnlockModel::isMeatNumberEnable(const MeatNumber& step) const {
    // Bought steps are not stored one by one; the player's maximum decides. With a maximum of 5,
    // the steps 4 and 5 count as bought and 6 does not.
    return player()->get_meat_max_number() >= step.get_number();
}

bool UnlockModel::isPrevMeatNumberEnable(const MeatNumber& step) const {
    // With a maximum of 5, step 6 passes because 5 >= 5, and step 7 fails because 5 < 6. This
    // takes steps to rise by one. The subtraction is done in 64 bits so that it cannot overflow a
    // narrower type.
    return static_cast<int64_t>(player()->get_meat_max_number()) >= static_cast<int64_t>(step.get_number()) - 1;
}

bool UnlockModel::isDoneTutorial() const { return player()->get_tutorial_unlock_done() != 0; }

void UnlockModel::doneTutorial() { player()->doneUnlockTutorial(); }

// The location picks the pressed item to buy, so it must still be that of the screen where the
// item was tapped. On the top menu nothing happens and no notice is sent.
void UnlockModel::unlockPressedItem() {
    switch (location) {
        case LOCATION_MEATS: unlockPressedMeat(); break;
        case LOCATION_MEAT_NUMBERS: unlockPressedMeatNum(); break;
        case LOCATION_JOURNEYS: unlockPressedJourney(); break;
        default: break;
    }
}

void UnlockModel::unlockPressedJourney() {
    buy([this] { pressed_challenge.unlock(); }, pressed_challenge.get_price());
    dispatch(NOTICE_UNLOCK_FINISH);
}

void UnlockModel::unlockPressedMeat() {
    buy([this] { pressed_meat.unlock(); }, pressed_meat.get_price());
    // Only the first meat purchase gets in here. The flag is set before the notice, so that
    // handlers asking isDoneTutorial() already see the tutorial as done.
    if (!isDoneTutorial()) {
        doneTutorial();
        dispatch(NOTICE_TUTORIAL_DONE);
    }
    // Sent after the payment, so that listeners such as the shop header read the reduced balance.
    dispatch(NOTICE_UNLOCK_FINISH);
}

void UnlockModel::unlockPressedMeatNum() {
    // Raises the player's maximum instead of marking the step itself, which is what
    // isMeatNumberEnable() tests.
    buy([this] { player()->unlockMeatMaxNumber(pressed_meat_number.get_number()); }, pressed_meat_number.get_price());
    dispatch(NOTICE_UNLOCK_FINISH);
}

int64_t UnlockModel::virtualMoney() { return player()->get_virtual_money(); }

void UnlockModel::dispatch(const std::string& eventName) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}
