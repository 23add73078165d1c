// The points purchase dialog: layout, one purchase at a time, the store's answers, and what
// happens when the dialog goes while the store works.
#include "NativeEntryPoints.h"
#include "PurchaseDialog.h"
#include "PurchaseUtils.h"
#include "shop_support.h"
#include "engine/Label.h"

namespace {

using Qel::PurchaseUtils;
using shop_tests::EventRecorder;
using widgets_test::findAll;

// Runs the purchase dialog against a fixture player holding 1000 points, with NativeEntryPoints
// standing in for the store's answer. A tap on a product button reaches the host as a recorded
// requestPurchasing_Java call; the test then calls onSuccess or onCancel and checks the balance,
// the saved row, the success event and the button states. The dialog under test registers itself
// as the static PurchaseUtils delegate, which outlives a single test, so the fixture clears it
// before and after each one.
class PurchaseDialogTest : public shop_tests::ShopScreenTest {
protected:
    // The order matters: the product texts must be in place before the prices are stored, and both
    // before open(), because the dialog builds its labels as it is created.
    void SetUp() override {
        PurchaseUtils::setDelegate(nullptr);
        prepare("", shop_tests::PRODUCT_TEXTS);
        for (const std::string* key : {&PurchaseUtils::PRODUCT_1500PT, &PurchaseUtils::PRODUCT_5000PT,
                                       &PurchaseUtils::PRODUCT_10000PT, &PurchaseUtils::PRODUCT_20000PT}) {
            PurchaseUtils::setItemPriceToUserDefault(*key);
        }
        runLayer();
        dialog = open();
    }
    void TearDown() override { PurchaseUtils::setDelegate(nullptr); }

    // Returns the new dialog without storing it in the dialog member, so a test can hold two at
    // once. The caller assigns the member when the helpers should act on the new one.
    PurchaseDialog* open() {
        auto* d = PurchaseDialog::create();
        layer->addChild(d, 110000);
        h.frame();
        return d;
    }
    // Tags 101 to 104 are the products in order and tag 1 closes the dialog. The result is null
    // when the tag is missing or is no button.
    engine::ui::Button* button(int tag) {
        return dynamic_cast<engine::ui::Button*>(dialog->getPanel()->getChildByTag(tag));
    }
    std::vector<bool> enabled() {
        std::vector<bool> out;
        for (int n = 1; n <= 4; ++n) out.push_back(button(100 + n)->isEnabled());
        return out;
    }
    // Counts what the host was asked for, not what was credited, so a blocked tap shows up as an
    // unchanged number.
    size_t purchases() { return h.hostCalls("requestPurchasing_Java").size(); }

