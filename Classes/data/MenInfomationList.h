/*
 * Holds the lines of the man named at construction; his code has no setter.
 */
#pragma once
// One man's information lines, in ascending priority.
#include <string>
#include <vector>

#include "MenInfomation.h"

class MenInfomationList {
public:
    explicit MenInfomationList(const std::string& men_code);
    virtual ~MenInfomationList();

    void init();
    void load();
    // Returns a copy, so changing it leaves the list alone.
    std::vector<MenInfomation> get_men_infomations() const { return men_infomations; }

private:
    std::string men_code;
    std::vector<MenInfomation> men_infomations;
};
