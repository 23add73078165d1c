/*
 * Checks the particle engine from the property file to the quads that reach the renderer. The
 * fixture writes its own picture and two emitter files, one in which particles fly off and one in
 * which they circle, so each expected value can be traced to a key set here. A test creates a
 * system, hangs it on the running layer, lets frames pass and then looks at the particles or at
 * the recorded quads. The frame counts depend on the duration and lifespan written in the fixture,
 * so changing those values shifts every timeline below.
 */
#include "VisualsTest.h"

#include <cmath>

#include "engine/ParticleSystem.h"

namespace visuals_test {

class ParticleSystemTest : public VisualsTest {
protected:
    // The base set-up comes first because the layer and the files written here build on it. The
    // picture lies in the same folder as the emitter files, which name it without a path.
    void SetUp() override {
        VisualsTest::SetUp();
        layer = runLayer();
        writePicture("img/particle/smoke.png", 8, 8);
        ValueMap d;
        d["duration"] = 0.5;
        d["maxParticles"] = 10;
        d["particleLifespan"] = 0.5;
        // Lifespans range from 0.4 to 0.6 s, so a particle born as emission ends at 0.5 s may live
        // until about 1.1 s.
        d["particleLifespanVariance"] = 0.1;
        d["angle"] = 90.0;
        d["angleVariance"] = 10.0;
        d["speed"] = 100.0;
        d["emitterType"] = 0;
        d["startParticleSize"] = 10.0;
        d["finishParticleSize"] = 20.0;
        d["startColorRed"] = 1.0;
        d["startColorGreen"] = 0.5;
        d["startColorBlue"] = 0.0;
        d["startColorAlpha"] = 1.0;
        d["finishColorAlpha"] = 0.0;
        d["textureFileName"] = "smoke.png";
        ASSERT_TRUE(FileUtils::getInstance()->writeToFile(d, root + "img/particle/smoke.plist"));
        // The same map is reused for the second file: it loses its texture and switches emitter
        // type, while timing, sizes and colours stay as in the first.
        d.erase("textureFileName");
        d["emitterType"] = 1;
        // Equal radii keep a particle at the same distance for its whole life, which the ring
        // check in RunsAreTheSameEveryTime needs.
        d["maxRadius"] = 50.0;
        d["minRadius"] = 50.0;
        d["rotatePerSecond"] = 180.0;
        ASSERT_TRUE(FileUtils::getInstance()->writeToFile(d, root + "img/particle/ring.plist"));
    }
    // Uses EXPECT because the ASSERT macros return without a value and so compile only in void
    // functions.
    ParticleSystemQuad* smoke() {
        ParticleSystemQuad* p = ParticleSystemQuad::create("img/particle/smoke.plist");
        EXPECT_NE(p, nullptr);
        layer->addChild(p);
        return p;
    }
    Layer* layer = nullptr;
};

TEST_F(ParticleSystemTest, BlendFactorsComeFromTheFileAndFrameItsParticles) {
    struct Case {
        const char* name;
        int src, dst;  // -1: key absent
        bool additive;
    };
    // Both additive cases have destination factor 1 although their sources differ; a file without
    // the keys must fall back to a blend that is not additive.
    const Case cases[] = {
        {"additive", 770, 1, true},
        {"one, one", 1, 1, true},
        {"alpha", 770, 771, false},
        {"absent", -1, -1, false},
    };
    for (const Case& c : cases) {
        // Starts again from the plain file each time, so factors written for one case cannot leak
        // into the "absent" one.
        ValueMap d = FileUtils::getInstance()->getValueMapFromFile(root + "img/particle/smoke.plist");
        if (c.src >= 0) d["blendFuncSource"] = c.src;
        if (c.dst >= 0) d["blendFuncDestination"] = c.dst;
        ASSERT_TRUE(FileUtils::getInstance()->writeToFile(d, root + "img/particle/blend.plist"));
        ParticleSystemQuad* p = ParticleSystemQuad::create("img/particle/blend.plist");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->isBlendAdditive(), c.additive) << c.name;
        if (c.src >= 0) {
            EXPECT_EQ(p->getBlendFunc().src, static_cast<unsigned>(c.src)) << c.name;
        }
        layer->addChild(p);
        // At 20 particles a second, ten frames of 1/60 s give about three particles, enough for
        // the quad check not to run on nothing.
        frames(10);
        draw();
        ASSERT_FALSE(renderer.quads.empty()) << c.name;
        for (const auto& q : renderer.quads) EXPECT_EQ(q.blend.isAdditive(), c.additive) << c.name;
        EXPECT_EQ(renderer.blend, BlendFunc::ALPHA_NON_PREMULTIPLIED) << c.name << ": put back after the particles";
        // A system left on the layer would be drawn again in the next round and judged by that
        // case's expectation.
        p->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, ReadsTheFile) {
    ParticleSystemQuad* p = smoke();
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    EXPECT_EQ(p->getTotalParticles(), 10u);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 20.f) << "maxParticles / particleLifespan";
    EXPECT_FLOAT_EQ(p->getStartSize(), 10.f);
    EXPECT_EQ(p->getStartColor(), Color4F(1, 0.5f, 0, 1));
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPath(), root + "img/particle/smoke.png");
    EXPECT_EQ(ParticleSystemQuad::create("img/particle/none.plist"), nullptr);
    EXPECT_TRUE(logged("none.plist"));
}

