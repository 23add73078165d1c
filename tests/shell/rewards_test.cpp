// Share rewards, point products and the store's results, and the marketing service's points.
#include "clock_support.h"

#include "GameApplication.h"
#include "GrowthBeatSupportUtils.h"
#include "InappPurchaseDelegate.h"
#include "NativeEntryPoints.h"
#include "PurchaseUtils.h"
#include "SocialUtils.h"
#include "engine/UserDefault.h"

namespace shell_tests {
namespace {

using Qel::PurchaseUtils;
using Qel::SocialUtils;

const std::string PURCHASE_SUCCESS = "notice_purchase_success";

// Each test starts with a stored balance of 100 points and no purchase delegate. The delegate is a
// static setting that outlives a test, so it is cleared at both ends.
class RewardsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        makeDatabases("uuid, id, virtual_money", "'u', 3, 100");
        PurchaseUtils::setDelegate(nullptr);
    }
    void TearDown() override {
        // Cleared before the base class takes its environment down, so no delegate from this test
        // stays registered.
        PurchaseUtils::setDelegate(nullptr);
        ShellTest::TearDown();
    }
    // Reads the database column, not the player object, so a credit that was never saved shows up
    // as a difference.
    int64_t savedMoney() { return savedColumn("virtual_money"); }
};

// Permission needs three steps in order: a press with a reward, the report that the other app
// opened, and the return to the foreground. In the "another share" row, golden stores 2, the jump
// is reported, then rice stores 1 and clears that report, so the return permits nothing and the
// kind stays 1.
TEST_F(RewardsTest, ShareRewardIsPermittedOnlyAfterAPressAndTheAppOpened) {
    GameApplication app;
    enum Op { PRESS_NONE, PRESS_RICE, PRESS_GOLDEN, JUMP, FOREGROUND };
    struct Case { const char* what; std::vector<Op> ops; bool permitted; int type; };
    const Case cases[] = {
        {"golden rice share, app opened, back", {PRESS_GOLDEN, JUMP, FOREGROUND}, true, 2},
        {"rice share, app opened, back", {PRESS_RICE, JUMP, FOREGROUND}, true, 1},
        {"another share before returning", {PRESS_GOLDEN, JUMP, PRESS_RICE, FOREGROUND}, false, 1},
        {"share without reward", {PRESS_NONE, JUMP, FOREGROUND}, false, 0},
        {"app never opened", {PRESS_GOLDEN, FOREGROUND}, false, 2},
        {"opened without a press", {JUMP, FOREGROUND}, false, 0},
        {"not back yet", {PRESS_GOLDEN, JUMP}, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags live in a persistent store, so without this reset one row's presses would
        // carry over into the next.
        SocialUtils::initSnsIncentiveUserDefault();
        for (Op op : c.ops) {
            if (op == PRESS_NONE) SocialUtils::saveIncentiveType(Qel::INCENTIVE_TYPE_NONE);
            if (op == PRESS_RICE) SocialUtils::saveIncentiveType(Qel::INCENTIVE_TYPE_RICE);
            if (op == PRESS_GOLDEN) SocialUtils::saveIncentiveType(Qel::INCENTIVE_TYPE_AMAZING_RICE);
            if (op == JUMP) NativeEntryPoints::saveIncentiveJumpSns();
            if (op == FOREGROUND) app.applicationWillEnterForeground();
        }
        EXPECT_EQ(SocialUtils::canGivingIncentive(), c.permitted);
        EXPECT_EQ(SocialUtils::getIncentiveType(), c.type);
    }
    // The flags are kept in the store across runs.
    SocialUtils::saveIncentiveType(Qel::INCENTIVE_TYPE_RICE);
    // Dropping the instance forces the next access to load the stored values again, as a new start
    // of the game would.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(SocialUtils::getIncentiveType(), 1);
}

// Runs each product key through name, points, store id and price, then back from store id to key.
// The last row is an unknown key, which must give empty texts and zero points, not an error.
TEST_F(RewardsTest, ProductsAnswerTheirNamesPointsStoreIdsAndPrices) {
    struct Case { std::string key, name; int64_t points; std::string sku, price; };
    const Case cases[] = {
        {PurchaseUtils::PRODUCT_1500PT, "1,500pt", 1500, "grill_point_1500", "¥120"},
        {PurchaseUtils::PRODUCT_5000PT, "5,000pt", 5000, "grill_point_5000", "¥360"},
        {PurchaseUtils::PRODUCT_10000PT, "10,000pt", 10000, "grill_point_10000", "¥600"},
        {PurchaseUtils::PRODUCT_20000PT, "20,000pt", 20000, "grill_point_20000", "¥1,080"},
        {"product_999pt", "", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PurchaseUtils::getProductName(c.key), c.name);
        EXPECT_EQ(PurchaseUtils::getVirtualMoney(c.key), c.points);
        EXPECT_EQ(PurchaseUtils::getProductId(c.key), c.sku);
        EXPECT_EQ(PurchaseUtils::getPriceString(c.key), "");  // before the first start
        // The price can be read only after this call, so the empty result above and the filled one
        // below must stay in this order.
        PurchaseUtils::setItemPriceToUserDefault(c.key);
        EXPECT_EQ(PurchaseUtils::getPriceString(c.key), c.price);
        // Zero points mark the unknown product, whose empty store id must lead back to no key.
        EXPECT_EQ(PurchaseUtils::productIdToProduct(c.sku), c.points ? c.key : "");
    }
    // A store id has to match in full; the prefix shared by the real ids finds nothing.
    EXPECT_EQ(PurchaseUtils::productIdToProduct("grill_point_"), "");
    // The unknown product was also put through the price set-up, and with no store id it must not
    // have left an entry under an empty key.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(""), "");
}

// Store ids come from the texts table, and this data lacks them in two ways: the 1,500 row has an
// empty sentence, and the 10,000 and 20,000 products have no row at all. Only the 5,000 product
// can be sold.
TEST_F(RewardsTest, ProductsWithoutAStoreIdAreSkipped) {
    testing_support::FixtureDatabase::create(Qel::DatabaseUtils::getMovedStaticDataPath(), "static",
                                             "INSERT INTO texts (code, collective, sequence, sentence) VALUES "
                                             "('product_1500pt', 'product', 1, ''), "
                                             "('product_5000pt', 'product', 2, 'sku_5000');");
    for (const std::string* key : {&PurchaseUtils::PRODUCT_1500PT, &PurchaseUtils::PRODUCT_5000PT,
                                   &PurchaseUtils::PRODUCT_10000PT, &PurchaseUtils::PRODUCT_20000PT}) {
        PurchaseUtils::setItemPriceToUserDefault(*key);
    }
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(""), "");  // nothing filed under ""
    EXPECT_EQ(PurchaseUtils::getPriceString(PurchaseUtils::PRODUCT_1500PT), "");
    EXPECT_EQ(PurchaseUtils::getPriceString(PurchaseUtils::PRODUCT_5000PT), "¥360");
    // An empty id must not match the 1,500 product merely because its own stored id is empty too.
    EXPECT_EQ(PurchaseUtils::productIdToProduct(""), "");
    EXPECT_EQ(PurchaseUtils::productIdToProduct("sku_5000"), PurchaseUtils::PRODUCT_5000PT);
    // Without a store id there is nothing to ask the store for, so no purchase request may reach
    // the host.
    PurchaseUtils::callPurchaseApi(PurchaseUtils::PRODUCT_1500PT);
    EXPECT_TRUE(harness.hostCalls("requestPurchasing_Java").empty());
}

