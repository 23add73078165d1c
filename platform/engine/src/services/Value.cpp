/*
 * Holds one value of a changing type: nothing, integer, boolean, double, string, vector or map.
 * _type tells which field counts, and the others are ignored. Vectors and maps live on the heap
 * and belong to a single Value: copying duplicates them in depth, moving hands over the pointer.
 * The as...() readers convert between the simple types, while the non-const container accessors
 * turn the value itself into a container.
 */
#include "engine/Value.h"

#include <charconv>
#include <cstdlib>

namespace engine {

const Value Value::Null;

Value::Value() = default;
Value::Value(int v) : _type(Type::INTEGER), _int(v) {}
Value::Value(long v) : _type(Type::INTEGER), _int(v) {}
Value::Value(long long v) : _type(Type::INTEGER), _int(v) {}
Value::Value(unsigned int v) : _type(Type::INTEGER), _int(v) {}
Value::Value(bool v) : _type(Type::BOOLEAN), _bool(v) {}
Value::Value(double v) : _type(Type::DOUBLE), _double(v) {}
Value::Value(float v) : _type(Type::DOUBLE), _double(v) {}
// A null pointer becomes an empty string, which is still a STRING and so not equal to Null.
Value::Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
Value::Value(const std::string& v) : _type(Type::STRING), _string(v) {}
Value::Value(const ValueVector& v) : _type(Type::VECTOR), _vector(new ValueVector(v)) {}
Value::Value(const ValueMap& v) : _type(Type::MAP), _map(new ValueMap(v)) {}
Value::Value(const Value& other) { copyFrom(other); }

Value::Value(Value&& other) noexcept
    : _type(other._type), _int(other._int), _double(other._double), _bool(other._bool),
      _string(std::move(other._string)), _vector(other._vector), _map(other._map) {
    // Without this both destructors would delete the same container. The type must go to NONE too,
    // or asValueVector() on the source would follow a null pointer.
    other._vector = nullptr;
    other._map = nullptr;
    other._type = Type::NONE;
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copying first matters when other sits inside this value's own container, as in v =
        // v.asValueVector()[0]: clearing first would destroy the source.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        clear();
        _type = other._type;
        _int = other._int;
        _double = other._double;
        _bool = other._bool;
        _string = std::move(other._string);
        _vector = other._vector;
        _map = other._map;
        other._vector = nullptr;
        other._map = nullptr;
        other._type = Type::NONE;
    }
    return *this;
}

Value::~Value() { clear(); }

// The pointers must be nulled, since the object lives on after most calls and the destructor
// deletes them again.
void Value::clear() {
    delete _vector;
    delete _map;
    _vector = nullptr;
    _map = nullptr;
    _type = Type::NONE;
    _int = 0;
    _double = 0;
    _bool = false;
    _string.clear();
}

// Overwrites _vector and _map without freeing them, so it suits just a fresh object, as in the
// copy constructor.
void Value::copyFrom(const Value& other) {
    _type = other._type;
    _int = other._int;
    _double = other._double;
    _bool = other._bool;
    _string = other._string;
    _vector = other._vector ? new ValueVector(*other._vector) : nullptr;
    _map = other._map ? new ValueMap(*other._map) : nullptr;
}

// Doubles lose their fraction towards zero: 2.9 gives 2, -2.9 gives -2.
long long Value::asInt64() const {
    switch (_type) {
        case Type::INTEGER: return _int;
        case Type::BOOLEAN: return _bool ? 1 : 0;
        case Type::DOUBLE: return static_cast<long long>(_double);
        case Type::STRING: {
            if (_string == "true") return 1;
            // Reads leading digits: "12abc" gives 12 and "abc" gives 0.
            return std::strtoll(_string.c_str(), nullptr, 10);
        }
        default: return 0;
    }
}

int Value::asInt() const { return static_cast<int>(asInt64()); }

bool Value::asBool() const {
    switch (_type) {
        case Type::INTEGER: return _int != 0;
        case Type::BOOLEAN: return _bool;
        case Type::DOUBLE: return _double != 0;
        case Type::STRING:
            if (_string == "true" || _string == "yes") return true;
            if (_string == "false" || _string == "no" || _string.empty()) return false;
            // Other text counts by its number: "2" is true, "0.0" and "abc" are false.
            return std::strtod(_string.c_str(), nullptr) != 0;
        default: return false;
    }
}

double Value::asDouble() const {
    switch (_type) {
        case Type::INTEGER: return static_cast<double>(_int);
        case Type::BOOLEAN: return _bool ? 1.0 : 0.0;
        case Type::DOUBLE: return _double;
        case Type::STRING:
            // "yes" is not known here: it gives 0, though asBool() takes it as true.
            if (_string == "true") return 1.0;
            return std::strtod(_string.c_str(), nullptr);
        default: return 0;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::INTEGER: return std::to_string(_int);
        case Type::BOOLEAN: return _bool ? "true" : "false";
        case Type::DOUBLE: {
            // Shortest text that reads back to the same double.
            char buf[64];
            auto res = std::to_chars(buf, buf + sizeof buf, _double);
            // to_chars() writes no terminating zero, so the end must come from res.ptr. 0.1 gives
            // "0.1" and 2.0 gives "2".
            return std::string(buf, res.ptr);
        }
        case Type::STRING: return _string;
        default: return "";
    }
}

// On any other type the old content is dropped and an empty vector takes its place, so use the
// const overload just to look.
ValueVector& Value::asValueVector() {
    if (_type != Type::VECTOR) {
        clear();
        _type = Type::VECTOR;
        _vector = new ValueVector();
    }
    return *_vector;
}

// Leaves the value as it is; a mismatch yields one shared empty vector.
const ValueVector& Value::asValueVector() const {
    static const ValueVector empty;
    return _type == Type::VECTOR ? *_vector : empty;
}

// Discards a non-map content in the same way as asValueVector().
ValueMap& Value::asValueMap() {
    if (_type != Type::MAP) {
        clear();
        _type = Type::MAP;
        _map = new ValueMap();
    }
    return *_map;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return _type == Type::MAP ? *_map : empty;
}

bool Value::operator==(const Value& other) const {
    // No conversion takes place: integer 1 differs from double 1.0 and from the text "1". Past
    // this check both sides hold the same type, so the container pointers below can be followed.
    if (_type != other._type) return false;
    switch (_type) {
        case Type::NONE: return true;
        case Type::INTEGER: return _int == other._int;
        case Type::BOOLEAN: return _bool == other._bool;
        case Type::DOUBLE: return _double == other._double;
        case Type::STRING: return _string == other._string;
        case Type::VECTOR: return *_vector == *other._vector;
        case Type::MAP: return *_map == *other._map;
    }
    return false;
}

}  // namespace engine
