// The shop model: price tests, the three purchases with their saves and events, the
// meat-count steps, the texts, the files by screen and the once-a-visit music flag.
#include "VfsShim.h"
#include "shop_support.h"

namespace {

using shop_tests::EventRecorder;
using shop_tests::ShopTest;

// Runs the shop model against small fixture databases and checks purchases in up to three places:
// the player in memory, the rows of the save and the custom events sent. SetUp rebuilds both
// databases and resets player and model, so a test starts with 1000 points, six meats on the grill
// and the tutorial open. A purchase needs a location, a pressed item and then unlockPressedItem(),
// which uses the location to choose between the pressed items. An EventRecorder has to exist
// before the purchase, since it hears only what is sent during its life.
class UnlockModelTest : public ShopTest {
protected:
    void SetUp() override { prepare(); }

    static Challenge journey(int level) { return Challenge(level); }
    // Only number and price are filled in; a test that needs the rank sets it itself, as
    // JourneyTexts does.
    static MeatNumber step(int number, int price) {
        MeatNumber s;
        s.set_number(number);
        s.set_price(price);
        return s;
    }
};

TEST_F(UnlockModelTest, PriceTestsPassAtTheExactPriceAndFailOnePointLess) {
    struct Case {
        const char* item;
        int64_t money;
        bool can;
    };
    // Journey 2 costs 500, meat "005" 500, the step to 8 600.
    const Case cases[] = {
        {"journey", 500, true}, {"journey", 499, false}, {"meat", 500, true},
        {"meat", 499, false},   {"step", 600, true},     {"step", 599, false},
    };
    // The model holds the three pressed items side by side, so they are set once and only the
    // player's points change from case to case.
    model()->set_pressed_challenge(journey(2));
    model()->set_pressed_meat(Meat("005"));
    model()->set_pressed_meat_number(step(8, 600));
    for (const Case& c : cases) {
        player()->set_virtual_money(c.money);
        const std::string item = c.item;
        // Each kind has its own price test; any name other than "journey" and "meat" falls through
        // to the step.
        const bool can = item == "journey" ? model()->canUnlockPressedJourney()
                         : item == "meat"  ? model()->canUnlockPressedMeat()
                                           : model()->canUnlockPressedMeatNum();
        EXPECT_EQ(can, c.can) << c.item << " with " << c.money;
    }
}

TEST_F(UnlockModelTest, MeatCountStepsBuyOneAfterAnother) {
    // Numbers and prices repeat the three meat_number rows of SHOP_CONTENT, so the texts and
    // payments below agree with the database.
    const MeatNumber seven = step(7, 300), eight = step(8, 600), nine = step(9, 1000);
    // With six on the grill only the step to 7 can be bought.
    EXPECT_FALSE(model()->isMeatNumberEnable(seven));
    // The step to 7 has no row before it, yet it must count as reachable from the six meats of the
    // base save, or nothing could ever be bought.
    EXPECT_TRUE(model()->isPrevMeatNumberEnable(seven));
    EXPECT_FALSE(model()->isPrevMeatNumberEnable(eight));

    // The location makes the purchase use the pressed step rather than a pressed meat or journey.
    model()->set_location(UnlockModel::LOCATION_MEAT_NUMBERS);
    model()->set_pressed_meat_number(seven);
    EventRecorder events({UnlockModel::NOTICE_UNLOCK_FINISH, UnlockModel::NOTICE_TUTORIAL_DONE});
    model()->unlockPressedItem();
    EXPECT_EQ(player()->get_meat_max_number(), 7);
    // 1000 points less the 300 of the step to 7; the same 700 must then be found in the save.
    EXPECT_EQ(player()->get_virtual_money(), 700);
    EXPECT_EQ(saved("SELECT meat_max_number FROM player_state"), 7);
    EXPECT_EQ(saved("SELECT virtual_money FROM player_state"), 700);
    // The tutorial is still open in this save and its event is listened for too, so the single
    // entry shows that buying a step does not end it.
    EXPECT_EQ(events.seen(), std::vector<std::string>{UnlockModel::NOTICE_UNLOCK_FINISH});

    // The step objects are unchanged since the first checks, so the new answers come from the
    // player's raised count and not from a flag in the step.
    EXPECT_TRUE(model()->isMeatNumberEnable(seven));
    EXPECT_EQ(model()->getMeatNumberPrice(seven), "解放済み");
    EXPECT_FALSE(model()->isMeatNumberEnable(eight));
    EXPECT_TRUE(model()->isPrevMeatNumberEnable(eight));
    EXPECT_FALSE(model()->isPrevMeatNumberEnable(nine));
    EXPECT_EQ(model()->getMeatNumberPrice(eight), "600ptで解放");
}

TEST_F(UnlockModelTest, TheFirstMeatEndsTheTutorialBeforeThePurchaseIsAnnounced) {
    model()->set_location(UnlockModel::LOCATION_MEATS);
    EventRecorder events({UnlockModel::NOTICE_UNLOCK_FINISH, UnlockModel::NOTICE_TUTORIAL_DONE});

    model()->set_pressed_meat(Meat("004"));
    model()->unlockPressedItem();
    // Comparing whole vectors also fixes the order: the tutorial's end has to be sent first, then
    // the purchase.
    EXPECT_EQ(events.seen(), (std::vector<std::string>{UnlockModel::NOTICE_TUTORIAL_DONE,
                                                       UnlockModel::NOTICE_UNLOCK_FINISH}));
    EXPECT_TRUE(model()->isDoneTutorial());
    EXPECT_EQ(saved("SELECT tutorial_unlock_done FROM player_state"), 1);
    EXPECT_EQ(saved("SELECT enable FROM meats WHERE code = '004'"), 1);
    // Meat "004" costs 200, which leaves 800 of the 1000 points.
    EXPECT_EQ(saved("SELECT virtual_money FROM player_state"), 800);

    // Every later purchase only announces itself.
    model()->set_pressed_meat(Meat("005"));
    model()->unlockPressedItem();
    // Two events from the first purchase and one from this one; a second tutorial event would make
    // it four.
    EXPECT_EQ(events.seen().size(), 3u);
    EXPECT_EQ(events.seen().back(), UnlockModel::NOTICE_UNLOCK_FINISH);
    // Meat "005" costs 500, so 800 becomes 300.
    EXPECT_EQ(saved("SELECT virtual_money FROM player_state"), 300);
}

TEST_F(UnlockModelTest, AJourneyPurchaseUnlocksPaysAndAnnounces) {
    model()->set_location(UnlockModel::LOCATION_JOURNEYS);
    model()->set_pressed_challenge(journey(3));
    EventRecorder events({UnlockModel::NOTICE_UNLOCK_FINISH, UnlockModel::NOTICE_TUTORIAL_DONE});
    model()->unlockPressedItem();
    EXPECT_EQ(events.seen(), std::vector<std::string>{UnlockModel::NOTICE_UNLOCK_FINISH});
    EXPECT_EQ(saved("SELECT enable FROM challenges WHERE level = 3"), 1);
    // Journey 3 costs exactly the 1000 points the player has: the purchase goes through and leaves
    // zero.
    EXPECT_EQ(saved("SELECT virtual_money FROM player_state"), 0);
    // Index 2 is level 3, the last of the three journeys; the model's list must show the purchase
    // as well as the save.
    EXPECT_EQ(model()->getChallenges().at(2).get_enable(), 1);
    // The top menu buys nothing.
    model()->set_location(UnlockModel::LOCATION_TOP);
    // Journey 3 is still the pressed item here, so it is the location alone that stops a second
    // purchase.
    model()->unlockPressedItem();
    EXPECT_EQ(events.seen().size(), 1u);
}

// Each purchase killed at each of its writes: the item and its price together or neither.
TEST_F(UnlockModelTest, APurchaseIsSavedWholeOrNotAtAll) {
    // Puts the four values a purchase can touch into one string, in the order meat "004", journey
    // 3, meat count, points. The untouched save reads "0,0,6,1000", so a half-saved purchase of
    // the meat would show as "1,0,6,1000" or "0,0,6,800".
    const auto state = [] {
        return std::to_string(saved("SELECT enable FROM meats WHERE code = '004'")) + "," +
               std::to_string(saved("SELECT enable FROM challenges WHERE level = 3")) + "," +
               std::to_string(saved("SELECT meat_max_number FROM player_state")) + "," +
               std::to_string(saved("SELECT virtual_money FROM player_state"));
    };
    struct Case {
        int location;
        const char* after;
    };
    const Case cases[] = {
        {UnlockModel::LOCATION_MEATS, "1,0,6,800"},
        {UnlockModel::LOCATION_JOURNEYS, "0,1,6,0"},
        {UnlockModel::LOCATION_MEAT_NUMBERS, "0,0,7,700"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        const auto setUp = [this, &c] {
            // With the tutorial already done, buying the meat does not have to end it as well, and
            // the case is left with the item and its price.
            prepare("UPDATE player_state SET tutorial_unlock_done = 1;");
            model()->set_location(c.location);
            // All three items are pressed in every case; the location decides which one is bought,
            // and the other values in the state must stay as they were.
            model()->set_pressed_meat(Meat("004"));
            model()->set_pressed_challenge(journey(3));
            model()->set_pressed_meat_number(step(7, 300));
        };
        // Needed before the call below, because its state() argument is read from the save at that
        // moment and has to show it before the purchase.
        setUp();
        testing_support::expectWholeOrNothingAtEveryWrite(Qel::DatabaseUtils::getMovedSaveDataPath(), setUp,
                                                          [] { model()->unlockPressedItem(); }, state, state(),
                                                          c.after);
    }
}

TEST_F(UnlockModelTest, JourneyTexts) {
    struct Case {
        int price;
        int enable;
        const char* text;
    };
    // The enable flag decides before the price does: a free journey that is not enabled reads
    // "0pt", and an enabled one reads as bought whatever it costs.
    const Case cases[] = {{500, 1, "購入済み"}, {0, 1, "購入済み"}, {0, 0, "0pt"}, {1500, 0, "1500pt"}};
    for (const Case& c : cases) {
        Challenge j;
        j.set_price(c.price);
        j.set_enable(c.enable);
        EXPECT_EQ(model()->getChallengePrice(j), c.text) << c.price << "/" << c.enable;
    }
    Challenge j;
    j.set_level(4);
    EXPECT_EQ(model()->getChallengeLevelMessage(j), "レベル 4");
    MeatNumber s = step(10, 1500);
    // step() leaves the rank unset, and the level text is made from the rank, not from the number
    // 10.
    s.set_rank(4);
    EXPECT_EQ(model()->getMeatRankMessage(s), "レベル 4");
    EXPECT_EQ(model()->getMeatNumberMessage(s), "出てくる肉の数が 10 個になる");
    EXPECT_EQ(model()->getVirtualMoneyString(), "1000");
}

TEST_F(UnlockModelTest, ScreensPickTheirListTitleAndBackground) {
    struct Case {
        UnlockModel::Location location;
        int size;
        const char* title;
        const char* bg;
    };
    // Location 7 belongs to no screen and has to fall back to the title and background of location
    // 0, with an empty list.
    const Case cases[] = {
        {0, 0, "p_oshinagaki1.png", "bg_003.png"}, {1, 3, "p_newmeatrip1.png", "bg_004.png"},
        {2, 2, "p_nikuUnlock1.png", "bg_005.png"}, {3, 3, "p_nikuadd1.png", "bg_006.png"},
        {7, 0, "p_oshinagaki1.png", "bg_003.png"},
    };
    for (const Case& c : cases) {
        model()->set_location(c.location);
        // For location 2 the size is 2 because the list holds the meat categories, not the six
        // meats.
        EXPECT_EQ(model()->getItemListSize(), c.size) << int(c.location);
        EXPECT_EQ(model()->getTitleSpriteFileName(), c.title) << int(c.location);
        EXPECT_EQ(model()->getBgFileName(), c.bg) << int(c.location);
    }
    model()->set_pressed_meat(Meat("005"));
    // Meat "005" belongs to "proc", the category with sequence 1.
    EXPECT_EQ(model()->getMeatCategoryByPressedMeat().get_sequence(), 1);
}

TEST_F(UnlockModelTest, InitReadsTheCurrentScreensListAgain) {
    // Both databases change behind the model after SetUp, so its answers tell which lists it holds
    // and which it reads again.
    runSave("UPDATE challenges SET enable = 1 WHERE level = 2;");
    testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedStaticDataPath(),
                                           "INSERT INTO meat_number (rank, number, price, sequence) VALUES (4, 10, 1500, 3);");
    model()->set_location(UnlockModel::LOCATION_MEATS);
    model()->init();
    EXPECT_EQ(model()->getMeatNumbers().size(), 3u);  // not this screen's list
    model()->set_location(UnlockModel::LOCATION_MEAT_NUMBERS);
    model()->init();
    // The fourth row shows up only now, because init() reloads the list of the location set at
    // that moment.
    EXPECT_EQ(model()->getMeatNumbers().size(), 4u);
    // Journeys are read anew whenever they are asked for.
    EXPECT_EQ(model()->getChallenges().at(1).get_enable(), 1);
}

TEST_F(UnlockModelTest, ShopMusicStartsOncePerVisit) {
    EXPECT_TRUE(model()->canCallPlayBackgroundMusic());
    model()->admissionUnlocks();
    EXPECT_FALSE(model()->canCallPlayBackgroundMusic());
    // Leaving has to raise the flag again, or the next visit would have no music.
    model()->exitUnlocks();
    EXPECT_TRUE(model()->canCallPlayBackgroundMusic());
}

}  // namespace
