#pragma once
// Particle systems read from property lists in the particle designer's format. The keys read:
//   duration (seconds, -1: endless), maxParticles, emissionRate (absent: maxParticles /
//   particleLifespan), particleLifespan(+Variance), emitterType (0 gravity, 1 radius),
//   sourcePositionVariancex/y, angle(+Variance) and speed(+Variance) in degrees and points/s,
//   gravityx/y, radialAcceleration / radialAccelVariance, tangentialAcceleration /
//   tangentialAccelVariance, maxRadius(+Variance), minRadius(+Variance),
//   rotatePerSecond(+Variance), startParticleSize(+Variance), finishParticleSize(+Variance)
//   (-1: the start size), rotationStart/End(+Variance), startColor{Red,Green,Blue,Alpha} and
//   finishColor... with their ...Variance... twins (0 to 1), textureFileName (next to the
//   file, else a resource name), blendFuncSource / blendFuncDestination (the usual graphics
//   constants: 770 and 1 add the particles to what is below, 770 and 771 blend them by their
//   alpha; absent: blended by alpha). Other missing keys are 0. An embedded picture (textureImageData)
//   is not read: particles without a texture are drawn as filled squares.
//
// The simulation runs in the system's own space (particles move with the node) on the
// frames' dt, with a random source of fixed seed, so a run is the same every time. It runs
// while the node runs and is not paused (pause()/resume() freeze and continue it). When the
// duration has passed the system stops emitting; with auto-remove on it removes itself from
// its parent (with clean-up) once its last particle has died.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Value.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = -1;
    enum class Mode { GRAVITY, RADIUS };

    // Null (and a log line) when the file cannot be read.
    static ParticleSystem* create(const std::string& plist);
    ~ParticleSystem() override;
    virtual bool initWithFile(const std::string& plist);
    // `fileDirectory`: where the texture is looked for first (ends with '/', or empty).
    virtual bool initWithDictionary(const ValueMap& dict, const std::string& fileDirectory);

    void stopSystem();   // no new particles; the living ones finish their lives
    void resetSystem();  // starts again from nothing
    bool isActive() const { return _active; }

    float getDuration() const { return _duration; }
    void setDuration(float seconds) { _duration = seconds; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float perSecond) { _emissionRate = perSecond; }
    unsigned int getTotalParticles() const { return _totalParticles; }
    unsigned int getParticleCount() const { return static_cast<unsigned int>(_particles.size()); }
    float getStartSize() const { return _startSize; }
    float getLife() const { return _life; }
    Mode getEmitterMode() const { return _mode; }
    Texture2D* getTexture() const { return _texture; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    bool isBlendAdditive() const { return _blendFunc.isAdditive(); }

    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& toWorld) override;

    struct Particle {
        Vec2 pos, dir;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode
    };
    const std::vector<Particle>& getParticles() const { return _particles; }

protected:
    ParticleSystem() = default;
    float random11();  // -1 to 1
    void addParticle();
    void stepParticles(float dt);

    std::vector<Particle> _particles;
    std::mt19937 _random{0x5eed};
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc;
    Mode _mode = Mode::GRAVITY;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _duration = DURATION_INFINITY;
    float _elapsed = 0;
    float _emitCounter = 0;
    float _emissionRate = 0;
    unsigned int _totalParticles = 0;
    float _life = 0, _lifeVar = 0;
    float _angle = 0, _angleVar = 0;
    float _speed = 0, _speedVar = 0;
    Vec2 _gravity, _posVar;
    float _radialAccel = 0, _radialAccelVar = 0, _tangentialAccel = 0, _tangentialAccelVar = 0;
    float _startRadius = 0, _startRadiusVar = 0, _endRadius = 0, _endRadiusVar = 0;
    float _rotatePerSecond = 0, _rotatePerSecondVar = 0;
    float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    Color4F _startColor, _startColorVar{0, 0, 0, 0}, _endColor, _endColorVar{0, 0, 0, 0};
};

// Drawn as one quad per particle.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create(const std::string& plist);

protected:
    ParticleSystemQuad() = default;
};

}  // namespace engine
