// A taken meat (alone, and with the evolution it earns), a filled grill and an evolution killed
// at each of their database writes in turn: after the kill the save database holds the state
// before the action or the whole state after it, never a part (an eaten meat still on the grill
// with its gains counted, a take without the evolution it earned, a half-filled grill, an
// evolution counted for the girl but not for the player).
#include <functional>

#include "Meat.h"
#include "VfsShim.h"
#include "model_support.h"

namespace home_tests {
namespace {

class ModelCrashTest : public ModelTest {
protected:
    void killAtEveryWrite(const std::function<void()>& setUp, const std::function<void()>& action,
                          const std::function<std::string()>& state, const std::string& before,
                          const std::string& after) {
        testing_support::expectWholeOrNothingAtEveryWrite(Qel::DatabaseUtils::getMovedSaveDataPath(), setUp, action,
                                                          state, before, after);
    }

    // The take's rows: the kind's count | the player's count, vitality, power and points | the grill.
    static std::string takeState() {
        return std::to_string(savedInt("SELECT prey_count FROM meats WHERE code = '001'")) + "|" +
               savedText("SELECT prey_count || ',' || vitality || ',' || women_power || ',' || virtual_money "
                         "FROM player_state") +
               "|" + grill();
    }
    static std::string grill() {
        return savedText("SELECT ifnull(group_concat(sequence), '') FROM "
                         "(SELECT sequence FROM deployed_meats ORDER BY sequence)");
    }
};

TEST_F(ModelCrashTest, ATakenMeatIsSavedWholeOrNotAtAll) {
    // The tenth meat of a golden fever: the kind's count, every gain, the points and the grill.
    killAtEveryWrite(
        [this] {
            prepare("UPDATE player_state SET prey_count = 9, vitality = 20, virtual_money = 5;"
                    "INSERT INTO deployed_meats VALUES (1, '001', 0.5, 0.5), (2, '001', 0.3, 0.3);");
            start();
            model()->touchedOnAmazingRice();
        },
        [] { model()->prey(Meat("001"), model()->getDeployedMeatsList().front()); }, takeState,
        "0|9,20,0,5|1,2", "1|10,30,5,15|2");
}

TEST_F(ModelCrashTest, ATakeThatEarnsAnEvolutionIsSavedWithIt) {
    // Vitality 10 -> 20 changes its rank and girl "003" is within reach: the take and the
    // evolution it earns (her count, the player's girl and count) land together.
    killAtEveryWrite(
        [this] {
            prepare("UPDATE player_state SET vitality = 10, next_gush_time = 100000;"
                    "INSERT INTO deployed_meats VALUES (1, '001', 0.5, 0.5), (2, '001', 0.3, 0.3);",
                    "UPDATE girls SET vitality = 15, intelligence = 0, beauty = 0 WHERE code = '003';");
            start();
        },
        [] { model()->prey(Meat("001"), model()->getDeployedMeatsList().front()); },
        [] {
            return takeState() + "|" + savedText("SELECT evolution_count FROM girls WHERE code = '003'") + "|" +
                   savedText("SELECT girl_code || ',' || evolution_count FROM player_state");
        },
        "0|0,10,0,0|1,2|0|001,0", "1|1,20,5,0|2|1|003,1");
}

TEST_F(ModelCrashTest, AFillOfTheGrillIsSavedWholeOrNotAtAll) {
    killAtEveryWrite([this] { prepare("INSERT INTO deployed_meats VALUES (3, '001', 0.5, 0.5);"); },
                     [] { model()->gushMeatToMax(); }, grill, "3", "1,2,3,4,5,6");
}

TEST_F(ModelCrashTest, AReturnToTheInitialGirlIsSavedWholeOrNotAtAll) {
    // Her count, the player's girl, count and flag of the return.
    killAtEveryWrite(
        [this] { prepare("UPDATE player_state SET girl_code = '003', evolution_count = 4;"); },
        [] { model()->evolve(Girl(Girl::INITIAL_GIRL_CODE)); },
        [] {
            return savedText("SELECT evolution_count FROM girls WHERE code = '001'") + "|" +
                   savedText("SELECT girl_code || ',' || evolution_count || ',' || already_hajime_evolution "
                             "FROM player_state");
        },
        "0|003,4,0", "1|001,5,1");
}

}  // namespace
}  // namespace home_tests
