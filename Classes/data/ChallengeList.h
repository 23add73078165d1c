#pragma once
// All meat journeys and the unlocked ones, by level; loaded as soon as the list exists.
#include <vector>

#include "Challenge.h"

class ChallengeList {
public:
    ChallengeList();
    virtual ~ChallengeList();

    void init();
    void loadSaveData();
    void loadStaticData();
    std::vector<Challenge> get_all_challenges() const { return all_challenges; }
    std::vector<Challenge> get_enable_challenges() const { return enable_challenges; }

private:
    std::vector<Challenge> all_challenges;
    std::vector<Challenge> enable_challenges;
};
