// The generated placeholder art loads through the engine as real art would: every sheet's
// frames, every particle file, every node animation with its frame events and last frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Harness.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NodeAnimation.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Resource names (relative to the root) of the files under `folder` ending in `suffix`.
std::vector<std::string> resources(const std::string& root, const std::string& folder, const std::string& suffix) {
    std::vector<std::string> out;
    // The folder is appended to the root as it stands and the root's length is cut off again
    // below, so the root has to end in a slash for names like "img/particle/fire.plist" to come
    // out. A folder that doesn't exist throws here.
    for (const auto& entry : fs::recursive_directory_iterator(root + folder)) {
        const std::string path = entry.path().string();
        // The size check comes first because the subtraction is unsigned and would wrap for a path
        // shorter than the suffix.
        if (entry.is_regular_file() && path.size() > suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(path.substr(root.size()));
    }
    // Directory iteration has no specified order; the particle test compares this list with a
    // fixed one.
    std::sort(out.begin(), out.end());
    return out;
}

testing_support::Harness::Options generatedArt() {
    testing_support::Harness::Options options;
    options.resourceRoot = GAME_RESOURCE_DIR;
    return options;
}

}  // namespace

TEST(GeneratedArtTest, EverySheetAddsFramesThatLieInTheirTexture) {
    testing_support::Harness h(generatedArt());
    const std::string root = h.resourceRoot();
    // Counted so that a walk that finds no sheets can't pass; the particle files skipped below
    // don't add to it.
    size_t sheets = 0;
    for (const std::string& plist : resources(root, "img", ".plist")) {
        // Particle files share the folder and the suffix but describe emitters, and the next test
        // loads them.
        if (plist.rfind("img/particle/", 0) == 0) continue;
        SCOPED_TRACE(plist);
        ++sheets;
        // The names are read from the plist itself, so a frame the cache failed to add shows up as
        // a null lookup below.
        const ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(plist);
        ASSERT_TRUE(dict.count("frames"));
        const ValueMap& frames = dict.at("frames").asValueMap();
        ASSERT_FALSE(frames.empty());
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist));
        for (const auto& entry : frames) {
            SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(entry.first);
            ASSERT_NE(frame, nullptr) << entry.first;
            ASSERT_NE(frame->getTexture(), nullptr);
            const Rect r = frame->getRect();
            EXPECT_GE(r.getMinX(), 0);
            EXPECT_GE(r.getMinY(), 0);
            // The maximum is the edge just past the last pixel, so equality is allowed: a frame 64
            // wide at x 0 fills a texture 64 wide.
            EXPECT_LE(r.getMaxX(), frame->getTexture()->getPixelsWide()) << entry.first;
            EXPECT_LE(r.getMaxY(), frame->getTexture()->getPixelsHigh()) << entry.first;
            // Holds only for frames stored untrimmed, with no transparent border cut off.
            EXPECT_EQ(frame->getOriginalSize(), r.size) << entry.first;
            Sprite* sprite = Sprite::createWithSpriteFrameName(entry.first);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->getContentSize(), r.size);
        }
        // If the frames stayed cached, a name repeated in a later sheet could be found from this
        // one and hide a failed load.
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    }
    // The seven sheets loaded at boot and one per girl.
    EXPECT_GE(sheets, 7u + 30u);
}

TEST(GeneratedArtTest, EveryParticleFileMakesASystemWithItsTexture) {
    testing_support::Harness h(generatedArt());
    const auto files = resources(h.resourceRoot(), "img/particle", ".plist");
    // The whole sorted list is compared, so adding, removing or renaming a particle file means
    // changing it here.
    EXPECT_EQ(files, (std::vector<std::string>{"img/particle/fire.plist", "img/particle/shinka.plist",
                                                "img/particle/smoke.plist"}));
    for (const std::string& plist : files) {
        SCOPED_TRACE(plist);
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        ParticleSystem* system = ParticleSystemQuad::create(plist);
        ASSERT_NE(system, nullptr);
        EXPECT_NE(system->getTexture(), nullptr);
        scene->addChild(system);
        // Particles are emitted as time passes, so the count is read after some frames.
        h.frames(10);
        EXPECT_GT(system->getParticleCount(), 0u);
        Director::getInstance()->reset();
    }
}

TEST(GeneratedArtTest, EveryNodeAnimationPlaysToItsLastFrameWithItsEvents) {
    testing_support::Harness h(generatedArt());
    const auto files = resources(h.resourceRoot(), "res", ".anim.json");
    // An exact count: a new animation under "res" has to raise it.
    EXPECT_EQ(files.size(), 12u);
    for (const std::string& file : files) {
        // The loader takes the name without its ending: "res/a.anim.json" loses ten characters and
        // becomes "res/a".
        const std::string stem = file.substr(0, file.size() - std::string(".anim.json").size());
        SCOPED_TRACE(stem);
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Node* node = NodeAnimationLoader::createNode(stem);
        ActionTimeline* timeline = NodeAnimationLoader::createTimeline(stem);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(timeline, nullptr);
        EXPECT_GT(node->getContentSize().width, 0);
        for (Node* child : node->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            ASSERT_NE(sprite, nullptr);
            EXPECT_NE(sprite->getTexture(), nullptr) << "its picture is generated too";
        }
        // The callbacks below capture both variables by reference, so these must live as long as
        // the timeline can call back.
        std::vector<std::string> events;
        int lastFrames = 0;
        scene->addChild(node);
        node->runAction(timeline);
        // Both callbacks are set before playback starts, so that an event on the first frame is
        // recorded too.
        timeline->setFrameEventCallFunc([&](Frame* f) {
            if (auto* e = dynamic_cast<EventFrame*>(f)) events.push_back(e->getEvent());
        });
        timeline->setLastFrameCallFunc([&] { ++lastFrames; });
        // Played without looping; a second pass would repeat the events and the last-frame call.
        timeline->gotoFrameAndPlay(0, false);
        // Frames divided by frames per second give seconds, and half a second is added as margin:
        // 60 frames at 60 a second advance 1.5 seconds.
        h.advance(timeline->getDuration() / timeline->getFrameRate() + 0.5);
        EXPECT_EQ(lastFrames, 1);
        // Only the animations in this folder carry events, and each must fire both, once and in
        // this order.
        if (stem.rfind("res/win_lose/", 0) == 0) {
            EXPECT_EQ(events, (std::vector<std::string>{"effect_start", "effect_result"}));
            // The scenes leave the result node over the talk's first result line: by its last
            // frame nothing of it may still be seen.
            for (Node* child : node->getChildren()) {
                EXPECT_TRUE(!child->isVisible() || child->getDisplayedOpacity() == 0) << child->getName();
            }
        } else {
            EXPECT_TRUE(events.empty());
        }
        // Ends this animation's scene before the next turn runs its own.
        Director::getInstance()->reset();
    }
}
