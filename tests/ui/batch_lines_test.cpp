// The closing line of a tab's write batch counts the refusals, with the first refused request, and
// the items that never went on the wire (held back by the range check, kept back by the transport)
// apart from the unanswered ones, and names them apart; a batch that held back every item says so
// in its own words.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "civ/transport.hpp"
#include "model/factory.hpp"
#include "model/radio_limits.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/batch_lines.hpp"
#include "ui/tab_band_edges/tab_band_edges.hpp"
#include "ui/tab_scope/tab_scope.hpp"
#include "ui/tab_stacking/tab_stacking.hpp"

namespace varnolt {
namespace {

constexpr BatchTexts kWrite{.tag = "[CI-V 1E 03]",
                            .head = "[CI-V 1E 03] Écriture",
                            .done = "fini",
                            .reads = false,
                            .nothing_sent = "aucune limite envoyée"};

const std::string kSlot2Refused =
    "NAK 0xFA écriture Slot 02 | TX: [FE FE 94 E0 1E 03 02 FD] | RX: [FE FE E0 94 FA FD]";
const std::string kSlot4Refused =
    "NAK 0xFA écriture Slot 04 | TX: [FE FE 94 E0 1E 03 04 FD] | RX: [FE FE E0 94 FA FD]";

void count(BlockSummary& summary, const char* item, const std::string& reason) {
    if (reason.empty())
        count_exchange(summary, item, Status{});
    else
        count_exchange(summary, item, Status{fail(reason)});
}

TEST(BatchLines, AWriteClosingLineCountsItemsNeverSentApartFromTheExchanges) {
    const std::string held_back = out_of_range_reason("limites 2 100 000 Hz - 2 000 000 Hz");
    const std::optional<std::string> silent = "la radio a cessé de répondre après Slot 01";
    const struct {
        std::vector<std::string> reasons;  // one per slot from Slot 01; empty: accepted
        std::optional<std::string> stop;
        LogKind kind;
        std::string text;
        std::string seen = {};  // the first refusal the batch's link watch saw
    } cases[] = {
        // Refusals among the failures: counted apart, with the first refused request's frames.
        {{"", kSlot2Refused, "Timeout CI-V", kSlot4Refused},
         std::nullopt,
         LogKind::Warn,
         "[CI-V 1E 03] Écriture terminée : 1/4 échanges réussis (2 refusés par la radio (" + kSlot2Refused +
             "), 1 sans réponse valable). Échecs : Slot 02, Slot 03, Slot 04.",
         kSlot4Refused},
        {{kSlot2Refused, kSlot2Refused},
         std::nullopt,
         LogKind::Err,
         "[CI-V 1E 03] Écriture terminée : 0/2 échanges réussis (2 refusés par la radio (" + kSlot2Refused +
             ")). Échecs : Slot 01, Slot 02."},
        // A refusal told without its frames is shown with the first one the link watch saw.
        {{"", "refusé par la radio (NAK 0xFA)"},
         std::nullopt,
         LogKind::Warn,
         "[CI-V 1E 03] Écriture terminée : 1/2 échanges réussis (1 refusé par la radio (" + kSlot4Refused +
             ")). Échecs : Slot 02.",
         kSlot4Refused},
        {{"", kSlot2Refused, "Timeout CI-V", kKeptBackText},
         silent,
         LogKind::Err,
         "[CI-V 1E 03] Écriture interrompue : la radio a cessé de répondre après Slot 01. 1/3 échanges réussis (1 "
         "refusé par la radio (" + kSlot2Refused + "), 1 sans réponse valable, 1 non envoyé : la radio ne répond "
         "plus). Échecs : Slot 02, Slot 03. Non envoyés : Slot 04."},
        // What was held back never went on the wire: it is not one of the exchanges.
        {{"", held_back},
         std::nullopt,
         LogKind::Warn,
         "[CI-V 1E 03] Écriture terminée : 1/1 échanges réussis (1 non envoyé : hors de la plage de l'IC-7300). "
         "Non envoyés : Slot 02."},
        {{"", held_back, "Timeout CI-V"},
         std::nullopt,
         LogKind::Warn,
         "[CI-V 1E 03] Écriture terminée : 1/2 échanges réussis (1 sans réponse valable, 1 non envoyé : hors de la "
         "plage de l'IC-7300). Échecs : Slot 03. Non envoyés : Slot 02."},
        {{held_back, "Timeout CI-V"},
         std::nullopt,
         LogKind::Err,
         "[CI-V 1E 03] Écriture terminée : 0/1 échanges réussis (1 sans réponse valable, 1 non envoyé : hors de la "
         "plage de l'IC-7300). Échecs : Slot 02. Non envoyés : Slot 01."},
        // Slot 2 unanswered, and the resync before slot 3 too: slot 3 never went out.
        {{"", "Timeout CI-V", kKeptBackText},
         std::nullopt,
         LogKind::Warn,
         "[CI-V 1E 03] Écriture terminée : 1/2 échanges réussis (1 sans réponse valable, 1 non envoyé : la radio ne "
         "répond plus). Échecs : Slot 02. Non envoyés : Slot 03."},
        {{"", held_back, "Timeout CI-V"},
         silent,
         LogKind::Err,
         "[CI-V 1E 03] Écriture interrompue : la radio a cessé de répondre après Slot 01. 1/2 échanges réussis (1 "
         "sans réponse valable, 1 non envoyé : hors de la plage de l'IC-7300). Échecs : Slot 03. Non envoyés : Slot "
         "02."},
        // When every item went out, the failures are counted by the exchanges alone.
        {{"", "Timeout CI-V"},
         std::nullopt,
         LogKind::Warn,
         "[CI-V 1E 03] Écriture terminée : 1/2 échanges réussis. Échecs : Slot 02."},
        {{"", "Timeout CI-V"},
         silent,
         LogKind::Err,
         "[CI-V 1E 03] Écriture interrompue : la radio a cessé de répondre après Slot 01. 1/2 échanges réussis. "
         "Échecs : Slot 02."},
        {{held_back, held_back},
         std::nullopt,
         LogKind::Err,
         "[CI-V 1E 03] Écriture : aucune limite envoyée : 2 valeurs hors de la plage de l'IC-7300 (Slot 01 : limites "
         "2 100 000 Hz - 2 000 000 Hz). Non envoyés : Slot 01, Slot 02."},
        {{"", ""}, std::nullopt, LogKind::Info, "fini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        BlockSummary summary;
        const char* slots[] = {"Slot 01", "Slot 02", "Slot 03", "Slot 04"};
        for (std::size_t i = 0; i < c.reasons.size(); ++i) count(summary, slots[i], c.reasons[i]);
        const auto entry = batch_closing_entry(kWrite, summary, c.stop, c.seen);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->kind, c.kind);
        EXPECT_EQ(entry->message, c.text);
    }
}

// Each write-all of a tab whose every item the radio cannot hold: nothing goes out, and the
// closing line names what the batch is made of.
TEST(BatchLines, AWriteAllThatHeldBackEveryItemSendsNothingAndSaysWhat) {
    const struct {
        const char* name;
        void (*prepare)(App&);
        void (*write_all)(App&);
        const char* closing_start;
    } cases[] = {
        {"band stacks",
         [](App& app) {
             for (BandStack& band : app.band_stacks)
                 for (StackRegister& stack_register : band.registers) stack_register.FrequencyHz = 1;
         },
         write_all_band_stacks,
         "[CI-V 1A 01] Écriture des 33 registres d'empilement : aucun registre envoyé : 33 valeurs hors de la plage "
         "de l'IC-7300 (Bande 1 Pile 1 : fréquence 1 Hz)."},
        {"band edges",
         [](App& app) {
             // Every other slot beyond the radio, the others in range but inverted: each counted for its reason.
             for (BandEdge& edge : app.band_edges) {
                 edge.LowerHz = edge.Slot % 2 == 1 ? 7'200'000 : 75'000'000;
                 edge.UpperHz = 7'000'000;
             }
         },
         write_all_band_edges,
         "[CI-V 1E 03] Écriture : aucune limite envoyée : 15 valeurs hors de la plage de l'IC-7300, 15 paires de "
         "limites dans le mauvais ordre (Slot 01 : limite basse 7 200 000 Hz au-dessus de la limite haute 7 000 000 "
         "Hz). Non envoyés : "},
        {"bandscope",
         [](App& app) {
             for (ScopeBand& band : app.scope_bands)
                 for (EdgePair& pair : band.edges) std::swap(pair.LowerHz, pair.UpperHz);
         },
         write_all_scope_edges,
         "[CI-V 27 1E] Écriture des limites du Bandscope : aucune limite envoyée : 39 paires de limites dans le "
         "mauvais ordre (Scope bande 01 limite 1 : limite basse 1 500 000 Hz au-dessus de la limite haute 500 000 "
         "Hz). Non envoyés : "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeTime time;
        testing::RadioSimulator radio;
        App app;
        load_factory_configuration(app);
        auto port = std::make_unique<testing::FakePort>(time.clock);
        port->connect(radio);
        app.port = std::move(port);
        c.prepare(app);
        c.write_all(app);

        EXPECT_TRUE(radio.received().empty());
        EXPECT_EQ(app.journal.back().kind, LogKind::Err);
        EXPECT_TRUE(app.journal.back().message.starts_with(c.closing_start)) << app.journal.back().message;
        app.port.reset();  // before the clock it was built on
    }
}

}  // namespace
}  // namespace varnolt
