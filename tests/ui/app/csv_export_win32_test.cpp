// The export through the file menu on Windows when the system fails halfway through replacing the
// file: the closing words say whether the old file is still at its name, and the line where each
// copy went.

#ifdef _WIN32

#include "support/failing_file_calls.hpp"  // windows.h first

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/path_text.hpp"
#include "support/app_with_file_dialogs.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_path.hpp"

namespace varnolt {
namespace {

namespace fs = std::filesystem;
using testing::FailingFileCalls;
using testing::file_ending_in;
using testing::OldFileAfter;

class WindowsExport : public testing::AppWithFileDialogs<::testing::Test> {
protected:
    WindowsExport() : AppWithFileDialogs("varnolt_ui_export", "config.csv") {}

    const LogEntry& export_through_the_menu() {
        EXPECT_TRUE(driver.click("📁 Fichier"));
        EXPECT_TRUE(driver.click("💾 Exporter fichier CSV global..."));
        return app.journal.back();
    }
};

TEST_F(WindowsExport, SaysTheOldFileIsUnchangedOnlyWhileItIsStillAtItsName) {
    const struct {
        const char* what;
        DWORD replace_error;
        OldFileAfter old_file;
        DWORD move_error;
    } cases[] = {
        // ReplaceFileW fails with both files at their names: the old one is untouched.
        {"both files kept their names", ERROR_UNABLE_TO_MOVE_REPLACEMENT, OldFileAfter::stays, ERROR_SUCCESS},
        // The old file went to the backup name (1177), then the new one could not take its place
        // (5: a second program holding it, as a virus scanner does).
        {"old file at the backup name, new one held", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, OldFileAfter::at_backup,
         ERROR_ACCESS_DENIED},
        {"old file gone, disk full", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, OldFileAfter::removed, ERROR_DISK_FULL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::binary) << "ancien";
        testing::FakeTime time;  // the second the replacement waits for a held file passes at once
        std::string expected;
        {
            FailingFileCalls calls({.replace_error = c.replace_error,
                                    .old_file = c.old_file,
                                    .move_error = c.move_error});
            const LogEntry& line = export_through_the_menu();
            EXPECT_EQ(line.kind, LogKind::Err);
            const std::optional<fs::path> temporary = file_ending_in(folder, ".tmp");
            const std::optional<fs::path> backup = file_ending_in(folder, ".old");
            if (c.old_file == OldFileAfter::stays) {
                EXPECT_FALSE(temporary.has_value());
                expected = "Erreur export CSV : Impossible de remplacer le fichier CSV : " +
                           system_text(c.replace_error) + " — fichier existant inchangé.";
            } else {
                ASSERT_TRUE(temporary.has_value());
                expected = "Erreur export CSV : Impossible de remplacer le fichier CSV : " + system_text(c.move_error) +
                           " ; le nouveau contenu est resté dans " + path_text(*temporary);
                if (c.old_file == OldFileAfter::at_backup) {
                    ASSERT_TRUE(backup.has_value());
                    expected += " ; l'ancien contenu est dans " + path_text(*backup);
                } else {
                    expected += " ; l'ancien contenu est introuvable";
                }
                expected += " — plus aucun fichier ne porte le nom " + path_text(file) + ".";
            }
            EXPECT_EQ(line.message, expected);
            EXPECT_EQ(fs::exists(file), c.old_file == OldFileAfter::stays);
        }
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    }
}

}  // namespace
}  // namespace varnolt

#endif
