// The closing line of a full transfer, for every way it can end: run to its end, stopped by its
// link in one block or another, or without one item answered, refused or unanswered; with and
// without items held back by the range check or kept back by the transport, which never went on the
// wire.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "civ/jobs/full_dump.hpp"
#include "civ/jobs/full_restore.hpp"
#include "civ/jobs/job_endings.hpp"
#include "civ/jobs/memory_workers.hpp"
#include "civ/transport.hpp"
#include "model/factory.hpp"
#include "model/radio_limits.hpp"
#include "support/fake_clock.hpp"
#include "support/faulty_radio_port.hpp"
#include "support/restore_block_table.hpp"
#include "support/transfer_fixtures.hpp"
#include "support/worker_inbox.hpp"

namespace varnolt {
namespace {

// Reason given to an exchange that went unanswered. When no item was answered at all, the ending
// quotes it in parentheses, as in "aucune réponse de la radio (Timeout CI-V)".
const std::string kTimeout = "Timeout CI-V";
// Refusal reason carrying its request and reply frames. outcome_of also stores it as the link
// watch's first refusal, so endings that quote a refusal without frames of its own show these
// frames.
const std::string kRefused = "NAK 0xFA | TX: [FE FE 94 E0 1A 00 00 01 FD] | RX: [FE FE E0 94 FA FD]";
// A refusal with frames of its own. In "two refused among three failures" the ending quotes this
// text even though outcome_of records kRefused as the first refusal. That case expects an item's
// own frames to be preferred when the first refused item has them.
const std::string kSlotRefused =
    "NAK 0xFA écriture Slot 03 | TX: [FE FE 94 E0 1E 01 03 FD] | RX: [FE FE E0 94 FA FD]";
// A refusal reason with no frames. The "Set Mode refusal without frames" case expects the ending
// to borrow kRefused, the first refusal the link watch saw, in its place.
const std::string kBareRefusal = "refusé par la radio (NAK 0xFA)";
// Reason for an item the range check held back. Such items are never sent, so the expected texts
// leave them out of the exchange count. The "every item held back" case shows the detail given
// here after the first item's name.
const std::string kHeldBack = out_of_range_reason("fréquence 145 500 000 Hz");
// Reason for an item the transport kept back after a silence. Like a held-back item, it is counted
// apart from the exchanges, but the ending gives it its own cause, "la radio ne répond plus".
const std::string kKeptBack = kKeptBackText;

// One exchange per item, in order; an empty reason is an exchange that succeeded.
using Exchanges = std::vector<std::pair<std::string, std::string>>;

// Builds a JobOutcome the way a job fills one, counting each exchange in order through
// count_exchange. The defaults describe a run to its end: block 12 leaves nothing undone in the
// block table, an empty last item, and no stop text. A stopped run passes the block it stopped in,
// the last item counted there, and the stop message.
JobOutcome outcome_of(const Exchanges& exchanges, std::size_t block = 12, std::string last_counted_in_block = {},
                      std::optional<std::string> stop = std::nullopt) {
    JobOutcome outcome;
    // An empty reason is turned into a default Status, which is success. Any other reason becomes
    // a failed Status, and count_exchange sorts it by its text into refused, held back, kept back
    // or failed.
    for (const auto& [item, reason] : exchanges)
        count_exchange(outcome.summary, item, reason.empty() ? Status{} : Status{fail(reason)});
    outcome.block = block;
    outcome.last_counted_in_block = std::move(last_counted_in_block);
    outcome.stop = std::move(stop);
    // As the link watch tells them: the first refusal's frames, and whether every request that went
    // out was refused (a resync that kept a request back went out unanswered).
    const BlockSummary& summary = outcome.summary;
    // Any refusal at all makes kRefused the first refusal. This is what an ending quotes when a
    // refused item's own reason has no frames.
    if (summary.refused > 0) outcome.first_refusal = kRefused;
    // refusal is set only when refusals, together with held-back items, make up every attempt.
    // "two refused, then one unanswered" has a timeout among its attempts, so refusal stays unset
    // and the ending counts refusals and silence separately. "every request refused, one held
    // back" instead says the radio refused every request.
    if (summary.refused > 0 && summary.refused + summary.held_back == summary.attempted) outcome.refusal = kRefused;
    return outcome;
}

// The outcome of a walk over the modes that may have left the radio in AM FIL3.
JobOutcome left_in_am(JobOutcome outcome) {
    // The expected endings put this text first, behind the job name, before the usual closing
    // line, whether the dump completed or was stopped.
    outcome.summary.radio_left = "la radio est peut-être restée en AM FIL3 ; elle était en USB FIL2";
    return outcome;
}

// One expected ending for one outcome. failed is expected true here only where no exchange
// succeeded; stopped is expected true exactly in the cases given a stop message.
struct EndingCase {
    const char* name;
    JobOutcome outcome;
    std::string text;
    bool failed = false;
    bool stopped = false;
};

void expect_endings(const JobTexts& texts, const std::vector<EndingCase>& cases) {
    const std::vector<JobBlock> blocks = testing::restore_block_table();
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole ending comes from the texts, the table and the outcome alone; no port or clock
        // is involved.
        const JobEnding ending = transfer_ending(texts, blocks, c.outcome);
        EXPECT_EQ(ending.text, c.text);
        EXPECT_EQ(ending.failed, c.failed);
        EXPECT_EQ(ending.stopped, c.stopped);
    }
}

// silent_after is the stop message's prefix, completed by the last item the radio answered. The
// undone list, though, starts after last_counted_in_block. For example, a stop "après Canal 01"
// with Canal 02 counted last gives "Non écrits : Canal 03 à P2". never is a stop message naming no
// item, for runs in which nothing was answered.
TEST(JobEndings, ARestoreSaysHowItEndedAndCountsItemsNeverSentApartFromExchanges) {
    const std::string silent_after = "la radio a cessé de répondre après ";
    // The count inside this message is part of the stop text itself; transfer_ending repeats it as
    // given rather than counting anything.
    const std::string never = "la radio ne répond pas (3 demandes sans réponse)";
    expect_endings(
        kFullRestoreTexts,
        {
            // Run to its end.
            {"completed", outcome_of({{"Canal 01", ""}, {"RF Power", ""}}),
             "Restore Intégral achevé avec succès vers l'IC-7300."},
            {"completed, one failure", outcome_of({{"Canal 01", ""}, {"Canal 02", kTimeout}, {"RF Power", ""}}),
             "Restore Intégral achevé avec 1 échec(s) sur 3 échanges vers l'IC-7300. Échecs : Canal 02."},
            {"completed, held back only",
             outcome_of({{"Canal 01", ""}, {"Canal 02", kHeldBack}, {"Canal 03", kHeldBack}, {"RF Power", ""}}),
             "Restore Intégral achevé avec 0 échec(s) sur 2 échanges vers l'IC-7300 (2 non envoyés : hors de la plage "
             "de l'IC-7300). Non envoyés : Canal 02, Canal 03."},
            {"completed, one refusal and one held back",
             outcome_of({{"Canal 01", ""}, {"Canal 02", kHeldBack}, {"Canal 03", kRefused}, {"RF Power", ""}}),
             "Restore Intégral achevé avec 1 échec(s) dont 1 refusé par la radio (" + kRefused +
                 ") sur 3 échanges vers l'IC-7300 (1 non envoyé : hors de la plage de l'IC-7300). Échecs : Canal 03. "
                 "Non envoyés : Canal 02."},
            // The refusals among other failures: counted, with the first refused request's own frames.
            {"completed, two refused among three failures",
             outcome_of({{"Canal 01", ""}, {"Canal 02", kTimeout}, {"Slot 03", kSlotRefused}, {"RF Power", kRefused}}),
             "Restore Intégral achevé avec 3 échec(s) dont 2 refusés par la radio (" + kSlotRefused +
                 ") sur 4 échanges vers l'IC-7300. Échecs : Canal 02, Slot 03, RF Power."},
            // A refusal whose reason has no frames is shown with the first refusal the link watch saw.
            {"completed, a Set Mode refusal without frames",
             outcome_of({{"Canal 01", ""}, {"RF Power", kBareRefusal}}),
             "Restore Intégral achevé avec 1 échec(s) dont 1 refusé par la radio (" + kRefused +
                 ") sur 2 échanges vers l'IC-7300. Échecs : RF Power."},
            // Channel 3's write unanswered, and the resync before channel 4 too: channel 4 stayed here.
            {"completed, one unanswered and one kept back",
             outcome_of({{"Canal 01", ""}, {"Canal 03", kTimeout}, {"Canal 04", kKeptBack}, {"Canal 05", ""}}),
             "Restore Intégral achevé avec 1 échec(s) sur 3 échanges vers l'IC-7300 (1 non envoyé : la radio ne "
             "répond plus). Échecs : Canal 03. Non envoyés : Canal 04."},
            {"completed, one held back and one kept back",
             outcome_of({{"Canal 02", kHeldBack}, {"Canal 03", kTimeout}, {"Canal 04", kKeptBack}, {"Canal 05", ""}}),
             "Restore Intégral achevé avec 1 échec(s) sur 2 échanges vers l'IC-7300 (1 non envoyé : hors de la plage "
             "de l'IC-7300, 1 non envoyé : la radio ne répond plus). Échecs : Canal 03. Non envoyés : Canal 02, "
             "Canal 04."},

            // Stopped: up to three blocks named in full, those that exchange nothing left out.
            {"stopped in the channels",
             outcome_of({{"Canal 01", ""}, {"Canal 02", kTimeout}}, 0, "Canal 02", silent_after + "Canal 01"),
             "Restore Intégral interrompu : la radio a cessé de répondre après Canal 01. Non écrits : Canal 03 à P2 et "
             "7 blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres). Échecs : Canal 02.",
             false, true},
            {"stopped in the channels after a refusal",
             outcome_of({{"Canal 01", kRefused}, {"Canal 02", ""}, {"Canal 03", kTimeout}, {"Canal 04", kKeptBack}}, 0,
                        "Canal 04", silent_after + "Canal 02"),
             "Restore Intégral interrompu : la radio a cessé de répondre après Canal 02. Non écrits : Canal 05 à P2 et "
             "7 blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres). 1 refusé par la radio (" +
                 kRefused +
                 "). 1 non envoyé : la radio ne répond plus. Échecs : Canal 01, Canal 03. Non envoyés : Canal 04.",
             false, true},
            {"stopped in the channels, one held back",
             outcome_of({{"Canal 01", ""}, {"Canal 02", kHeldBack}, {"Canal 03", kTimeout}}, 0, "Canal 03",
                        silent_after + "Canal 01"),
             "Restore Intégral interrompu : la radio a cessé de répondre après Canal 01. Non écrits : Canal 04 à P2 et "
             "7 blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres). 1 non envoyé : hors de la plage "
             "de l'IC-7300. Échecs : Canal 03. Non envoyés : Canal 02.",
             false, true},
            {"stopped in the channels, kept back after the last answer",
             outcome_of({{"Canal 01", ""}, {"Canal 02", kTimeout}, {"Canal 03", kKeptBack}, {"Canal 04", kKeptBack}},
                        0, "Canal 04", silent_after + "Canal 01"),
             "Restore Intégral interrompu : la radio a cessé de répondre après Canal 01. Non écrits : Canal 05 à P2 et "
             "7 blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres). 2 non envoyés : la radio ne "
             "répond plus. Échecs : Canal 02. Non envoyés : Canal 03, Canal 04.",
             false, true},
            {"stopped in the RTTY decoder: three blocks left",
             outcome_of({{"Canal 01", ""}, {"RTTY Mark", ""}, {"RTTY Shift", kTimeout}}, 5, "RTTY Shift",
                        silent_after + "RTTY Mark"),
             "Restore Intégral interrompu : la radio a cessé de répondre après RTTY Mark. Non écrits : Décodeur RTTY "
             "après RTTY Shift et 3 blocs (Limites du Bandscope, Filtres DSP, Set Mode). Échecs : RTTY Shift.",
             false, true},
            {"stopped in the DSP filters: one block left, two held back",
             outcome_of({{"Canal 01", kHeldBack}, {"Canal 02", kHeldBack}, {"Filtre DSP SSB FIL1", ""},
                         {"Filtre DSP SSB FIL2", kTimeout}},
                        8, "Filtre DSP SSB FIL2", silent_after + "Filtre DSP SSB FIL1"),
             "Restore Intégral interrompu : la radio a cessé de répondre après Filtre DSP SSB FIL1. Non écrits : "
             "Filtres DSP après Filtre DSP SSB FIL2 et 1 bloc (Set Mode). 2 non envoyés : hors de la plage de "
             "l'IC-7300. Échecs : Filtre DSP SSB FIL2. Non envoyés : Canal 01, Canal 02.",
             false, true},
            {"stopped in Set Mode: the keys and the SD recorder are not undone",
             outcome_of({{"Canal 01", ""}, {"RF Power", ""}, {"Mic Gain", kTimeout}}, 9, "Mic Gain",
                        silent_after + "RF Power"),
             "Restore Intégral interrompu : la radio a cessé de répondre après RF Power. Non écrits : Set Mode après "
             "Mic Gain. Échecs : Mic Gain.",
             false, true},
            {"stopped after the last block that exchanges anything",
             outcome_of({{"Canal 01", ""}, {"Meter Peak Hold", ""}}, 10, "", "liaison série perdue (Erreur série : "
                                                                               "No such device) après Meter Peak Hold"),
             "Restore Intégral interrompu : liaison série perdue (Erreur série : No such device) après Meter Peak "
             "Hold.",
             false, true},

            // Not one item answered.
            {"stopped, none answered",
             outcome_of({{"Canal 01", kTimeout}, {"Canal 02", kKeptBack}, {"Canal 03", kKeptBack}}, 0, "Canal 03", never),
             "Restore Intégral interrompu : la radio ne répond pas (3 demandes sans réponse). Non écrits : Canal 04 à "
             "P2 et 7 blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres). 2 non envoyés : la radio ne "
             "répond plus. Échecs : Canal 01. Non envoyés : Canal 02, Canal 03.",
             true, true},
            {"stopped, refused then unanswered",
             outcome_of({{"Canal 01", kRefused}, {"Canal 02", kTimeout}, {"Canal 03", kKeptBack}}, 0, "Canal 03",
                        silent_after + "Canal 01"),
             "Restore Intégral interrompu : la radio a cessé de répondre après Canal 01. Non écrits : Canal 04 à P2 et "
             "7 blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres). 1 refusé par la radio (" +
                 kRefused +
                 "). 1 non envoyé : la radio ne répond plus. Échecs : Canal 01, Canal 02. Non envoyés : Canal 03.",
             true, true},
            {"stopped, none answered, one held back",
             outcome_of({{"Canal 01", kHeldBack}, {"Canal 02", kTimeout}}, 0, "Canal 02", never),
             "Restore Intégral interrompu : la radio ne répond pas (3 demandes sans réponse). Non écrits : Canal 03 à "
             "P2 et 7 blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres). 1 non envoyé : hors de la "
             "plage de l'IC-7300. Échecs : Canal 02. Non envoyés : Canal 01.",
             true, true},
            {"none answered", outcome_of({{"Canal 01", kTimeout}, {"RF Power", kTimeout}}),
             "Restore Intégral : aucune réponse de la radio (Timeout CI-V). Échecs : Canal 01, RF Power.", true},
            {"none answered, two held back",
             outcome_of({{"Canal 01", kHeldBack}, {"Canal 02", kTimeout}, {"RF Power", kHeldBack}}),
             "Restore Intégral : aucune réponse de la radio (Timeout CI-V). 2 non envoyés : hors de la plage de "
             "l'IC-7300. Échecs : Canal 02. Non envoyés : Canal 01, RF Power.",
             true},
            {"every request refused, one held back", outcome_of({{"Canal 01", kHeldBack}, {"Canal 02", kRefused}}),
             "Restore Intégral : la radio a refusé toutes les demandes (" + kRefused +
                 "). 1 non envoyé : hors de la plage de l'IC-7300. Échecs : Canal 02. Non envoyés : Canal 01.",
             true},
            // Refusals are answers, never silence: each is counted as what it was.
            {"two refused, then one unanswered",
             outcome_of({{"Canal 01", kRefused}, {"Canal 02", kRefused}, {"Canal 03", kTimeout}}),
             "Restore Intégral : la radio a refusé 2 demandes (" + kRefused +
                 ") et laissé 1 sans réponse valable (Timeout CI-V). Échecs : Canal 01, Canal 02, Canal 03.",
             true},
            {"one unanswered, one kept back, one refused",
             outcome_of({{"Canal 01", kTimeout}, {"Canal 02", kKeptBack}, {"Canal 03", kRefused}}),
             "Restore Intégral : la radio a refusé 1 demande (" + kRefused +
                 ") et laissé 1 sans réponse valable (Timeout CI-V). 1 non envoyé : la radio ne répond plus. Échecs : Canal "
                 "01, Canal 03. Non envoyés : Canal 02.",
             true},
            {"every item held back", outcome_of({{"Canal 01", kHeldBack}, {"Canal 02", kHeldBack}}),
             "Restore Intégral : aucune valeur envoyée : 2 valeurs hors de la plage de l'IC-7300 (Canal 01 : "
             "fréquence 145 500 000 Hz). Non envoyés : Canal 01, Canal 02.",
             true},
        });
}

// The same outcomes read as a dump through kFullDumpTexts. Undone items are "Non lus" rather than
// "Non écrits", and every failing or stopped dump adds that unread values were kept. The completed
// case reports 12/12 blocks although it counts a single exchange, so that figure does not come
// from the exchanges.
TEST(JobEndings, ADumpSaysWhatItKeptWhereverItEnded) {
    // These cases also run against the restore block table, which gives the dump the same block
    // names and order.
    expect_endings(
        kFullDumpTexts,
        {
            {"completed", outcome_of({{"Canal 01", ""}}), "Dump Intégral achevé avec succès (12/12 blocs synchronisés)."},
            {"completed, one failure", outcome_of({{"Canal 01", ""}, {"Canal 02", kTimeout}}),
             "Dump Intégral achevé avec 1 échec(s) sur 2 échanges (valeurs non lues conservées). Échecs : Canal 02."},
            {"stopped in the CW memories",
             outcome_of({{"Canal 01", ""}, {"Mémoire CW M2", ""}, {"Mémoire CW M3", kTimeout}}, 3, "Mémoire CW M3",
                        "la radio a cessé de répondre après Mémoire CW M2"),
             "Dump Intégral interrompu : la radio a cessé de répondre après Mémoire CW M2. Non lus : Mémoires CW après "
             "Mémoire CW M3 et 4 blocs (Décodeur RTTY, Limites du Bandscope, Filtres DSP et 1 autre). Valeurs non "
             "lues conservées. Échecs : Mémoire CW M3.",
             false, true},
            // A walk over the modes whose selection back was not confirmed: said first, however the
            // dump ended.
            {"completed, the mode perhaps not put back",
             left_in_am(outcome_of({{"Canal 01", ""}, {"Retour au mode et filtre en cours (06)", kTimeout}})),
             "Dump Intégral : la radio est peut-être restée en AM FIL3 ; elle était en USB FIL2. Dump Intégral achevé "
             "avec 1 échec(s) sur 2 échanges (valeurs non lues conservées). Échecs : Retour au mode et filtre en cours "
             "(06)."},
            {"stopped in the DSP filters, the mode perhaps not put back",
             left_in_am(outcome_of({{"Canal 01", ""}, {"Filtre DSP AM FIL3", ""}}, 8, "Filtre DSP AM FIL3",
                                   "la radio a cessé de répondre après Filtre DSP AM FIL3")),
             "Dump Intégral : la radio est peut-être restée en AM FIL3 ; elle était en USB FIL2. Dump Intégral "
             "interrompu : la radio a cessé de répondre après Filtre DSP AM FIL3. Non lus : Filtres DSP après Filtre DSP "
             "AM FIL3 et 1 bloc (Set Mode). Valeurs non lues conservées.",
             false, true},
        });
}

// The first count channels of the default memory set. resize drops the channels past count, so a
// small case writes or reads only a few frames.
std::vector<MemoryChannel> first_channels(std::size_t count) {
    std::vector<MemoryChannel> channels = make_default_memory_channels();
    channels.resize(count);
    return channels;
}

using JobRunner = std::function<void(WorkerSender, SerialPortHandle)>;

// Returns a runner for the memory write job over the first channels. A write job takes the
// channels themselves, and leaves the list of channel numbers empty.
JobRunner memory_write(std::size_t channels) {
    return [channels](WorkerSender sender, SerialPortHandle port) {
        // The whole job runs inside this call; the test only reads its messages after it returns.
        run_memory_write_job(MemoryJob{std::move(sender), {}, first_channels(channels), std::move(port), 0x94});
    };
}

// Returns a runner for the memory read job. A read job takes only channel numbers, collected here
// from the default channels, and an empty channel list that the read fills.
JobRunner memory_read(std::size_t channels) {
    return [channels](WorkerSender sender, SerialPortHandle port) {
        std::vector<std::uint16_t> numbers;
        // Numbers are taken in the default channels' order, which is the order the frames go out
        // and so the order the fault indices count.
        for (const MemoryChannel& channel : first_channels(channels)) numbers.push_back(channel.Channel);
        run_memory_read_job(MemoryJob{std::move(sender), std::move(numbers), {}, std::move(port), 0x94});
    };
}

// A full dump over the factory transfer blocks. Its completed text counts 284 exchanges for one
// refused channel.
JobRunner dump() {
    return [](WorkerSender sender, SerialPortHandle port) {
        run_full_dump_job(TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(port), 0x94});
    };
}