// Stands for the points dialog: it credits what it is told, as that dialog does.
class CreditingDelegate : public Qel::InappPurchaseDelegate {
public:
    // Records the call, credits the player, and in one case removes the delegate from inside the
    // callback. The caller must therefore look at the registered delegate again before it reports
    // completion.
    void onSuccess(const std::string& productKey) override {
        calls.push_back("success " + productKey);
        EntityManager::getInstance().get_player_state()->addVirtualMoney(PurchaseUtils::getVirtualMoney(productKey));
        if (closesOnSuccess) PurchaseUtils::setDelegate(nullptr);
    }
    void onCancel() override { calls.push_back("cancel"); }
    void onPurchaseComplete() override { calls.push_back("complete"); }
    std::vector<std::string> calls;
    bool closesOnSuccess = false;
};

// Either the dialog credits the purchase or, with none registered, the bridge does, and never
// both. A 5,000 purchase must end at 100 + 5,000 = 5,100; a double credit would show 10,100. The
// bridge sends the redraw event itself only when it did the crediting.
TEST_F(RewardsTest, AStoreSuccessIsCreditedExactlyOnce) {
    struct Case {
        const char* what;
        bool delegate;
        bool closesOnSuccess;
        std::string sku;
        int64_t money;
        std::vector<std::string> calls;
        int redraws;  // "notice_purchase_success" sent by the bridge itself
    };
    const Case cases[] = {
        {"dialog open", true, false, "grill_point_5000", 5100, {"success product_5000pt", "complete"}, 0},
        {"dialog closes in its callback", true, true, "grill_point_5000", 5100, {"success product_5000pt"}, 0},
        {"dialog closed during the purchase", false, false, "grill_point_10000", 10100, {}, 1},
        {"unknown store id, dialog open", true, false, "grill_point_777", 100, {"cancel"}, 0},
        {"unknown store id, no dialog", false, false, "grill_point_777", 100, {}, 0},
        {"empty store id", false, false, "", 100, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player()->set_virtual_money(100);
        // Saved as well as set, so memory and the stored row both start this case at 100.
        player()->save();
        harness.clearLog();
        CreditingDelegate dialog;
        dialog.closesOnSuccess = c.closesOnSuccess;
        PurchaseUtils::setDelegate(c.delegate ? &dialog : nullptr);
        // Must exist before the call below in order to count events sent during it.
        EventCounter redraws({PURCHASE_SUCCESS});
        NativeEntryPoints::onSuccess(c.sku.c_str());
        EXPECT_EQ(player()->get_virtual_money(), c.money);
        EXPECT_EQ(savedMoney(), c.money);
        // When the dialog closes in its callback, "complete" is missing from the list, because no
        // delegate is left to receive it.
        EXPECT_EQ(dialog.calls, c.calls);
        EXPECT_EQ(redraws[PURCHASE_SUCCESS], c.redraws);
        EXPECT_TRUE(harness.logContains("call delegate onSuccess"));
        EXPECT_TRUE(harness.logContains("product_id : " + c.sku));
        // A balance still at 100 marks the rows whose store id leads to no product; the error line
        // must appear for those and for no others.
        EXPECT_EQ(harness.logContains("error: no product for the store id"), c.money == 100);
        // The dialog is local to this round, so its pointer has to be withdrawn before the object
        // goes out of scope.
        PurchaseUtils::setDelegate(nullptr);
    }
}

TEST_F(RewardsTest, CancelReachesTheDelegateOnlyWhenOneIsRegistered) {
    CreditingDelegate dialog;
    // With no delegate registered the cancel must simply be dropped. The single entry expected
    // below comes from the second call.
    NativeEntryPoints::onCancel();
    PurchaseUtils::setDelegate(&dialog);
    NativeEntryPoints::onCancel();
    EXPECT_EQ(dialog.calls, std::vector<std::string>{"cancel"});
    EXPECT_EQ(player()->get_virtual_money(), 100);
}

// Leading digits count, up to 2147483647. "300abc" adds 300 and is logged because the text is not
// purely digits; 2147483648 is one over the limit and adds nothing. The redraw event is sent even
// when zero points are added.
TEST_F(RewardsTest, MarketingPointsReadByTheTextToIntegerRuleAndAlwaysRedraw) {
    struct Case { const char* text; int64_t added; bool logged; };
    const Case cases[] = {
        {"300", 300, false},
        {"0", 0, false},
        {"2147483647", 2147483647, false},
        {"300abc", 300, true},
        {" 300", 300, true},
        {"+5", 5, true},
        {"abc", 0, true},
        {"", 0, true},
        {"-5", 0, true},  // never takes points away
        {"2147483648", 0, true},
        {"99999999999999999999", 0, true},
        {"-99999999999999999999", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        player()->set_virtual_money(100);
        player()->save();
        harness.clearLog();
        EventCounter redraws({PURCHASE_SUCCESS});
        NativeEntryPoints::setPoint(c.text);
        EXPECT_EQ(savedMoney(), 100 + c.added);
        EXPECT_EQ(redraws[PURCHASE_SUCCESS], 1);
        EXPECT_EQ(harness.logContains("[GrowthBeatSupportUtils::addPoints()] points text"), c.logged);
    }
    EventCounter redraws({PURCHASE_SUCCESS});
    NativeEntryPoints::setPoint(nullptr);
    // The last row of the table added nothing, so the stored balance is still 100 and a null text
    // must leave it there.
    EXPECT_EQ(savedMoney(), 100);
    EXPECT_EQ(redraws[PURCHASE_SUCCESS], 1);
}

// A picture already in the writable directory keeps its path and is not copied. One from elsewhere
// is copied to sns_share.png there, and a missing one gets its own path back.
TEST_F(RewardsTest, PicturesToShareAreCopiedIntoTheWritableDirectory) {
    const std::string writable = harness.writablePath();
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("png", writable + "screenshot.png"));
    EXPECT_EQ(SocialUtils::correctingFileLocation(writable + "screenshot.png"), writable + "screenshot.png");
    // Has to be checked before the next call, which creates this file.
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(writable + "sns_share.png"));

    const std::string elsewhere = engine::FileUtils::getInstance()->fullPathForFilename("img/bg/bg_title.png");
    ASSERT_TRUE(engine::FileUtils::getInstance()->isFileExist(elsewhere));
    EXPECT_EQ(SocialUtils::correctingFileLocation(elsewhere), writable + "sns_share.png");
    EXPECT_EQ(engine::FileUtils::getInstance()->getFileSize(writable + "sns_share.png"),
              engine::FileUtils::getInstance()->getFileSize(elsewhere));

    const std::string missing = "/nonexistent/picture.png";
    EXPECT_EQ(SocialUtils::correctingFileLocation(missing), missing);
    // Posting applies the same relocation by itself, so the host receives the path of the copy, as
    // its second argument after the message.
    SocialUtils::postLine("msg", elsewhere);
    EXPECT_EQ(harness.hostCalls("postLine").at(0).args.at(1).asString(), writable + "sns_share.png");
}

}  // namespace
}  // namespace shell_tests