// Emission stops at 0.5 s but the system must stay until its particles are gone. The checks fall
// at 15, 31 and 71 frames, at 60 frames a second about 0.25, 0.52 and 1.18 s, the last one past
// the 1.1 s limit.
TEST_F(ParticleSystemTest, FinishesAndRemovesItselfOnceTheLastParticleDied) {
    ParticleSystemQuad* p = smoke();
    p->setAutoRemoveOnFinish(true);
    p->setStartColor(Color4F::WHITE);
    p->setEndColor(Color4F::GRAY);
    frames(15);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);
    // The angle of 90 degrees varies by only 10 either way, so each particle heads upwards.
    for (const auto& particle : p->getParticles()) EXPECT_GT(particle.pos.y, 0) << "they rise";
    frames(16);
    EXPECT_FALSE(p->isActive()) << "the half second has passed";
    EXPECT_EQ(layer->getChildrenCount(), 1u) << "living particles keep it";
    frames(40);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, EndlessSystemsStayUntilStopped) {
    ParticleSystemQuad* p = smoke();
    p->setDuration(ParticleSystem::DURATION_INFINITY);
    p->setAutoRemoveOnFinish(true);
    frames(600);
    EXPECT_TRUE(p->isActive());
    EXPECT_LE(p->getParticleCount(), 10u);
    // 20 particles a second living at least 0.4 s keep about 8 alive, so more than 5 shows that
    // dead ones are being replaced.
    EXPECT_GT(p->getParticleCount(), 5u);
    p->stopSystem();
    // One second outlasts the longest lifespan of 0.6 s, so the stopped system has run empty and
    // removed itself.
    frames(60);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, PauseFreezesTheSimulation) {
    ParticleSystemQuad* p = smoke();
    frames(10);
    std::vector<Vec2> before;
    for (const auto& particle : p->getParticles()) before.push_back(particle.pos);
    p->pause();
    // Without the pause, 100 frames would outlast both the emission and the last particle.
    frames(100);
    // The sizes must match before the loop, which indexes the live particles by the length of the
    // saved list.
    ASSERT_EQ(p->getParticles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(p->getParticles()[i].pos, before[i]);
    p->resume();
    frames(100);
    EXPECT_FALSE(p->isActive());
}

// Two systems made from one file and run side by side must match particle by particle, so any
// random spread has to repeat for each new system.
TEST_F(ParticleSystemTest, RunsAreTheSameEveryTime) {
    for (const char* file : {"img/particle/smoke.plist", "img/particle/ring.plist"}) {
        ParticleSystemQuad* a = ParticleSystemQuad::create(file);
        ParticleSystemQuad* b = ParticleSystemQuad::create(file);
        layer->addChild(a);
        layer->addChild(b);
        frames(20);
        ASSERT_EQ(a->getParticleCount(), b->getParticleCount()) << file;
        ASSERT_GT(a->getParticleCount(), 0u) << file;
        for (size_t i = 0; i < a->getParticleCount(); ++i) {
            EXPECT_EQ(a->getParticles()[i].pos, b->getParticles()[i].pos) << file;
            EXPECT_FLOAT_EQ(a->getParticles()[i].size, b->getParticles()[i].size) << file;
        }
    }
    // Children stand in the order they were added: the smoke pair at 0 and 1, the ring pair at 2
    // and 3.
    auto* ring = static_cast<ParticleSystem*>(layer->getChildren().at(2));
    EXPECT_EQ(ring->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    for (const auto& particle : ring->getParticles()) EXPECT_NEAR(particle.pos.length(), 50.f, 0.01f);
}

TEST_F(ParticleSystemTest, DrawsOneQuadPerParticleInTheSystemsSpace) {
    ParticleSystemQuad* p = smoke();
    p->setPosition(100, 200);
    p->setScale(2);
    frames(5);
    renderer.clear();
    draw();
    ASSERT_EQ(renderer.quads.size(), p->getParticleCount());
    const auto& first = p->getParticles().front();
    const auto& quad = renderer.quads.front();
    EXPECT_EQ(quad.texture, root + "img/particle/smoke.png");
    Vec2 centre = (quad.origin + quad.corner) / 2;
    // Position and scale of the node apply to the particle: one at (3, 4) would be drawn around
    // (106, 208).
    EXPECT_NEAR(centre.x, 100 + 2 * first.pos.x, 0.01f);
    EXPECT_NEAR(centre.y, 200 + 2 * first.pos.y, 0.01f);
    EXPECT_EQ(quad.tint.r, std::lround(first.color.r * 255)) << "the particle's colour";
    // Red starts at 1.0, so a value below 255 proves that the colour has already moved during the
    // five frames.
    EXPECT_LT(quad.tint.r, 255) << "on its way to the end colour";
    EXPECT_EQ(quad.tint.a, std::lround(first.color.a * 255));
}

}  // namespace visuals_test
