#pragma once
// A meat journey: its content row (name, script keys, price, rewards) joined with its
// progress row (unlocked, successes, failures). Each failure raises its success rate.
#include <cstdint>
#include <string>
#include <vector>

class Challenge {
public:
    // 0.5, 0.75, then 0.9f and 0.99f widened to double.
    static const std::vector<double> SUCCESS_RATES;

    Challenge();
    explicit Challenge(const int32_t& level);
    Challenge(const Challenge&) = default;
    Challenge& operator=(const Challenge&) = default;
    virtual ~Challenge();

    virtual int32_t get_level() const { return _level; }
    virtual void set_level(int32_t value) { _level = value; }
    virtual std::string get_name() const { return _name; }
    virtual void set_name(std::string value) { _name = std::move(value); }
    virtual std::string get_message_try() const { return _message_try; }
    virtual void set_message_try(std::string value) { _message_try = std::move(value); }
    virtual std::string get_message_success() const { return _message_success; }
    virtual void set_message_success(std::string value) { _message_success = std::move(value); }
    virtual std::string get_message_fail() const { return _message_fail; }
    virtual void set_message_fail(std::string value) { _message_fail = std::move(value); }
    virtual int32_t get_price() const { return _price; }
    virtual void set_price(int32_t value) { _price = value; }
    virtual int32_t get_success_fee_money() const { return _success_fee_money; }
    virtual void set_success_fee_money(int32_t value) { _success_fee_money = value; }
    virtual int32_t get_success_fee_power() const { return _success_fee_power; }
    virtual void set_success_fee_power(int32_t value) { _success_fee_power = value; }
    virtual int32_t get_enable() const { return _enable; }
    virtual void set_enable(int32_t value) { _enable = value; }
    virtual int64_t get_success_count() const { return _success_count; }
    virtual void set_success_count(int64_t value) { _success_count = value; }
    virtual int64_t get_fail_count() const { return _fail_count; }
    virtual void set_fail_count(int64_t value) { _fail_count = value; }

    void loadByLevel();
    void save();
    void unlock();
    void addSuccessCount(int32_t n);
    void addFailCount(int32_t n);
    // SUCCESS_RATES at the failure count, clamped to the table (a negative count gives the
    // first entry, a count past the end the last).
    double getSuccessRate() const;
    std::string getPriceString() const;

private:
    int32_t _level = 0;
    std::string _name;
    std::string _message_try;
    std::string _message_success;
    std::string _message_fail;
    int32_t _price = 0;
    int32_t _success_fee_money = 0;
    int32_t _success_fee_power = 0;
    int32_t _enable = 0;
    int64_t _success_count = 0;
    int64_t _fail_count = 0;
};
