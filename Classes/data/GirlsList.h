#pragma once
// All girls (the collection) and the evolution-candidate questions about the game's player:
// each question reads the current girl afresh and asks the content database.
#include <vector>

#include "EvolutionState.h"
#include "Girl.h"

class GirlsList {
public:
    GirlsList();
    virtual ~GirlsList();

    void init();
    void loadSaveData();
    void loadStaticData();
    std::vector<Girl>& get_all_girls() { return all_girls; }

    std::vector<Girl> getSpecialEvolvableGirls();
    std::vector<Girl> getNormalEvolvableGirls();
    bool isEvolvableGirlsExist();
    bool isSpecialEvolvableGirlsExist();

private:
    static EvolutionState makeEvolutionState(const GIRL_RANK& rank);

    std::vector<Girl> all_girls;
};
