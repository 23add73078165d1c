#pragma once
// A meat lying on the grill: which meat kind it is, where it lies (fractions of the grill's
// width and height) and its number among the grill's meats. The cook state lives only in
// memory: a meat read back from the save table is raw again.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/Types.h"

class DeployedMeat {
public:
    static const std::string FILENAME_HEAD;  // "niku_"
    static const double ROASTED_TIME;        // 3.0 s after its sprite is placed
    static const double BURNT_TIME;          // 6.0 s after its sprite is placed

    DeployedMeat();
    DeployedMeat(const DeployedMeat&) = default;
    DeployedMeat& operator=(const DeployedMeat&) = default;
    virtual ~DeployedMeat();

    virtual int32_t get_sequence() const { return _sequence; }
    virtual void set_sequence(int32_t value) { _sequence = value; }
    virtual std::string get_code() const { return _code; }
    virtual void set_code(std::string value) { _code = std::move(value); }
    virtual double get_relative_percentage_x() const { return _relative_percentage_x; }
    virtual void set_relative_percentage_x(double value) { _relative_percentage_x = value; }
    virtual double get_relative_percentage_y() const { return _relative_percentage_y; }
    virtual void set_relative_percentage_y(double value) { _relative_percentage_y = value; }

    // 0 raw, 1 roasted, 2 burnt.
    int8_t get_cook_state() const { return _cook_state; }
    void roasted() { _cook_state = 1; }
    void burnt() { _cook_state = 2; }

    std::string getObjectFileName() const;  // "niku_" + code + ".png"
    // The sprite's place inside a grill of that size.
    engine::Vec2 getRelativePoint(const engine::Size& size) const;

private:
    int32_t _sequence = 0;
    std::string _code;
    double _relative_percentage_x = 0.0;
    double _relative_percentage_y = 0.0;
    int8_t _cook_state = 0;
};
