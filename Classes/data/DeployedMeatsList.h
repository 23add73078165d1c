#pragma once
// The meats on the grill, in the order they were loaded (by sequence) and then added. Every
// change rewrites the save table as a whole, so the table always holds exactly these meats.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "DeployedMeat.h"

class DeployedMeatsList {
public:
    static constexpr int FIRST_SEQ_NUM = 1;

    DeployedMeatsList();
    virtual ~DeployedMeatsList();
    DeployedMeatsList(const DeployedMeatsList&) = delete;
    DeployedMeatsList& operator=(const DeployedMeatsList&) = delete;

    // While one lives, `add` on any list keeps its change in memory; when the last one ends,
    // every list so changed is saved once, in one transaction. So a fill of several meats
    // leaves the old grill or the whole new one, never a part.
    class SaveTogether {
    public:
        SaveTogether();
        ~SaveTogether();
        SaveTogether(const SaveTogether&) = delete;
        SaveTogether& operator=(const SaveTogether&) = delete;
    };

    // Reloads the grill from the save table.
    void init();
    void load();

    std::deque<DeployedMeat> get_deployed_meats() const { return deployed_meats; }
    // Number of meats on the grill (without copying them).
    size_t size() const { return deployed_meats.size(); }

    // Gives the meat the lowest free sequence (the caller's object receives it too), appends
    // it and saves.
    void add(DeployedMeat& meat);
    // Takes the meat with the same sequence off the grill and saves (also when none matched).
    void remove(const DeployedMeat& meat);
    // Empties the table, then the grill.
    void removeAll();
    void save();

    int32_t getEmptySequence() const;

    // Makes up for the time since `last` (server seconds): one meat per whole minute, up to
    // the free places of this list, each added through the home model, all saved at once.
    void reflectTimeCourse(const int64_t& last);

private:
    std::deque<DeployedMeat> deployed_meats;

    static int save_together_depth;
    static std::vector<DeployedMeatsList*> unsaved_lists;  // changed while saves were held
};
