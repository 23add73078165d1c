#pragma once
// Dynamically typed values for property lists and dictionaries.
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, INTEGER, BOOLEAN, DOUBLE, STRING, VECTOR, MAP };
    Value();
    Value(int v);
    Value(long v);
    Value(long long v);
    Value(unsigned int v);
    Value(bool v);
    Value(double v);
    Value(float v);
    Value(const char* v);
    Value(const std::string& v);
    Value(const ValueVector& v);
    Value(const ValueMap& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }
    // Conversions as a property list reader expects: numbers from strings, "true"/"false".
    int asInt() const;
    long long asInt64() const;
    bool asBool() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    std::string asString() const;  // a real in its shortest exact form; containers give ""
    // The mutable container accessors turn a value of another type into an empty container
    // of the asked kind; the const ones give an empty container instead.
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    static const Value Null;

private:
    void clear();
    void copyFrom(const Value& other);
    Type _type = Type::NONE;
    long long _int = 0;
    double _double = 0;
    bool _bool = false;
    std::string _string;
    ValueVector* _vector = nullptr;
    ValueMap* _map = nullptr;
};

}  // namespace engine
