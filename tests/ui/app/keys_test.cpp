// The key-assignment transfers and what they journal.

#include <gtest/gtest.h>

#include "civ/block_summary.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_port.hpp"
#include "ui/app/app.hpp"

namespace varnolt {
namespace {

// With no port, each transfer journals one error line naming its direction: the pull's line first,
// then the push's.
TEST(KeyAssignments, WithoutAPortBothAreErrors) {
    App app;
    pull_key_assignments(app);
    push_key_assignments(app);
    ASSERT_EQ(app.journal.size(), 2u);
    EXPECT_EQ(app.journal[0].kind, LogKind::Err);
    EXPECT_EQ(app.journal[0].message,
              "[CI-V] Lecture de la configuration des touches impossible : Port série non connecté");
    EXPECT_EQ(app.journal[1].message,
              "[CI-V] Écriture de la configuration des touches impossible : Port série non connecté");
}

TEST(KeyAssignments, TheRadioHasNoCommandForThemSoNothingIsSent) {
    testing::FakeTime time;
    App app;
    auto owned = std::make_unique<testing::FakePort>(time.clock);
    // The raw pointer is kept before ownership moves into app.port, so written() can still be read
    // after the transfers; it stays valid while app lives.
    const testing::FakePort* port = owned.get();
    app.port = std::move(owned);
    app.key_assignments.MultiDialRole = MultiDialRole::CwPitch;
    // This snapshot lets the equality check show that neither transfer changed the assignments,
    // including the role set above.
    const KeyAssignments before = app.key_assignments;
    pull_key_assignments(app);
    push_key_assignments(app);
    EXPECT_TRUE(port->written().empty());
    EXPECT_EQ(app.key_assignments, before);
    ASSERT_EQ(app.journal.size(), 2u);
    for (const LogEntry& line : app.journal) {
        EXPECT_EQ(line.kind, LogKind::Warn);
        EXPECT_EQ(line.message,
                  "[CI-V] Affectation des touches : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé.");
    }
}

TEST(KeyAssignments, JournalLineFollowsTheCounts) {
    struct Case {
        BlockSummary summary;
        LogKind kind;
        std::string message;
    };
    // The expected lines imply accepted = first − second − third and total = first + fourth: {7,
    // 2, 1, 0} reads 4 of 7, and {5, 0, 0, 2} reads 5 of 7. Only the case with zeros in its last
    // three fields journals Info.
    const Case cases[] = {
        {{7, 0, 0, 0}, LogKind::Info, "[CI-V 1A 05] Configuration des touches lue."},
        {{7, 2, 1, 0}, LogKind::Warn,
         "[CI-V] Configuration des touches lue en partie : 4 réglage(s) sur 7 acceptés, 2 sans réponse, "
         "1 refusés (NAK), 0 non disponibles en CI-V."},
        {{5, 0, 0, 2}, LogKind::Warn,
         "[CI-V] Configuration des touches lue en partie : 5 réglage(s) sur 7 acceptés, 0 sans réponse, "
         "0 refusés (NAK), 2 non disponibles en CI-V."},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh App, so each check sees exactly the one journal line that the
        // call adds.
        App app;
        journal_key_transfer(app, c.summary, "lue");
        ASSERT_EQ(app.journal.size(), 1u);
        EXPECT_EQ(app.journal[0].kind, c.kind);
        EXPECT_EQ(app.journal[0].message, c.message);
    }
}

}  // namespace
}  // namespace varnolt
