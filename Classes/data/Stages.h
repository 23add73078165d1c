#pragma once
// A stage: its man, the women power needed for the decisive battle, the fee, titles, the
// next stage and the two girl codes that win (content row), and the two won flags (progress
// row).
#include <cstdint>
#include <string>

class Stages {
public:
    Stages();
    explicit Stages(const std::string& code);
    Stages(const Stages&) = default;
    Stages& operator=(const Stages&) = default;
    virtual ~Stages();

    virtual std::string get_code() const { return _code; }
    virtual void set_code(std::string value) { _code = std::move(value); }
    virtual std::string get_next_stage_code() const { return _next_stage_code; }
    virtual void set_next_stage_code(std::string value) { _next_stage_code = std::move(value); }
    virtual std::string get_mens_code() const { return _mens_code; }
    virtual void set_mens_code(std::string value) { _mens_code = std::move(value); }
    virtual int32_t get_required_level() const { return _required_level; }
    virtual void set_required_level(int32_t value) { _required_level = value; }
    virtual int32_t get_success_fee() const { return _success_fee; }
    virtual void set_success_fee(int32_t value) { _success_fee = value; }
    virtual std::string get_name() const { return _name; }
    virtual void set_name(std::string value) { _name = std::move(value); }
    virtual std::string get_battle_title() const { return _battle_title; }
    virtual void set_battle_title(std::string value) { _battle_title = std::move(value); }
    virtual std::string get_success_condition_1() const { return _success_condition_1; }
    virtual void set_success_condition_1(std::string value) { _success_condition_1 = std::move(value); }
    virtual std::string get_success_condition_2() const { return _success_condition_2; }
    virtual void set_success_condition_2(std::string value) { _success_condition_2 = std::move(value); }
    virtual int32_t get_success_1() const { return _success_1; }
    virtual void set_success_1(int32_t value) { _success_1 = value; }
    virtual int32_t get_success_2() const { return _success_2; }
    virtual void set_success_2(int32_t value) { _success_2 = value; }

    // Sets the code, then reads the content row and the save row; fields whose row is
    // missing keep their values.
    void init(const std::string& code);
    // Marks the stage won by that condition. The flag changes in memory only together with
    // its save row: when the write fails the flag stays as it was and false is returned.
    bool successByConditionOne();
    bool successByConditionTwo();
    bool isAlreadySucceed() const;
    // True when the stage's save row was written.
    bool save();

private:
    bool markSucceeded(int32_t Stages::*flag);

    std::string _code;
    std::string _next_stage_code;
    std::string _mens_code;
    int32_t _required_level = 0;
    int32_t _success_fee = 0;
    std::string _name;
    std::string _battle_title;
    std::string _success_condition_1;
    std::string _success_condition_2;
    int32_t _success_1 = 0;
    int32_t _success_2 = 0;
};
