// The talk model's two guards: one line at a time, and one end per script.
#include "story_support.h"

#include <map>

#include "ScenarioModel.h"
#include "TalkModelBase.h"
#include "engine/EventDispatcher.h"

namespace story_tests {
namespace {

class TalkModelTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        for (const std::string& name : {TalkModelBase::NOTICE_TALK_NEXT_MESSAGE, TalkModelBase::NOTICE_TALK_END}) {
            events->addCustomEventListener(name, [this, name](engine::EventCustom*) { ++heard[name]; });
        }
    }
    static ScenarioModel* model() { return GameDirector::getInstance().get_scenario_model(); }
    std::map<std::string, int> heard;
};

TEST_F(TalkModelTest, ATapWhileALineIsShownIsIgnoredAndTheEndComesOnce) {
    prepare();
    model()->init();
    EXPECT_EQ(model()->getStageTitlte(), "第1話 憧れの先輩");
    EXPECT_EQ(model()->getMenImagePath(), "chr_boy001_1.png");
    std::vector<std::string> sentences;
    for (int tap = 0; tap < 8; ++tap) {
        model()->touchDisplay();
        model()->touchDisplay();  // before the line is on screen: ignored
        if (model()->get_doing_replacement()) continue;
        sentences.push_back(model()->getNextScenario().get_sentence());
        model()->finishOutputScreen();
    }
    EXPECT_EQ(sentences, (std::vector<std::string>{"ナレーション", "女の子", "先輩\n二行目"}));
    EXPECT_EQ(heard[TalkModelBase::NOTICE_TALK_NEXT_MESSAGE], 3);
    EXPECT_EQ(heard[TalkModelBase::NOTICE_TALK_END], 1);
    EXPECT_TRUE(model()->get_doing_output());  // every later tap stays ignored

    // A new visit starts the script again with both guards down.
    model()->init();
    EXPECT_FALSE(model()->get_doing_output());
    EXPECT_FALSE(model()->get_doing_replacement());
    model()->touchDisplay();
    EXPECT_EQ(model()->getNextScenario().get_sentence(), "ナレーション");
}

}  // namespace
}  // namespace story_tests
