/*
 * Carries one row of mens_infomation: the man's code, a priority and the text. MensInfomationDao
 * sets all three fields, and its query does the sorting.
 */
#pragma once
// One fact about a man; the facts are revealed in ascending priority.
#include <cstdint>
#include <string>

class MenInfomation {
public:
    MenInfomation();
    MenInfomation(const MenInfomation&) = default;
    MenInfomation& operator=(const MenInfomation&) = default;
    virtual ~MenInfomation();

    virtual std::string get_men_code() const { return _men_code; }
    virtual void set_men_code(std::string value) { _men_code = std::move(value); }
    virtual int32_t get_priority() const { return _priority; }
    virtual void set_priority(int32_t value) { _priority = value; }
    virtual std::string get_infomation() const { return _infomation; }
    virtual void set_infomation(std::string value) { _infomation = std::move(value); }

private:
    std::string _men_code;
    // Sort key within one man; the order between equal priorities is not fixed.
    int32_t _priority = 0;
    std::string _infomation;
};
