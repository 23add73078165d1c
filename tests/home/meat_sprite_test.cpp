// The meat sprite: taking a meat by a touch or a slide (icons and floating gains per cook
// state and fever, the saved gains, the grill row gone), one take per meat, no take while
// meat touch is off, the smoke, and a missing frame.
#include <map>

#include "MeatSprite.h"
#include "engine/ParticleSystem.h"
#include "sprites_support.h"

namespace home_tests {
namespace {

const engine::Vec2 WOMEN_POWER_TARGET(100, 900);
const engine::Vec2 VITALITY_TARGET(200, 850);
const engine::Vec2 INTELLIGENCE_TARGET(320, 850);
const engine::Vec2 BEAUTY_TARGET(440, 850);
const engine::Vec2 MONEY_TARGET(560, 800);

class MeatSpriteTest : public SpriteTest {
protected:
    // The player starts with 10 vitality and 10 beauty, so that a burnt meat shows its loss.
    void SetUp() override {
        SpriteTest::SetUp();
        build("UPDATE player_state SET vitality = 10, beauty = 10;");
        model()->startGameLogic();  // meat touch on; the model's step stays stopped
    }

    // A new meat of the grill (always 020), its sprite placed on the net as the scene does.
    MeatSprite* addMeat() {
        const DeployedMeat meat = model()->getAddedMeat();
        MeatSprite* sprite = MeatSprite::create(meat);
        EXPECT_NE(sprite, nullptr);
        sprite->setPosition(meat.getRelativePoint(net->getContentSize()));
        sprite->setProgressPosition(WOMEN_POWER_TARGET, VITALITY_TARGET, INTELLIGENCE_TARGET, BEAUTY_TARGET,
                                    MONEY_TARGET);
        net->addChild(sprite);
        return sprite;
    }
    static void cook(MeatSprite* sprite, int state) {
        if (state >= 1) {
            sprite->get_deployed_meat()->roasted();
            sprite->get_meat_definition()->roasted();
        }
        if (state == 2) {
            sprite->get_deployed_meat()->burnt();
            sprite->get_meat_definition()->burnt();
        }
    }
    static engine::Vec2 worldCentre(engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(
            engine::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
    }
};

struct Gain {
    std::string text;
    bool blue;
    engine::Vec2 at;
};

struct TakeCase {
    const char* name;
    int cookState;
    bool amazingFever;
    std::map<std::string, int> icons;  // frame -> icons flying
    std::vector<Gain> gains;           // floating texts, in order of appearance
    int64_t womenPower, vitality, beauty, money;
    int refreshes;
    bool sweats;
};

void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }

class MeatTakeTest : public MeatSpriteTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(MeatTakeTest, IconsGainsAndSavedRowsPerCookStateAndFever) {
    const TakeCase& c = GetParam();
    if (c.amazingFever) model()->touchedOnAmazingRice();
    MeatSprite* meat = addMeat();
    cook(meat, c.cookState);
    ASSERT_EQ(grillRows(), 1);
    EventLog log({MainGameModel::NOTICE_REFLESH_PARAM, MeatSprite::NOTICE_GIRL_SWEATING});

    harness.tap(meat);

    // Every icon starts hidden on the grill's layer, above the UI depth.
    std::map<std::string, int> icons;
    for (const char* frame : {"p_jyoshi.png", "p_tairyoku.png", "p_chiryoku.png", "p_biyou.png", "p_point.png"}) {
        if (int n = showing(layer, frame)) icons[frame] = n;
    }
    EXPECT_EQ(icons, c.icons);
    for (engine::Node* child : layer->getChildren()) {
        if (child == base) continue;
        EXPECT_FALSE(child->isVisible());
        EXPECT_EQ(child->getLocalZOrder(), MeatSprite::ICON_DEPTH);
    }
    EXPECT_EQ(log.count(MeatSprite::NOTICE_GIRL_SWEATING), c.sweats ? 1 : 0);

