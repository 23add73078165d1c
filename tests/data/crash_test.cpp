// The once-a-second save killed at random moments: the file must stay sound and hold either
// the row before the interrupted save or the row after it, never a mix of the two.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include <SQLiteCpp/SQLiteCpp.h>

#include "PlayerState.h"
#include "PlayerStateSaveDao.h"
#include "dao_support.h"

namespace {

using data_tests::WritableDirTest;

// Every saved column carries the round number k.
void fillRound(PlayerState& p, int64_t k) {
    // Each number is shifted by its own amount, so two columns swapped in a statement show up as
    // well as a stale one. In round 7, women_power is 8 and vitality 9. The uuid is not touched. A
    // new saved column belongs both here and in roundOf.
    p.set_id(k);
    p.set_name("n" + std::to_string(k));
    p.set_women_power(k + 1);
    p.set_vitality(k + 2);
    p.set_intelligence(k + 3);
    p.set_beauty(k + 4);
    p.set_rank(static_cast<int>(k + 5));
    p.set_virtual_money(k + 6);
    p.set_girl_code("g" + std::to_string(k));
    p.set_current_stage("s" + std::to_string(k));
    p.set_meat_max_number(static_cast<int>(k + 7));
    p.set_prey_count(k + 8);
    p.set_bring_up_count(k + 9);
    p.set_women_power_at_hajime_evolution(k + 10);
    p.set_evolution_count(k + 11);
    p.set_bring_up_now(static_cast<int>(k + 12));
    p.set_revenge_now(static_cast<int>(k + 13));
    p.set_sound_on(static_cast<int>(k + 14));
    p.set_reviewed(static_cast<int>(k + 15));
    p.set_deny_review(static_cast<int>(k + 16));
    p.set_tutorial_unlock_done(static_cast<int>(k + 17));
    p.set_tutorial_grill_done(static_cast<int>(k + 18));
    p.set_tutorial_journey_done(static_cast<int>(k + 19));
    p.set_already_hajime_evolution(static_cast<int>(k + 20));
    p.set_tutorial_tv_done(static_cast<int>(k + 21));
    p.set_recover_life_time(k + 22);
    p.set_game_play_time(k + 23);
    p.set_display_ads_dialog_time(k + 24);
    p.set_share_and_getrice_time(k + 25);
    p.set_watch_videoads_and_getjourney_time(k + 26);
    p.set_next_gush_time(k + 27);
    p.set_gush_meat_counter_tmp(k + 28);
    p.set_next_visit_men_time(k + 29);
}

// The round the row holds, or -1 when its columns disagree.
int64_t roundOf(const PlayerState& p) {
    // The id is taken as the round, and the other columns are measured against it. If the id is 7
    // but vitality is still 8, from round 6, the row is mixed.
    const int64_t k = p.get_id();
    PlayerState expected;
    fillRound(expected, k);
    expected.set_uuid(p.get_uuid());
    const bool same =
        p.get_name() == expected.get_name() && p.get_women_power() == expected.get_women_power() &&
        p.get_vitality() == expected.get_vitality() && p.get_intelligence() == expected.get_intelligence() &&
        p.get_beauty() == expected.get_beauty() && p.get_rank() == expected.get_rank() &&
        p.get_virtual_money() == expected.get_virtual_money() && p.get_girl_code() == expected.get_girl_code() &&
        p.get_current_stage() == expected.get_current_stage() &&
        p.get_meat_max_number() == expected.get_meat_max_number() && p.get_prey_count() == expected.get_prey_count() &&
        p.get_bring_up_count() == expected.get_bring_up_count() &&
        p.get_women_power_at_hajime_evolution() == expected.get_women_power_at_hajime_evolution() &&
        p.get_evolution_count() == expected.get_evolution_count() && p.get_bring_up_now() == expected.get_bring_up_now() &&
        p.get_revenge_now() == expected.get_revenge_now() && p.get_sound_on() == expected.get_sound_on() &&
        p.get_reviewed() == expected.get_reviewed() && p.get_deny_review() == expected.get_deny_review() &&
        p.get_tutorial_unlock_done() == expected.get_tutorial_unlock_done() &&
        p.get_tutorial_grill_done() == expected.get_tutorial_grill_done() &&
        p.get_tutorial_journey_done() == expected.get_tutorial_journey_done() &&
        p.get_already_hajime_evolution() == expected.get_already_hajime_evolution() &&
        p.get_tutorial_tv_done() == expected.get_tutorial_tv_done() &&
        p.get_recover_life_time() == expected.get_recover_life_time() &&
        p.get_game_play_time() == expected.get_game_play_time() &&
        p.get_display_ads_dialog_time() == expected.get_display_ads_dialog_time() &&
        p.get_share_and_getrice_time() == expected.get_share_and_getrice_time() &&
        p.get_watch_videoads_and_getjourney_time() == expected.get_watch_videoads_and_getjourney_time() &&
        p.get_next_gush_time() == expected.get_next_gush_time() &&
        p.get_gush_meat_counter_tmp() == expected.get_gush_meat_counter_tmp() &&
        p.get_next_visit_men_time() == expected.get_next_visit_men_time();
    // Rounds start at 0, so -1 cannot be mistaken for one.
    return same ? k : -1;
}

// The child: saves round after round and reports each finished save on the pipe.
[[noreturn]] void saveForever(int report, int64_t from) {
    PlayerState p;
    // fillRound leaves the uuid alone, so it has to come from the stored row.
    p.load();
    for (int64_t k = from + 1;; ++k) {
        fillRound(p, k);
        p.save();
        // Reports only after save() has returned, so the parent may take a reported round as
        // finished. _exit skips the exit handlers and buffers inherited from the test process.
        if (write(report, &k, sizeof k) != static_cast<ssize_t>(sizeof k)) _exit(3);
    }
}

// Reads finished rounds from the pipe; false when none came within the time-out.
bool readReports(int fd, int wanted, int64_t& last, int timeoutMs) {
    // With wanted at 0 this returns true at once and leaves last as it was.
    for (int got = 0; got < wanted; ++got) {
        pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) != 1) return false;
        int64_t k;
        // At end of file poll still reports the descriptor as ready, but read returns 0 bytes, so
        // a dead child gives false instead of a wait.
        if (read(fd, &k, sizeof k) != static_cast<ssize_t>(sizeof k)) return false;
        last = k;
    }
    return true;
}

