// Items held back by the range check are told apart from those the radio refused or left unanswered.

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "civ/block_summary.hpp"
#include "civ/transport.hpp"
#include "model/radio_limits.hpp"

namespace varnolt {
namespace {

// Each reason goes through count_exchange, and the case shows which counter it lands in. held_back
// comes only from a complete out_of_range_reason, kept_back only from kKeptBackText on its own,
// and the same text with " | RX: [FD]" added is an ordinary failure. Every case raises failed by
// one. An item never sent is excluded from exchanged() and failed_exchanges(), so both drop to
// zero for it.
TEST(BlockSummary, OnlyAWritersOutOfRangeReasonOrTheTransportsKeptBackTextCountsAsNeverSent) {
    const struct {
        std::string reason;
        bool held_back;
        bool kept_back;
    } cases[] = {
        {out_of_range_reason("fréquence 145 500 000 Hz"), true, false},
        {out_of_range_reason("texte \"#\""), true, false},
        {kKeptBackText, false, true},
        {"Timeout CI-V", false, false},
        {"Réponse corrompue (longueur 7 au lieu de 8) | RX: [FE FE E0 94 1A 00 FD]", false, false},
        // The words alone, not at the end of the reason, are not the writer's.
        {"hors de la plage de l'IC-7300, non envoyé (sic) | RX: [FD]", false, false},
        {out_of_range_reason(""), false, false},
        {std::string(kKeptBackText) + " | RX: [FD]", false, false},
    };
    for (const auto& c : cases) {
        // The reason goes into any failure message, so the failing case of the loop can be told
        // apart.
        SCOPED_TRACE(c.reason);
        BlockSummary summary;
        // A fresh summary for each case keeps one case's counts out of the next.
        count_exchange(summary, "Canal 05", Status{fail(c.reason)});
        EXPECT_EQ(summary.failed, 1u);
        EXPECT_EQ(summary.held_back, c.held_back ? 1u : 0u);
        EXPECT_EQ(summary.kept_back, c.kept_back ? 1u : 0u);
        EXPECT_EQ(summary.exchanged(), c.held_back || c.kept_back ? 0u : 1u);
        EXPECT_EQ(summary.failed_exchanges(), c.held_back || c.kept_back ? 0u : 1u);
    }
    // A refusal is never held back, whatever it says.
    BlockSummary refused;
    // This overload takes two flags before the reason, and the refusal flag decides the count here
    // even though the reason matches the out-of-range form exactly.
    count_exchange(refused, "Canal 05", false, true, out_of_range_reason("fréquence 1 Hz"));
    EXPECT_EQ(refused.held_back, 0u);
    // The counts travel with the block into the job's summary.
    BlockSummary job;
    BlockSummary block;
    count_exchange(block, "Slot 03", Status{fail(out_of_range_reason("limites 2 100 000 Hz - 2 000 000 Hz"))});
    count_exchange(block, "Slot 04", Status{fail(kKeptBackText)});
    // The same block is added twice, and each add contributes one held_back and one kept_back, so
    // the totals reach 2. This shows add_summary accumulates rather than replaces.
    add_summary(job, block);
    add_summary(job, block);
    EXPECT_EQ(job.held_back, 2u);
    EXPECT_EQ(job.kept_back, 2u);
}

// failure_counts derives the unanswered count as failed minus held_back minus kept_back, with
// refused kept outside failed. For example, {3, 1, 2, 0} gives 3 - 2 = 1 unanswered next to 1
// refused. Parts appear in the order refused, unanswered, out of range, no longer answering. A
// zero part is left out, and all zeros give an empty string. Each part agrees in number ("refusé"
// or "refusés").
TEST(BlockSummary, AWritesFailuresSplitIntoRefusedUnansweredAndNeverSent) {
    const struct {
        unsigned failed, refused, held_back, kept_back;
        const char* counts;
    } cases[] = {
        {0, 0, 0, 0, ""},
        {2, 0, 0, 0, " (2 sans réponse valable)"},
        {0, 1, 0, 0, " (1 refusé par la radio)"},
        {0, 2, 0, 0, " (2 refusés par la radio)"},
        {2, 0, 2, 0, " (2 non envoyés : hors de la plage de l'IC-7300)"},
        {1, 0, 1, 0, " (1 non envoyé : hors de la plage de l'IC-7300)"},
        {3, 1, 2, 0, " (1 refusé par la radio, 1 sans réponse valable, 2 non envoyés : hors de la plage de l'IC-7300)"},
        // A write-all stopped mid-way: one channel unanswered, the five after it kept back.
        {6, 0, 0, 5, " (1 sans réponse valable, 5 non envoyés : la radio ne répond plus)"},
        {4, 2, 1, 1,
         " (2 refusés par la radio, 2 sans réponse valable, 1 non envoyé : hors de la plage de l'IC-7300, 1 non "
         "envoyé : la radio ne répond plus)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counts);
        // The counts under test enter through the second and third constructor arguments and the
        // two fields set just after. The other arguments stay fixed, and the text never shows
        // them.
        BlockSummary summary(10, c.failed, c.refused, 0);
        summary.held_back = c.held_back;
        summary.kept_back = c.kept_back;
        EXPECT_EQ(failure_counts(summary), c.counts);
    }
}

// nothing_sent holds while every failure was held back. The text gives the held-back count with
// plural agreement but names only the first item and the detail passed to out_of_range_reason. One
// timeout makes it false, because something went out, and an empty summary is never "nothing
// sent".
TEST(BlockSummary, AWriteThatSentNothingNamesItsFirstValue) {
    BlockSummary summary;
    count_exchange(summary, "Canal 01", Status{fail(out_of_range_reason("fréquence 145 500 000 Hz"))});
    EXPECT_TRUE(nothing_sent(summary));
    EXPECT_EQ(nothing_sent_text("aucun canal envoyé", summary),
              "aucun canal envoyé : 1 valeur hors de la plage de l'IC-7300 (Canal 01 : fréquence 145 500 000 Hz)");
    count_exchange(summary, "Canal 02", Status{fail(out_of_range_reason("tonalité 0.0 Hz"))});
    EXPECT_EQ(nothing_sent_text("aucun canal envoyé", summary),
              "aucun canal envoyé : 2 valeurs hors de la plage de l'IC-7300 (Canal 01 : fréquence 145 500 000 Hz)");
    count_exchange(summary, "Canal 03", Status{fail("Timeout CI-V")});
    EXPECT_FALSE(nothing_sent(summary));
    EXPECT_FALSE(nothing_sent(BlockSummary{}));
}

// Failures split into an "Échecs" list and a "Non envoyés" list, each in input order with Échecs
// first. A list shows only when it has items, so no failures give an empty string. A NAK reason
// counts as an ordinary failure.
TEST(BlockSummary, FailedItemsAreNamedApartFromThoseNeverSent) {
    const std::string held_back = out_of_range_reason("fréquence 145 500 000 Hz");
    const struct {
        std::vector<ItemFailure> failures;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{{"Canal 01", "Timeout CI-V"}, {"Canal 02", "NAK 0xFA | TX: [..] | RX: [..]"}}, " Échecs : Canal 01, Canal 02."},
        {{{"Canal 02", held_back}}, " Non envoyés : Canal 02."},
        {{{"Canal 02", held_back}, {"Canal 03", "Timeout CI-V"}, {"Canal 04", kKeptBackText}},
         " Échecs : Canal 03. Non envoyés : Canal 02, Canal 04."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failed_items_text(c.failures), c.text);
    }
}

// A write that went out and timed out may be on the radio: it is named so, counted apart from the
// replies that were not valid, and never among what was not sent. A read, a refusal or a request
// kept back is no such write.
TEST(BlockSummary, AWriteThatWentOutUnansweredIsNamedAsMaybeWritten) {
    const struct {
        std::string reason;
        bool write;
        bool maybe_written;
        const char* line;
    } cases[] = {
        {"Timeout CI-V", true, true, "[T] Canal 38 : sans réponse, peut-être écrit (Timeout CI-V)"},
        {"Timeout CI-V", false, false, "[T] Canal 38 : Timeout CI-V"},
        {kKeptBackText, true, false, "[T] Canal 38 : non envoyé : la radio ne répond plus (Timeout CI-V)"},
        {"NAK 0xFA | TX: [..] | RX: [..]", true, false, "[T] Canal 38 : NAK 0xFA | TX: [..] | RX: [..]"},
        {"Erreur d'écriture : panne", true, false, "[T] Canal 38 : Erreur d'écriture : panne"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        BlockSummary summary;
        // The successful write to Canal 37 makes it the last answered item first, so the check
        // below can see whether Canal 38 replaced it.
        count_write(summary, "Canal 37", Status{});
        if (c.write)
            count_write(summary, "Canal 38", Status{fail(c.reason)});
        else
            count_exchange(summary, "Canal 38", Status{fail(c.reason)});
        // Only a timeout counted through count_write is maybe written. The same reason through
        // count_exchange, which is a read, does not count, and neither does a kept-back write.
        EXPECT_EQ(summary.maybe_written, c.maybe_written ? 1u : 0u);
        EXPECT_EQ(summary.last_counted, "Canal 38");
        // Only the NAK moves last_answered to Canal 38, because a refusal is still an answer. A
        // timeout, a kept-back request or a local write error leaves Canal 37, while last_counted
        // always moves.
        EXPECT_EQ(summary.last_answered, c.reason.starts_with("NAK") ? "Canal 38" : "Canal 37");
        EXPECT_EQ(failure_text("[T]", summary.failures.back()), c.line);
        if (c.maybe_written) {
            EXPECT_EQ(failed_items_text(summary.failures), " Échecs : Canal 38 (sans réponse, peut-être écrit).");
            EXPECT_EQ(failure_counts(summary), " (1 sans réponse, peut-être écrit)");
            // split_failure_counts with an empty second argument gives the same text as
            // failure_counts here.
            EXPECT_EQ(split_failure_counts(summary, {}), " (1 sans réponse, peut-être écrit)");
        }
    }
    BlockSummary job;
    BlockSummary block;
    // Two writes and one exchange all time out. failure_counts reports the exchange as 1
    // unanswered and the writes as 2 maybe written, with the plural "écrits". last_counted follows
    // the block's latest item into the job.
    count_write(block, "Slot 03", Status{fail(kTimeoutText)});
    count_write(block, "Slot 04", Status{fail(kTimeoutText)});
    count_exchange(block, "Slot 05", Status{fail(kTimeoutText)});
    add_summary(job, block);
    EXPECT_EQ(job.maybe_written, 2u);
    EXPECT_EQ(job.last_counted, "Slot 05");
    EXPECT_EQ(failure_counts(job), " (1 sans réponse valable, 2 sans réponse, peut-être écrits)");
}

// Widths left out of a walk whose mode in use was not read never went out: counted and named so.
TEST(BlockSummary, ItemsLeftOutForAnUnknownModeAreNeverSent) {
    BlockSummary summary;
    count_exchange(summary, "Mode et filtre en cours (04)", Status{fail(kTimeoutText)});
    count_exchange(summary, "Filtre DSP SSB FIL1", Status{fail(std::string(kModeUnknownRead))});
    // Both mode-unknown texts are never sent, so only the 04 read counts as exchanged: 3 items
    // counted, 2 never sent, 1 exchanged.
    count_exchange(summary, "Filtre DSP SSB FIL2", Status{fail(std::string(kModeUnknownWrite))});
    EXPECT_TRUE(never_sent(kModeUnknownRead));
    EXPECT_TRUE(never_sent(kModeUnknownWrite));
    EXPECT_EQ(summary.mode_unknown, 2u);
    EXPECT_EQ(summary.exchanged(), 1u);
    // not_sent_text gives this group its own reason phrase, which is separate from the
    // out-of-range and kept-back phrases.
    EXPECT_EQ(not_sent_text(summary), "2 non envoyés : mode et filtre en cours inconnus");
    EXPECT_EQ(failed_items_text(summary.failures),
              " Échecs : Mode et filtre en cours (04). Non envoyés : Filtre DSP SSB FIL1, Filtre DSP SSB FIL2.");
    BlockSummary job;
    add_summary(job, summary);
    EXPECT_EQ(job.mode_unknown, 2u);
}

// At most ten failures are named. Past that, a tail "… et N autre" adds "s" when N is above one,
// and exactly ten items give no tail.
TEST(BlockSummary, FailuresPastTheTenNamedAreCountedInAgreement) {
    const struct {
        std::size_t failures;
        const char* tail;
    } cases[] = {
        {10, "Item 10."},
        {11, "Item 10 … et 1 autre."},
        {13, "Item 10 … et 3 autres."},
    };
    for (const auto& c : cases) {
        std::vector<ItemFailure> failures;
        // Zero-padded names make "Item 10" the last named entry, which is what the tail cases
        // check.
        for (std::size_t i = 1; i <= c.failures; ++i) failures.push_back({fmt::format("Item {:02}", i), "Timeout CI-V"});
        const std::string text = failed_items_text(failures);
        SCOPED_TRACE(text);
        // rfind from position 0 returning 0 is a starts-with check.
        EXPECT_EQ(text.rfind(" Échecs : Item 01, Item 02", 0), 0u);
        EXPECT_TRUE(text.ends_with(c.tail));
        // Each list counts its own: the items never sent after them are named in full.
        failures.push_back({"Canal 05", kKeptBackText});
        // The cap on Échecs does not reach the never-sent list. Adding one kept-back item appends
        // its full section after the unchanged text.
        EXPECT_EQ(failed_items_text(failures), text + " Non envoyés : Canal 05.");
    }
}

// An edge whose limits do not rise is held back like a value beyond the radio, and every count
// names it for its own reason.
TEST(BlockSummary, EdgesInTheWrongOrderAreHeldBackForThatReason) {
    BlockSummary summary;
    // order_fault_reason counts in both held_back and misordered, and nothing_sent_text then names
    // the pair fault rather than the out-of-range one.
    count_exchange(summary, "Slot 03",
                   Status{fail(order_fault_reason("limite basse 2 100 000 Hz au-dessus de la limite haute 2 000 000 Hz"))});
    EXPECT_EQ(summary.held_back, 1u);
    EXPECT_EQ(summary.misordered, 1u);
    EXPECT_TRUE(nothing_sent(summary));
    EXPECT_EQ(nothing_sent_text("aucune limite envoyée", summary),
              "aucune limite envoyée : 1 paire de limites dans le mauvais ordre (Slot 03 : limite basse 2 100 000 Hz "
              "au-dessus de la limite haute 2 000 000 Hz)");
    count_exchange(summary, "Slot 04", Status{fail(out_of_range_reason("limites 0 Hz - 7 000 000 Hz"))});
    count_exchange(summary, "Slot 05", Status{fail(kKeptBackText)});
    // held_back is now 2 and misordered is 1, so the out-of-range part reads 2 - 1 = 1. The
    // misordered and kept-back parts follow it.
    EXPECT_EQ(not_sent_text(summary), "1 non envoyé : hors de la plage de l'IC-7300, 1 non envoyé : limites dans le "
                                      "mauvais ordre, 1 non envoyé : la radio ne répond plus");
    // All three items were never sent, so no "Échecs" section appears.
    EXPECT_EQ(failed_items_text(summary.failures), " Non envoyés : Slot 03, Slot 04, Slot 05.");
    BlockSummary total;
    add_summary(total, summary);
    EXPECT_EQ(total.misordered, 1u);
}

// A text the radio took changed is told with what it got: only when the write was accepted, on one
// line whatever the text held, the first ten named and the rest counted.
TEST(BlockSummary, TextsSentChangedAreToldOnOneBoundedLine) {
    BlockSummary summary;
    // Only an accepted write whose text actually changed is recorded. That leaves Canal 07 and
    // Canal 10, and drops Canal 08 (failed) and Canal 09 (unchanged).
    note_text_change(summary, Status{}, text_change("Canal 07", "ABCDEFGHIJK", "ABCDEFGHIJ"));
    note_text_change(summary, Status{fail("Timeout CI-V")}, text_change("Canal 08", "Père Noël", "Pere Noel"));
    note_text_change(summary, Status{}, text_change("Canal 09", "Balise", "Balise"));
    note_text_change(summary, Status{}, text_change("Canal 10", "AB\r\nCD\t", "AB  CD "));
    // CR and LF show as ¶ and the tab as ⇥, so the given text cannot break the line.
    EXPECT_EQ(text_changes_text("[CI-V 1A 00]", summary.changed),
              "[CI-V 1A 00] Textes adaptés à la radio : Canal 07 : « ABCDEFGHIJK » → « ABCDEFGHIJ » ; Canal 10 : "
              "« AB¶¶CD⇥ » → « AB  CD ».");
    EXPECT_EQ(text_changes_sentence(summary.changed.size()), " 2 textes adaptés à la radio.");
    EXPECT_EQ(text_changes_sentence(1), " 1 texte adapté à la radio.");
    // Zero changes and an empty list both give an empty string, so callers can append the result
    // unconditionally.
    EXPECT_EQ(text_changes_sentence(0), "");
    EXPECT_EQ(text_changes_text("[CI-V 1A 00]", {}), "");

    std::vector<TextChange> many;
    for (int n = 1; n <= 13; ++n) many.push_back({fmt::format("M{}", n), "é", "e"});
    // A given text of 100 'x' plus "é" is cut to its first 80 characters followed by "…".
    many[0].given = std::string(100, 'x') + "é";
    const std::string line = text_changes_text("[Restore Intégral]", many);
    EXPECT_TRUE(line.starts_with("[Restore Intégral] Textes adaptés à la radio : M1 : « " + std::string(80, 'x') +
                                 "… » → « e » ; M2 :"))
        << line;
    // Only M1 to M10 are named, and the remaining 3 become the tail, so M11 never appears.
    EXPECT_TRUE(line.ends_with(" ; M10 : « é » → « e » … et 3 autres.")) << line;
    EXPECT_EQ(line.find("M11"), std::string::npos);
}

}  // namespace
}  // namespace varnolt