    // The saved gains, the eaten counts and the grill, at once.
    EXPECT_EQ(savedPlayer("women_power"), c.womenPower);
    EXPECT_EQ(savedPlayer("vitality"), c.vitality);
    EXPECT_EQ(savedPlayer("beauty"), c.beauty);
    EXPECT_EQ(savedPlayer("intelligence"), 0);
    EXPECT_EQ(savedPlayer("virtual_money"), c.money);
    EXPECT_EQ(savedPlayer("prey_count"), 1);
    EXPECT_EQ(savedInt("SELECT prey_count FROM meats WHERE code = '020'"), 1);
    EXPECT_EQ(grillRows(), 0);

    // The floating gains, each where it first shows.
    std::vector<Gain> gains;
    std::set<engine::Node*> seen;
    for (int i = 0; i < 75; ++i) {
        harness.frame();
        for (engine::Node* child : layer->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (!label || !seen.insert(label).second) continue;
            gains.push_back({label->getString(), label->getTextColor() == engine::Color4B::BLUE, label->getPosition()});
            EXPECT_EQ(label->getLocalZOrder(), MeatSprite::ICON_DEPTH);
        }
    }
    ASSERT_EQ(gains.size(), c.gains.size());
    for (size_t i = 0; i < gains.size(); ++i) {
        EXPECT_EQ(gains[i].text, c.gains[i].text) << i;
        EXPECT_EQ(gains[i].blue, c.gains[i].blue) << i;
        EXPECT_NEAR(gains[i].at.x, c.gains[i].at.x, 0.01) << i;
        EXPECT_NEAR(gains[i].at.y, c.gains[i].at.y, 2.0) << i;  // it rises or falls 20 over 1.25 s
    }
    EXPECT_EQ(log.count(MainGameModel::NOTICE_REFLESH_PARAM), c.refreshes);
    // The meat has faded out and gone; so have its icons and texts.
    EXPECT_EQ(net->getChildrenCount(), 0u);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
}

// Meat 020: power 3, vitality 2, intelligence 0, beauty 1; the player had 10 vitality and
// 10 beauty. Roasted counts twice; burnt flies nothing and takes the abilities away (the
// women power still counts, without a text). A kind's text shows when its last icon lands
// (the icons leave 0.05 s apart and fly 0.8 s).
INSTANTIATE_TEST_SUITE_P(
    Table, MeatTakeTest,
    ::testing::Values(
        TakeCase{"Raw", 0, false, {{"p_jyoshi.png", 3}, {"p_tairyoku.png", 2}, {"p_biyou.png", 1}},
                 {{"+1", false, BEAUTY_TARGET}, {"+2", false, VITALITY_TARGET}, {"+3", false, WOMEN_POWER_TARGET}},
                 3, 12, 11, 0, 6, false},
        TakeCase{"Roasted", 1, false, {{"p_jyoshi.png", 6}, {"p_tairyoku.png", 4}, {"p_biyou.png", 2}},
                 {{"+2", false, BEAUTY_TARGET}, {"+4", false, VITALITY_TARGET}, {"+6", false, WOMEN_POWER_TARGET}},
                 6, 14, 12, 0, 12, false},
        TakeCase{"Burnt", 2, false, {}, {{"-2", true, VITALITY_TARGET}, {"-1", true, BEAUTY_TARGET}}, 3, 8, 9, 0, 2,
                 true},
        TakeCase{"RawInAmazingFever", 0, true,
                 {{"p_jyoshi.png", 3}, {"p_tairyoku.png", 2}, {"p_biyou.png", 1}, {"p_point.png", 1}},
                 {{"+1", false, BEAUTY_TARGET},
                  {"+10", false, MONEY_TARGET},
                  {"+2", false, VITALITY_TARGET},
                  {"+3", false, WOMEN_POWER_TARGET}},
                 3, 12, 11, 10, 7, false},
        TakeCase{"BurntInAmazingFever", 2, true, {{"p_point.png", 1}},
                 {{"-2", true, VITALITY_TARGET}, {"-1", true, BEAUTY_TARGET}, {"+10", false, MONEY_TARGET}}, 3, 8, 9,
                 10, 3, true}),
    [](const ::testing::TestParamInfo<TakeCase>& info) { return std::string(info.param.name); });

TEST_F(MeatSpriteTest, ASlideTakesEveryMeatItCrossesOnceAndCountsEach) {
    MeatSprite* first = addMeat();
    MeatSprite* second = addMeat();
    first->setPosition(150, 100);
    second->setPosition(400, 100);
    EventLog log({MainGameModel::NOTICE_REFLESH_PARAM});

    // Begins beside the first meat, crosses both, comes back over the first.
    const engine::Vec2 a = worldCentre(first), b = worldCentre(second);
    harness.touch({a - engine::Vec2(120, 0), a, b, a, a - engine::Vec2(120, 0)});

    // Two meats of one kind taken in a row both count.
    EXPECT_EQ(savedInt("SELECT prey_count FROM meats WHERE code = '020'"), 2);
    EXPECT_EQ(savedPlayer("prey_count"), 2);
    EXPECT_EQ(savedPlayer("women_power"), 6);
    EXPECT_EQ(grillRows(), 0);
    EXPECT_TRUE(model()->isTargetExist());

    // A later tap on a meat already taken (still fading) does nothing.
    harness.frame();
    harness.tap(first);
    EXPECT_EQ(savedPlayer("prey_count"), 2);
    harness.advance(2.5);
    EXPECT_EQ(log.count(MainGameModel::NOTICE_REFLESH_PARAM), 12);
    EXPECT_EQ(net->getChildrenCount(), 0u);
}

TEST_F(MeatSpriteTest, NoTakeWhileMeatTouchIsOff) {
    MeatSprite* meat = addMeat();
    model()->disableMeatTouch();
    clearSaves();

    harness.tap(meat);
    harness.touch({worldCentre(meat) - engine::Vec2(150, 0), worldCentre(meat)});
    harness.advance(2.0);

    EXPECT_EQ(meat->getParent(), net);
    EXPECT_FALSE(meat->isTaken());
    EXPECT_EQ(layer->getChildrenCount(), 1u);  // no icon, no text
    EXPECT_EQ(saves("player_state"), 0);
    EXPECT_EQ(grillRows(), 1);

    // Touch back on: the same meat can be taken.
    model()->enableMeatTouch();
    harness.tap(meat);
    EXPECT_TRUE(meat->isTaken());
    EXPECT_EQ(grillRows(), 0);
}

TEST_F(MeatSpriteTest, SmokeLastsUntilTheMeatIsTakenAndFreezesWithIt) {
    MeatSprite* meat = addMeat();
    meat->addSmoke();
    auto* smoke = dynamic_cast<engine::ParticleSystem*>(meat->getChildByTag(MeatSprite::SMOKE_TAG));
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->getPosition(), engine::Vec2(meat->getContentSize().width / 2, meat->getContentSize().height / 2));
    EXPECT_EQ(smoke->getStartColor(), engine::Color4F::WHITE);
    EXPECT_EQ(smoke->getEndColor(), engine::Color4F::GRAY);

