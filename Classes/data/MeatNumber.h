/*
 * Plain value whose fields MeatNumberDao::setAllValue fills through the setters. The two text
 * methods read _number and _price at call time, so they follow any later setter call.
 */
#pragma once
// One step of the most meats on the grill, bought in the shop.
#include <cstdint>
#include <string>

class MeatNumber {
public:
    MeatNumber();
    MeatNumber(const MeatNumber&) = default;
    MeatNumber& operator=(const MeatNumber&) = default;
    virtual ~MeatNumber();

    virtual int32_t get_rank() const { return _rank; }
    virtual void set_rank(int32_t value) { _rank = value; }
    virtual int32_t get_number() const { return _number; }
    virtual void set_number(int32_t value) { _number = value; }
    virtual int32_t get_price() const { return _price; }
    virtual void set_price(int32_t value) { _price = value; }
    virtual int32_t get_sequence() const { return _sequence; }
    virtual void set_sequence(int32_t value) { _sequence = value; }

    std::string getDescription() const;
    std::string getPriceString() const;

private:
    // All four stay 0 until a row is read, so 0 can also mean not loaded yet.
    int32_t _rank = 0;
    int32_t _number = 0;
    int32_t _price = 0;
    int32_t _sequence = 0;
};
