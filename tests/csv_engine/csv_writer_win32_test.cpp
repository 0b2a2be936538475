// The export on Windows when the system fails halfway through the replacement: the error line names
// where each whole copy stays.

#ifdef _WIN32

#include "support/failing_file_calls.hpp"  // windows.h first

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "csv_engine/csv_engine.hpp"
#include "platform/path_text.hpp"
#include "support/csv_config.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_path.hpp"

namespace varnolt {
namespace {

namespace fs = std::filesystem;
using testing::FailingFileCalls;
using testing::file_ending_in;
using testing::OldFileAfter;

// Reads the whole file as raw bytes so the stranded copies can be compared byte for byte with what
// was expected; a file that cannot be opened gives an empty string.
std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One way the replacement can end: where the old file is left afterwards, and the system error
// whose text the error line must quote.
struct StrandedExport {
    const char* what;
    OldFileAfter old_file;
    DWORD move_error;
};

TEST(CsvWriterOnWindows, NamesWhereEachCopyStaysWhenTheNewFileCannotTakeTheName) {
    const StrandedExport cases[] = {
        {"old file at the backup name", OldFileAfter::at_backup, ERROR_ACCESS_DENIED},
        {"old file removed", OldFileAfter::removed, ERROR_DISK_FULL},
    };
    // The same configuration written to a memory stream gives the exact bytes the stranded
    // temporary file must hold.
    const CsvConfig config = test_support::make_numbered_config();
    std::ostringstream expected_bytes;
    ASSERT_TRUE(write_csv(expected_bytes, config.view()).ok());

    for (const StrandedExport& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = testing::unique_temp_path("varnolt_csv_stranded");
        fs::create_directories(folder);
        const fs::path target = folder / "config.csv";
        // The target starts out holding "ancien", so the backed-up old content can be told apart
        // from the new one.
        std::ofstream(target, std::ios::binary) << "ancien";
        testing::FakeTime time;
        // The replace call fails with one error code, but the expected message quotes
        // system_text(c.move_error), so each case checks that the later error is the one reported.
        FailingFileCalls calls({.replace_error = ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
                                .old_file = c.old_file,
                                .move_error = c.move_error});

        const Status status = write_csv(target, config.view());

        ASSERT_FALSE(status.ok());
        // The temporary and backup files are found by their endings, since the test does not fix
        // their full names.
        const std::optional<fs::path> temporary = file_ending_in(folder, ".tmp");
        ASSERT_TRUE(temporary.has_value());
        EXPECT_EQ(bytes_of(*temporary), expected_bytes.str());
        std::string expected = "Impossible de remplacer le fichier CSV : " + system_text(c.move_error) +
                               " ; le nouveau contenu est resté dans " + path_text(*temporary);
        if (c.old_file == OldFileAfter::at_backup) {
            const std::optional<fs::path> backup = file_ending_in(folder, ".old");
            ASSERT_TRUE(backup.has_value());
            EXPECT_EQ(bytes_of(*backup), "ancien");
            expected += " ; l'ancien contenu est dans " + path_text(*backup);
        } else {
            expected += " ; l'ancien contenu est introuvable";
        }
        EXPECT_EQ(status.error(), expected);
        // In both cases neither copy holds the target name any more, so the error line is the only
        // guide to where the content is.
        EXPECT_FALSE(fs::exists(target));
        // Each case gets its own folder and removes it, so one case's leftover files cannot
        // satisfy the next case's searches.
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace varnolt

#endif
