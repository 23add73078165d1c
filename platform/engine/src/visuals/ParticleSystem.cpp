/*
 * Runs a particle emitter configured from a property-list dictionary and draws its live particles
 * one at a time. The create functions load and initialise an emitter, and initWithDictionary
 * copies the settings and schedules update. Each update emits new particles, then ages and moves
 * the whole pool, and may finally detach the node once it has stopped and emptied. Randomness
 * enters only in addParticle, which turns base values and variances into start values and
 * per-second deltas, so stepping needs no settings beyond the mode and gravity. Particle positions
 * are relative to the node until draw applies its world transform.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "PlistGeometry.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

constexpr float DEG = 3.14159265358979f / 180.f;

// A missing key and an explicit null both read as 0, so code that must tell absence from zero
// tests the dictionary itself, as is done for emissionRate and the blend function.
float number(const ValueMap& dict, const char* key) {
    auto it = dict.find(key);
    return it == dict.end() || it->second.isNull() ? 0.f : it->second.asFloat();
}

Color4F color(const ValueMap& dict, const std::string& prefix) {
    return Color4F(number(dict, (prefix + "Red").c_str()), number(dict, (prefix + "Green").c_str()),
                   number(dict, (prefix + "Blue").c_str()), number(dict, (prefix + "Alpha").c_str()));
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Scales a colour channel by the node's displayed factor k and rounds to a byte: v 0.5 with k 1
// gives 127.5, stored as 128. v is clamped here, but k must already lie in 0..1 for the result to
// fit.
uint8_t channel(float v, float k) { return static_cast<uint8_t>(std::lround(clamp01(v) * k * 255)); }

// Takes ownership of a fresh object: deletes it when loading fails, otherwise gives it to the
// autorelease pool, so a caller that keeps the result must retain it.
template <class T>
T* make(T* system, const std::string& plist) {
    if (!system->initWithFile(plist)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plist) { return make(new ParticleSystem(), plist); }

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plist) {
    return make(new ParticleSystemQuad(), plist);
}

ParticleSystem::~ParticleSystem() {
    if (_texture) _texture->release();
}

bool ParticleSystem::initWithFile(const std::string& plistName) {
    // The resolved path is needed below as well, because the texture is looked for beside the list
    // file.
    std::string full = FileUtils::getInstance()->fullPathForFilename(plistName);
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(full);
    if (dict.empty()) {
        log("ParticleSystem: cannot read '%s'", plistName.c_str());
        return false;
    }
    return initWithDictionary(dict, plist::directoryOf(full));
}

// A texture that cannot be loaded does not fail initialisation; draw then fills plain squares
// instead.
bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& fileDirectory) {
    if (!Node::init()) return false;
    _duration = number(d, "duration");
    _totalParticles = static_cast<unsigned int>(std::max(0.f, number(d, "maxParticles")));
    _life = number(d, "particleLifespan");
    _lifeVar = number(d, "particleLifespanVariance");
    // Without an explicit rate, the pool is refilled once per lifespan: 100 particles living 2
    // seconds give 50 per second. A lifespan of 0 gives rate 0, and update then emits nothing.
    _emissionRate = d.count("emissionRate") ? number(d, "emissionRate")
                                           : (_life > 0 ? static_cast<float>(_totalParticles) / _life : 0.f);
    _mode = number(d, "emitterType") == 1 ? Mode::RADIUS : Mode::GRAVITY;
    _posVar = Vec2(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
    _angle = number(d, "angle");
    _angleVar = number(d, "angleVariance");
    _speed = number(d, "speed");
    _speedVar = number(d, "speedVariance");
    _gravity = Vec2(number(d, "gravityx"), number(d, "gravityy"));
    _radialAccel = number(d, "radialAcceleration");
    _radialAccelVar = number(d, "radialAccelVariance");
    _tangentialAccel = number(d, "tangentialAcceleration");
    _tangentialAccelVar = number(d, "tangentialAccelVariance");
    // maxRadius feeds the start and minRadius the end, so particles move inward when the first is
    // the larger.
    _startRadius = number(d, "maxRadius");
    _startRadiusVar = number(d, "maxRadiusVariance");
    _endRadius = number(d, "minRadius");
    _endRadiusVar = number(d, "minRadiusVariance");
    _rotatePerSecond = number(d, "rotatePerSecond");
    _rotatePerSecondVar = number(d, "rotatePerSecondVariance");
    _startSize = number(d, "startParticleSize");
    _startSizeVar = number(d, "startParticleSizeVariance");
    _endSize = number(d, "finishParticleSize");
    _endSizeVar = number(d, "finishParticleSizeVariance");
    _startSpin = number(d, "rotationStart");
    _startSpinVar = number(d, "rotationStartVariance");
    _endSpin = number(d, "rotationEnd");
    _endSpinVar = number(d, "rotationEndVariance");
    _startColor = color(d, "startColor");
    _startColorVar = color(d, "startColorVariance");
    _endColor = color(d, "finishColor");
    _endColorVar = color(d, "finishColorVariance");
    // With neither key present the member keeps its default. With just one, the other factor is
    // read as 0.
    if (d.count("blendFuncSource") || d.count("blendFuncDestination")) {
        _blendFunc.src = static_cast<unsigned>(number(d, "blendFuncSource"));
        _blendFunc.dst = static_cast<unsigned>(number(d, "blendFuncDestination"));
    }

    auto tex = d.find("textureFileName");
    std::string name = tex == d.end() ? std::string() : tex->second.asString();
    if (!name.empty()) {
        FileUtils* files = FileUtils::getInstance();
        std::string path = fileDirectory + name;
        // The list file's own directory is tried first; an absolute name, or one not found there,
        // is passed on unchanged.
        if (name[0] == '/' || !files->isFileExist(path)) path = name;
        _texture = Director::getInstance()->getTextureCache()->addImage(path);
        if (_texture) _texture->retain();
    }
    _particles.reserve(_totalParticles);
    scheduleUpdate();
    return true;
}

// Maps the generator's smallest output to -1 and its largest to 1, so base + variance * random11()
// spans base minus variance to base plus variance.
float ParticleSystem::random11() {
    return static_cast<float>(_random() - _random.min()) / static_cast<float>(_random.max() - _random.min()) * 2.f - 1.f;
}

// Ends emission only. Live particles keep moving in update until they expire, whereas resetSystem
// discards them at once.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.f, _life + _lifeVar * random11());
    p.pos = Vec2(_posVar.x * random11(), _posVar.y * random11());
    Color4F start(clamp01(_startColor.r + _startColorVar.r * random11()),
                  clamp01(_startColor.g + _startColorVar.g * random11()),
                  clamp01(_startColor.b + _startColorVar.b * random11()),
                  clamp01(_startColor.a + _startColorVar.a * random11()));
    Color4F end(clamp01(_endColor.r + _endColorVar.r * random11()), clamp01(_endColor.g + _endColorVar.g * random11()),
                clamp01(_endColor.b + _endColorVar.b * random11()), clamp01(_endColor.a + _endColorVar.a * random11()));
    float life = p.timeToLive > 0 ? p.timeToLive : 1.f;
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);
    p.size = std::max(0.f, _startSize + _startSizeVar * random11());
    // An end size of exactly -1 means the particle keeps its start size, and the end variance is
    // ignored.
    if (_endSize == -1) {
        p.deltaSize = 0;
    } else {
        p.deltaSize = (std::max(0.f, _endSize + _endSizeVar * random11()) - p.size) / life;
    }
    p.rotation = _startSpin + _startSpinVar * random11();
    p.deltaRotation = (_endSpin + _endSpinVar * random11() - p.rotation) / life;
    float angle = (_angle + _angleVar * random11()) * DEG;
    if (_mode == Mode::GRAVITY) {
        float speed = _speed + _speedVar * random11();
        p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = _radialAccel + _radialAccelVar * random11();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * random11();
    } else {
        p.radius = _startRadius + _startRadiusVar * random11();
        p.deltaRadius = (_endRadius + _endRadiusVar * random11() - p.radius) / life;
        p.angle = angle;
        // Converted to radians per second despite the field's name, to match p.angle.
        p.degreesPerSecond = (_rotatePerSecond + _rotatePerSecondVar * random11()) * DEG;
    }
    _particles.push_back(p);
}

void ParticleSystem::stepParticles(float dt) {
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle overwrites the dead one, which avoids shifting the rest but does
            // not preserve order. The index stays put so that the moved particle is stepped too.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_mode == Mode::GRAVITY) {
            Vec2 radial;
            float len = p.pos.length();
            // A particle exactly on the origin has no outward direction, so both vectors stay zero
            // and only gravity acts. At (3,4) radial is (0.6,0.8) and tangential is (-0.8,0.6), a
            // quarter turn counter-clockwise.
            if (len > 0) radial = p.pos / len;
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from angle and radius, so the random offset set in
            // addParticle has no effect in this mode once a particle is stepped.
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                          p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::update(float dt) {
    if (_active && _emissionRate > 0) {
        float interval = 1.f / _emissionRate;
        // Time is not saved up while the pool is full, otherwise freed slots would be refilled in
        // a burst.
        if (_particles.size() < _totalParticles) _emitCounter += dt;
        // At 50 per second the interval is 0.02, so a dt of 0.05 emits two particles and carries
        // 0.01 into the next update.
        while (_particles.size() < _totalParticles && _emitCounter > interval) {
            addParticle();
            _emitCounter -= interval;
        }
    }
    if (_active) {
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _elapsed >= _duration) stopSystem();
    }
    stepParticles(dt);
    // Kept last because leaving the parent can release the final reference to this node.
    if (!_active && _particles.empty() && _autoRemoveOnFinish && getParent()) {
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& toWorld) {
    if (!renderer || _particles.empty()) return;
    renderer->setBlendFunc(_blendFunc);
    for (const Particle& p : _particles) {
        if (p.size <= 0) continue;
        float c = std::cos(p.rotation * DEG), s = std::sin(p.rotation * DEG), h = p.size / 2;
        // Centred on the particle, turned clockwise.
        AffineTransform quad;
        quad.a = c;
        quad.b = -s;
        quad.c = s;
        quad.d = c;
        // The translation cancels where the rotation sends the square's middle (h,h), so that
        // point lands on p.pos. Unrotated, this is simply p.pos minus h on both axes.
        quad.tx = p.pos.x - (c * h + s * h);
        quad.ty = p.pos.y - (-s * h + c * h);
        Color4B tint(channel(p.color.r, _displayedColor.r / 255.f), channel(p.color.g, _displayedColor.g / 255.f),
                     channel(p.color.b, _displayedColor.b / 255.f), channel(p.color.a, _displayedOpacity / 255.f));
        AffineTransform world = quad.concat(toWorld);
        if (_texture) {
            renderer->drawTexture(_texture, Rect(Vec2::ZERO, _texture->getContentSize()), false,
                                  Size(p.size, p.size), world, tint, false, false);
        } else {
            renderer->fillPolygon({Vec2(0, 0), Vec2(p.size, 0), Vec2(p.size, p.size), Vec2(0, p.size)}, tint, world);
        }
    }
    // The blend function is renderer state shared with later drawing, so it is put back to the
    // ordinary mode instead of leaking out.
    renderer->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace engine
