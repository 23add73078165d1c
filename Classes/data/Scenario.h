#pragma once
// One line of a script. The key column is named stage_code but holds any script key.
// The speaker role (its low 8 bits, as a signed byte; anything but 1, 2, 3 acts as 0) picks
// the balloon picture, its place on the screen and the speaker's icon.
#include <cstdint>
#include <string>

#include "engine/Types.h"

class Scenario {
public:
    Scenario();
    Scenario(const Scenario&) = default;
    Scenario& operator=(const Scenario&) = default;
    virtual ~Scenario();

    virtual std::string get_stage_code() const { return _stage_code; }
    virtual void set_stage_code(std::string value) { _stage_code = std::move(value); }
    virtual int32_t get_sequence() const { return _sequence; }
    virtual void set_sequence(int32_t value) { _sequence = value; }
    virtual int32_t get_role() const { return _role; }
    virtual void set_role(int32_t value) { _role = value; }
    virtual std::string get_sentence() const { return _sentence; }
    virtual void set_sentence(std::string value) { _sentence = std::move(value); }
    virtual int32_t get_effect() const { return _effect; }
    virtual void set_effect(int32_t value) { _effect = value; }
    virtual std::string get_image_path() const { return _image_path; }
    virtual void set_image_path(std::string value) { _image_path = std::move(value); }

    std::string getBalloonFileName() const;
    // Role 2: the master's icon; role 3: the icon of the man of the stage named by the key;
    // otherwise empty (no icon).
    std::string getIconFileName() const;
    engine::Vec2 getIconPosition() const;
    engine::Vec2 getBalloonPosition() const;
    float getBalloonPositionX() const;
    engine::Vec2 getAnchorPoint() const;

private:
    int8_t speaker() const;

    std::string _stage_code;
    int32_t _sequence = 0;
    int32_t _role = 0;
    std::string _sentence;
    int32_t _effect = 0;
    std::string _image_path;
};