// A full restore over the factory transfer blocks. A factory configuration gives 285 exchanges.
JobRunner restore() {
    return [](WorkerSender sender, SerialPortHandle port) {
        run_full_restore_job(TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(port), 0x94});
    };
}

// The jobs themselves against the simulated radio, which refuses or leaves unanswered the frames
// chosen, counted from 0 in the order written (one write a channel; a resync's query before the
// request that follows a silence). "{frame n}" stands for the frame written n-th. A write that went
// out unanswered may have been written: it is named so.
TEST(JobEndings, TheJobsSayWhatTheRadioRefusedLeftUnansweredOrNeverGot) {
    // One run of a real job. refused and unanswered are indices of frames in the order written,
    // which the FaultyRadioPort refuses or leaves without reply. silent_from is left empty in
    // every case here. kind is compared with testing::kind_of of the last message. text may hold
    // "{frame n}" marks.
    const struct {
        const char* name;
        JobRunner run;
        // One index set can mark several frames, so one case can mix refusals with silence, such
        // as channels 2 and 3 refused and channel 4 unanswered.
        std::set<std::size_t> refused, unanswered;
        std::optional<std::size_t> silent_from;
        const char* kind;
        std::string text;
    } cases[] = {
        {"write-all: channels 1 and 2 refused, channel 3 unanswered", memory_write(3), {0, 1}, {2}, {}, "X",
         "Écriture des canaux : la radio a refusé 2 demandes (NAK 0xFA | TX: [{frame 0}] | RX: [FE FE E0 94 FA FD]) "
         "et laissé 1 sans réponse valable (Timeout CI-V). Échecs : Canal 01, Canal 02, Canal 03 (sans réponse, "
         "peut-être écrit)."},
        // Channel 1 unanswered; the resync before channel 2 too, which keeps channel 2 back.
        {"write-all: one unanswered, one kept back", memory_write(3), {}, {0, 1}, {}, "F",
         "Écriture terminée : 1/3 canaux acceptés (1 sans réponse, peut-être écrit, 1 non envoyé : la radio ne "
         "répond plus). Échecs : Canal 01 (sans réponse, peut-être écrit). Non envoyés : Canal 02."},
        // The restore exchanges 285 items with a factory configuration: one kept back leaves 284.
        {"restore: channel 2 unanswered", restore(), {}, {1}, {}, "F",
         "Restore Intégral achevé avec 1 échec(s) sur 285 échanges vers l'IC-7300. Échecs : Canal 02 (sans réponse, "
         "peut-être écrit)."},
        // Refusals among other results are counted as such, with the first refused request.
        {"restore: channels 2 and 3 refused, channel 4 unanswered", restore(), {1, 2}, {3}, {}, "F",
         "Restore Intégral achevé avec 3 échec(s) dont 2 refusés par la radio (NAK 0xFA | TX: [{frame 1}] | RX: [FE FE "
         "E0 94 FA FD]) sur 285 échanges vers l'IC-7300. Échecs : Canal 02, Canal 03, Canal 04 (sans réponse, "
         "peut-être écrit)."},
        {"write-all: channel 2 refused", memory_write(3), {1}, {}, {}, "F",
         "Écriture terminée : 2/3 canaux acceptés (1 refusé par la radio (NAK 0xFA | TX: [{frame 1}] | RX: [FE FE E0 "
         "94 FA FD])). Échecs : Canal 02."},
        {"read-all: channel 2 refused, channel 3 unanswered", memory_read(4), {1}, {2}, {}, "F",
         "Lecture terminée : 2/4 canaux mis à jour (1 refusé par la radio (NAK 0xFA | TX: [{frame 1}] | RX: [FE FE E0 "
         "94 FA FD]), 1 sans réponse valable). Échecs : Canal 02, Canal 03."},
        {"dump: channel 2 refused", dump(), {1}, {}, {}, "D",
         "Dump Intégral achevé avec 1 échec(s) dont 1 refusé par la radio (NAK 0xFA | TX: [{frame 1}] | RX: [FE FE E0 "
         "94 FA FD]) sur 284 échanges (valeurs non lues conservées). Échecs : Canal 02."},
        // The resync's first query lost too: it asks again, and channel 3 goes out.
        {"restore: channel 2 unanswered, and the resync's first query", restore(), {}, {1, 2}, {}, "F",
         "Restore Intégral achevé avec 1 échec(s) sur 285 échanges vers l'IC-7300. Échecs : Canal 02 (sans réponse, "
         "peut-être écrit)."},
    };
    // Each case builds its own clock, simulator and port. The fault sets and frame log of one case
    // therefore never reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeTime time;
        testing::RadioSimulator radio;
        // The port runs on the fake clock, so waiting for an unanswered frame does not take real
        // time.
        auto port = std::make_unique<testing::FaultyRadioPort>(time.clock, radio);
        port->refused = c.refused;
        port->unanswered = c.unanswered;
        port->silent_from = c.silent_from;
        // The raw pointer keeps access to the frames written once the port itself has been moved
        // into the job.
        testing::FaultyRadioPort* seen = port.get();
        // A copy of the expected text, since its frame marks are replaced with this run's bytes.
        std::string text = c.text;
        auto [sender, receiver] = make_channel<WorkerMessage>();
        // The job runs to its end on this thread, sending every message into the channel before
        // take_all drains it.
        c.run(std::move(sender), std::move(port));
        const std::vector<WorkerMessage> messages = testing::take_all(receiver);

        // ASSERT rather than EXPECT, since messages.back() below needs at least one message.
        ASSERT_FALSE(messages.empty());
        // The final message's kind comes before its text, so a job that ended some other way fails
        // here even when no text check applies.
        EXPECT_EQ(testing::kind_of(messages.back()), c.kind);
        const auto& written = seen->inner().written();
        // Only the first eight written frames are looked up, and only the first place each mark
        // appears is replaced. In the cases here a mark occurs once and names an early frame.
        for (std::size_t frame = 0; frame < written.size() && frame < 8; ++frame) {
            // The doubled braces give a literal brace in fmt. For frame 1 the mark is "{frame 1}".
            const std::string mark = fmt::format("{{frame {}}}", frame);
            if (const auto at = text.find(mark); at != std::string::npos)
                text.replace(at, mark.size(), fmt::format("{:02X}", fmt::join(written[frame].bytes, " ")));
        }
        // At most one of these three casts matches the last message. Its text is compared against
        // the expanded expectation, while the kind check above covers which of them it should be.
        if (const auto* failed = testing::as<WorkerMessage::Failed>(messages.back())) {
            EXPECT_EQ(failed->text, text);
        }
        // Completed memory jobs and restores here end with Finished.
        if (const auto* finished = testing::as<WorkerMessage::Finished>(messages.back())) {
            EXPECT_EQ(finished->text, text);
        }
        // A completed dump ends with DumpComplete, which has its own text field.
        if (const auto* dumped = testing::as<WorkerMessage::DumpComplete>(messages.back())) {
            EXPECT_EQ(dumped->text, text);
        }
    }
}

}  // namespace
}  // namespace varnolt