    PurchaseDialog* dialog = nullptr;
    const std::vector<bool> ALL_ON{true, true, true, true};
    const std::vector<bool> ALL_OFF{false, false, false, false};
};

TEST_F(PurchaseDialogTest, ButtonsShowNameLeftAndPriceRightInProductOrder) {
    EXPECT_EQ(PurchaseUtils::getDelegate(), static_cast<Qel::InappPurchaseDelegate*>(dialog));
    const char* names[] = {"1,500pt", "5,000pt", "10,000pt", "20,000pt"};
    const char* prices[] = {"¥120", "¥360", "¥600", "¥1,080"};
    // Starts above any real position, so the first comparison passes and each later button must
    // lie lower than the one before.
    float lastY = 1e9f;
    for (int n = 1; n <= 4; ++n) {
        auto* b = button(100 + n);
        ASSERT_NE(b, nullptr);
        EXPECT_LT(b->getPositionY(), lastY) << "product 1 highest";
        lastY = b->getPositionY();
        const auto labels = findAll<engine::Label>(b);
        ASSERT_EQ(labels.size(), 2u) << n;
        EXPECT_EQ(labels[0]->getString(), names[n - 1]);
        EXPECT_EQ(labels[1]->getString(), prices[n - 1]);
        EXPECT_LT(labels[0]->getPositionX(), b->getContentSize().width / 2);
        EXPECT_GT(labels[1]->getPositionX(), b->getContentSize().width / 2);
    }
    EXPECT_EQ(testing_support::Harness::labelText(dialog->getPanel()->getChildByTag(0)), "ポイント購入");
}

TEST_F(PurchaseDialogTest, TwoQuickTapsStartOnePurchase) {
    EXPECT_TRUE(h.tap(button(102)));
    EXPECT_EQ(enabled(), ALL_OFF);
    // The tap reports true even though the button is disabled, so the purchase count below is what
    // proves that nothing started.
    EXPECT_TRUE(h.tap(button(103)));
    ASSERT_EQ(purchases(), 1u);
    EXPECT_EQ(h.hostCalls("requestPurchasing_Java")[0].args.at(0).asString(), "grill_point_5000");
}

TEST_F(PurchaseDialogTest, ASuccessCreditsAndTellsAtOnceAndTheButtonsComeBackAMomentLater) {
    EventRecorder events({PurchaseDialog::NOTICE_PURCHASE_SUCCESS});
    h.tap(button(102));
    NativeEntryPoints::onSuccess("grill_point_5000");
    // 1000 points at the start plus 5000 bought. The balance is checked in memory and in the save,
    // since both must change before the buttons return.
    EXPECT_EQ(player()->get_virtual_money(), 6000);
    EXPECT_EQ(saved("SELECT virtual_money FROM player_state"), 6000);
    EXPECT_EQ(events.seen().size(), 1u);
    EXPECT_EQ(enabled(), ALL_OFF);
    h.advance(0.1);
    EXPECT_EQ(enabled(), ALL_ON);
    EXPECT_EQ(events.seen().size(), 1u);
}

TEST_F(PurchaseDialogTest, ACancelOnlyBringsTheButtonsBack) {
    EventRecorder events({PurchaseDialog::NOTICE_PURCHASE_SUCCESS});
    h.tap(button(104));
    NativeEntryPoints::onCancel();
    EXPECT_EQ(enabled(), ALL_ON);
    EXPECT_TRUE(events.seen().empty());
    EXPECT_EQ(player()->get_virtual_money(), 1000);
}

TEST_F(PurchaseDialogTest, ClosingRightAfterASuccessKeepsTheEvent) {
    EventRecorder events({PurchaseDialog::NOTICE_PURCHASE_SUCCESS});
    h.tap(button(101));
    NativeEntryPoints::onSuccess("grill_point_1500");
    // The buttons are still off at this point, so the dialog goes while their return is pending.
    // The wait that follows outlasts that delay, and the credit and the single event must survive
    // it.
    h.tap(button(1));
    h.advance(0.2);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(events.seen().size(), 1u);
    EXPECT_EQ(player()->get_virtual_money(), 2500);
}

TEST_F(PurchaseDialogTest, AProductWithoutStoreIdLeavesTheButtonsUsable) {
    testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedStaticDataPath(),
                                           "DELETE FROM texts WHERE code = 'product_20000pt';");
    // The first dialog was built while the text still existed, so a new one is needed to see the
    // missing row.
    dialog->removeFromParentAndCleanup(true);
    dialog = open();
    EXPECT_EQ(findAll<engine::Label>(button(104)).size(), 1u) << "no price text, no price label";
    h.tap(button(104));
    EXPECT_EQ(enabled(), ALL_ON);
    EXPECT_EQ(purchases(), 0u);
    // The failed attempt must not hold the one-purchase lock: another product can still be bought.
    h.tap(button(101));
    EXPECT_EQ(enabled(), ALL_OFF);
    EXPECT_EQ(purchases(), 1u);
}

TEST_F(PurchaseDialogTest, AStoreSuccessAfterCloseIsCreditedOnceWithoutTheDialog) {
    EventRecorder events({PurchaseDialog::NOTICE_PURCHASE_SUCCESS});
    h.tap(button(103));
    h.tap(button(1));
    h.frame();
    // Closing withdrew the delegate, so the credit of 10000 on top of 1000 and the event below
    // cannot depend on a dialog.
    EXPECT_EQ(PurchaseUtils::getDelegate(), nullptr);
    NativeEntryPoints::onSuccess("grill_point_10000");
    EXPECT_EQ(player()->get_virtual_money(), 11000);
    EXPECT_EQ(saved("SELECT virtual_money FROM player_state"), 11000);
    EXPECT_EQ(events.seen().size(), 1u);
}

TEST_F(PurchaseDialogTest, AnOlderDialogLeavesANewerOnesRegistration) {
    PurchaseDialog* newer = open();
    // The member still points to the older dialog. Its removal must clear the delegate only if it
    // is itself registered, or the newer dialog would lose the store's answers.
    dialog->removeFromParentAndCleanup(true);
    h.frame();
    EXPECT_EQ(PurchaseUtils::getDelegate(), static_cast<Qel::InappPurchaseDelegate*>(newer));
}

}  // namespace
