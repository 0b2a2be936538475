/*
 * Checks that filter_journal keeps the entries whose message contains the filter text, ignoring
 * case, and returns them as references into the journal in their original order. Time stamps and
 * entry kinds are never compared. Accented capitals are lowered too, and spaces in the filter are
 * kept as part of the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/journal_filter.hpp"

namespace varnolt {
namespace {

// Nine entries cover accented capitals, an empty message, a non-ASCII symbol, several messages
// sharing words, and the ASCII characters on either side of the letter ranges.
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

std::vector<std::size_t> positions(const std::vector<LogEntry>& journal, std::string_view filter) {
    std::vector<std::size_t> found;
    for (const std::reference_wrapper<const LogEntry> entry : filter_journal(journal, filter)) {
        // The returned references point into journal itself, so subtracting journal.data() gives
        // each entry's index: a reference to the fourth entry yields 3.
        found.push_back(static_cast<std::size_t>(&entry.get() - journal.data()));
    }
    return found;
}

TEST(JournalFilter, SelectsByMessageIgnoringCaseInJournalOrder) {
    const std::vector<LogEntry> journal = sample_journal();
    struct Case {
        const char* filter;
        std::vector<std::size_t> shown;
    };
    // The empty message of entry 5 is found only by the empty filter. A single space finds each
    // entry with a space in its message, which leaves out 5, 6 and 8.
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
    // The filter is printed between quotes so that a failing blank or empty filter stays visible.
    for (const Case& c : cases) EXPECT_EQ(positions(journal, c.filter), c.shown) << '"' << c.filter << '"';
}

// An empty journal yields an empty result whatever the filter.
TEST(JournalFilter, EmptyJournal) {
    EXPECT_TRUE(filter_journal({}, "").empty());
    EXPECT_TRUE(filter_journal({}, "x").empty());
}

}  // namespace
}  // namespace varnolt