class CrashTest : public WritableDirTest {};

TEST_F(CrashTest, KilledSavesLeaveTheOldOrTheNewRow) {
    makeSaveDatabase();
    {
        // The block ends the DAO's life before the first fork, because an SQLite connection must
        // not be carried into a child process.
        PlayerState first;
        first.set_uuid("crash-uuid");
        fillRound(first, 0);
        PlayerStateSaveDao dao;
        dao.insert(first);
    }
    const std::string path = Qel::DatabaseUtils::getMovedSaveDataPath();
    // A fixed seed repeats the same choices in every run, though the moment of the kill still
    // varies with scheduling.
    std::mt19937 random(20240917);
    int64_t held = 0;
    int interruptedTransactions = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(pipeEnds[0]);
            // Does not return, so the child never reaches the assertions or the rest of the loop.
            saveForever(pipeEnds[1], held);
        }
        // Once the parent's own write end is closed, the child's death shows as end of file on the
        // pipe.
        close(pipeEnds[1]);
        // Starts from the row already in the file, which is the right answer when no save is
        // waited for.
        int64_t reported = held;
        const int saves = std::uniform_int_distribution<int>(0, 2)(random);
        const bool progressed = readReports(pipeEnds[0], saves, reported, 5000);
        // A random moment inside the next save.
        const auto spin = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 1500)(random));
        // A busy wait, since a sleep may overshoot a span of at most 1500 microseconds.
        const auto until = std::chrono::steady_clock::now() + spin;
        while (std::chrono::steady_clock::now() < until) {
        }
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child before the assertions means that a failed check leaves no process
        // behind, and that nobody writes to the file while it is examined.
        waitpid(child, &status, 0);
        ASSERT_TRUE(progressed) << "the saving child made no progress";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";
        // Collects rounds reported between the first reading and the kill. Without this, reported
        // would lag and a correct row could look too new.
        while (readReports(pipeEnds[0], 1, reported, 0)) {
        }
        close(pipeEnds[0]);
        // Has to be looked at before the database is opened, because the rollback on opening
        // removes the journal.
        if (std::filesystem::exists(path + "-journal")) ++interruptedTransactions;

        // Read-write, as the game opens it: a hot journal is rolled back here.
        {
            SQLite::Database db(path, SQLite::OPEN_READWRITE);
            ASSERT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok") << "attempt " << attempt;
            ASSERT_EQ(db.execAndGet("SELECT count(*) FROM player_state").getInt(), 1);
        }
        PlayerState row;
        row.load();
        const int64_t k = roundOf(row);
        ASSERT_NE(k, -1) << "a mixed row after attempt " << attempt;
        // If round 41 was reported, a kill before the commit of 42 leaves 41, and a kill between
        // commit and report leaves 42. Round 43 cannot appear, since it starts only after 42 has
        // been reported.
        ASSERT_TRUE(k == reported || k == reported + 1)
            << "row of round " << k << " after round " << reported << " was reported";
        ASSERT_EQ(row.get_uuid(), "crash-uuid");
        // The next child continues from the row actually found, so round numbers keep rising
        // across attempts.
        held = k;
    }
    // Recorded rather than asserted, because how many kills hit an open transaction depends on
    // timing.
    RecordProperty("interrupted_transactions", interruptedTransactions);
}

}  // namespace
