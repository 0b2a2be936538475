/*
 * Checks the filtered journal view: update_filtered_journal takes a FilteredJournal, the journal
 * entries and a filter text, and yields the positions of entries whose message holds the filter,
 * compared regardless of case and listed in journal order. positions builds a fresh view for each
 * call, while kept reuses one view across appends, filter edits and clear_journal calls. The later
 * tests compare a kept view with what a fresh one gives, and the last one does so after each of
 * many random steps.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "model/journal_filter.hpp"

namespace varnolt {
namespace {

// Nine entries chosen to probe the filter: accented capitals, an emoji, an empty message, kinds
// other than Info, and the capitals followed by '@', '[', '`' and '{'. Those four are the ASCII
// characters just outside the letter ranges, and lower-casing must leave them alone.
std::vector<LogEntry> sample_journal() {
    return {
        {"09:41:27.083", "Connexion établie sur COM3 à 115200 bauds (DTR: ON, RTS: OFF).", LogKind::Info},
        {"09:41:27.290", "Lecture RTC échouée : Timeout CI-V", LogKind::Err},
        {"09:41:28.000", "[CI-V WRITE 0021] Bip (50%) -> 🟢 ACK 0xFB | TX: [..] | RX: [..]", LogKind::Info},
        {"09:41:29.500", "Échec connexion sur COM4 : Erreur série : accès refusé", LogKind::Err},
        {"09:41:30.000", "ÉTAT ÉTRANGE", LogKind::Warn},
        {"09:41:31.000", "", LogKind::Info},
        {"09:41:32.000", "RX-only", LogKind::Rx},
        {"09:41:33.000", "Erreur synchro RTC : Timeout CI-V", LogKind::Err},
        {"09:41:34.000", "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{", LogKind::Info},  // the letters' neighbours stay
    };
}

// A throwaway FilteredJournal per call gives the reference answer; the shown positions are copied
// into a vector so EXPECT_EQ can compare them.
std::vector<std::size_t> positions(const std::vector<LogEntry>& journal, std::string_view filter) {
    FilteredJournal view;
    const auto shown = update_filtered_journal(view, journal, filter);
    return {shown.begin(), shown.end()};
}

// Same as positions but on the caller's view, so whatever that view kept from earlier calls shapes
// the result.
std::vector<std::size_t> kept(FilteredJournal& view, const std::vector<LogEntry>& journal, std::string_view filter) {
    const auto shown = update_filtered_journal(view, journal, filter);
    return {shown.begin(), shown.end()};
}

TEST(JournalFilter, SelectsByMessageIgnoringCaseInJournalOrder) {
    const std::vector<LogEntry> journal = sample_journal();
    struct Case {
        const char* filter;
        std::vector<std::size_t> shown;
    };
    // A single space matches each message that holds a space, which leaves out the empty entry 5,
    // "RX-only" and the letter run of entry 8.
    const std::vector<Case> cases = {
        {"", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"timeout", {1, 7}},
        {"TIMEOUT", {1, 7}},
        {"erreur", {3, 7}},   // not the ERR entry 1, whose message holds no "erreur"
        {"ERREUR", {3, 7}},
        {"err", {3, 7}},      // the kind is not compared
        {"ack", {2}},
        {"é", {0, 1, 3, 4}},  // É of "ÉTAT" and "Échec" lower-cased
        {"ÉTRANGE", {4}},
        {"09:41", {}},        // the time is not compared
        {"rx", {2, 6}},
        {" ", {0, 1, 2, 3, 4, 7}},
        {"off). ", {}},       // spaces are not trimmed
        {"off).", {0}},
        {"com3 à", {0}},
        {"🟢", {2}},
        {"zzz", {}},
        {"abcdefghijklmnopqrstuvwxyz@[`{", {8}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{", {8}},
        {"z@[", {8}},
    };
    for (const Case& c : cases) EXPECT_EQ(positions(journal, c.filter), c.shown) << '"' << c.filter << '"';
}

TEST(JournalFilter, EmptyJournal) {
    EXPECT_TRUE(positions({}, "").empty());
    EXPECT_TRUE(positions({}, "x").empty());
}

TEST(JournalFilter, AKeptListFollowsAppendedEntriesAndFilterChanges) {
    std::vector<LogEntry> journal = sample_journal();
    FilteredJournal view;
    EXPECT_EQ(kept(view, journal, "timeout"), (std::vector<std::size_t>{1, 7}));
    journal.push_back({"09:41:35.000", "Lecture canal 12 : Timeout CI-V", LogKind::Err});
    journal.push_back({"09:41:35.100", "Canal 13 lu", LogKind::Info});
    // After two appends the same filter picks up position 9 with no reset. Changing to "canal" or
    // "" rebuilds the list over all eleven entries.
    EXPECT_EQ(kept(view, journal, "timeout"), (std::vector<std::size_t>{1, 7, 9}));
    EXPECT_EQ(kept(view, journal, "TimeOut"), (std::vector<std::size_t>{1, 7, 9}));
    EXPECT_EQ(kept(view, journal, "canal"), (std::vector<std::size_t>{9, 10}));
    EXPECT_EQ(kept(view, journal, ""), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    journal.push_back({"09:41:36.000", "ÉCHEC", LogKind::Err});
    EXPECT_EQ(kept(view, journal, "").size(), 12u);
    // "éch" matches "échouée", "Échec" and the later "ÉCHEC" at 11, but not "établie".
    EXPECT_EQ(kept(view, journal, "éch"), (std::vector<std::size_t>{1, 3, 11}));
}

TEST(JournalFilter, AClearedJournalShowsNothingThenOnlyItsNewEntries) {
    std::vector<LogEntry> journal = sample_journal();
    FilteredJournal view;
    ASSERT_EQ(kept(view, journal, "timeout"), (std::vector<std::size_t>{1, 7}));
    clear_journal(journal, view);
    EXPECT_TRUE(journal.empty());
    // Refilled before the next look with as many entries as before, the last one alike.
    for (int i = 0; i < 8; ++i) journal.push_back({"10:00:00.000", "ACK", LogKind::Info});
    // The refill has nine entries, like the sample, and its last entry equals the sample's last,
    // so neither the count nor the last entry differs. The view must still drop positions 1 and 7,
    // since no new message holds "timeout".
    journal.push_back(sample_journal().back());
    EXPECT_TRUE(kept(view, journal, "timeout").empty());
    EXPECT_EQ(view.filter, "timeout");  // the filter text is not the journal's
}

TEST(JournalFilter, AJournalEmptiedOtherwiseAndRefilledIsSortedAnew) {
    std::vector<LogEntry> journal = sample_journal();
    FilteredJournal view;
    ASSERT_EQ(kept(view, journal, "timeout"), (std::vector<std::size_t>{1, 7}));
    // Here the journal is emptied with vector::clear rather than clear_journal, and the view must
    // still show nothing.
    journal.clear();
    EXPECT_TRUE(kept(view, journal, "timeout").empty());

    // Emptied and refilled between two looks: to fewer, as many and more entries than before.
    const std::size_t before = sample_journal().size();
    for (const std::size_t count : {std::size_t{3}, before, before + 2}) {
        journal.clear();
        for (std::size_t i = 0; i < count; ++i) {
            // Each refill stamps its own time, e.g. "10:00:03.000" for three entries and
            // "10:00:11.000" for eleven. Even positions hold "Timeout CI-V", so the expected list
            // is 0, 2, 4 and so on, below count.
            journal.push_back({fmt::format("10:00:{:02}.000", count), i % 2 == 0 ? "Timeout CI-V" : "ACK", LogKind::Info});
        }
        std::vector<std::size_t> even;
        for (std::size_t i = 0; i < count; i += 2) even.push_back(i);
        EXPECT_EQ(kept(view, journal, "timeout"), even) << count;
    }
}

// Any mix of appends, filter edits and clears shows what a list built afresh shows.
TEST(JournalFilter, AKeptListAlwaysMatchesAListBuiltAfresh) {
    const std::vector<std::string> messages = {"Timeout CI-V", "Lecture RTC échouée : Timeout CI-V", "ÉTAT", "",
                                               "[CI-V 1A 05] ACK", "Erreur série : accès refusé"};
    const std::vector<std::string> filters = {"", "timeout", "TIMEOUT", "é", "É", "ack", " ", "zzz", "erreur"};
    // The fixed seed makes the 2000 steps repeat identically on each run, so a failing step number
    // can be replayed.
    std::mt19937 random(25);
    std::vector<LogEntry> journal;
    FilteredJournal view;
    std::string filter;
    for (int step = 0; step < 2000; ++step) {
        // Actions 0–5 append up to three entries, 6–8 pick a filter from the list, and 9 clears
        // through clear_journal.
        const unsigned action = random() % 10;
        if (action < 6) {
            const int count = static_cast<int>(random() % 4);
            for (int i = 0; i < count; ++i) {
                journal.push_back({"10:00:00.000", messages[random() % messages.size()], LogKind::Info});
            }
        } else if (action < 9) {
            filter = filters[random() % filters.size()];
        } else {
            clear_journal(journal, view);
        }
        // ASSERT stops at the first divergence, since later steps would build on a wrong kept
        // list.
        ASSERT_EQ(kept(view, journal, filter), positions(journal, filter)) << "step " << step;
    }
}

}  // namespace
}  // namespace varnolt