    // Still there when the meat burns 3 s later, and long after: it darkens then.
    harness.advance(8.0);
    ASSERT_EQ(meat->getChildByTag(MeatSprite::SMOKE_TAG), smoke);
    meat->changeSmoke();
    EXPECT_EQ(smoke->getStartColor(), engine::Color4F(0.08f, 0.08f, 0.08f, 0.9f));
    EXPECT_EQ(smoke->getEndColor(), engine::Color4F(0.2f, 0.2f, 0.2f, 0.0f));

    meat->pause();
    EXPECT_TRUE(smoke->isPaused());
    EXPECT_TRUE(meat->isPaused());
    meat->resume();
    EXPECT_FALSE(smoke->isPaused());
    EXPECT_FALSE(meat->isPaused());

    harness.tap(meat);
    EXPECT_EQ(meat->getChildByTag(MeatSprite::SMOKE_TAG), nullptr);
}

TEST_F(MeatSpriteTest, AMissingFrameGivesNoSpriteAndALogLine) {
    DeployedMeat unknown;
    unknown.set_code("999");
    EXPECT_EQ(MeatSprite::create(unknown), nullptr);
    EXPECT_TRUE(harness.logContains("Invalid spriteFrameName: niku_999.png"));
}

}  // namespace
}  // namespace home_tests
