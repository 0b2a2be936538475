// Replacing a file through a temporary one beside it: the target changes in one step or not at all.

#ifdef _WIN32
#include "util/win32_text.hpp"  // windows.h first
#endif

#include "platform/file_replace.hpp"
#include "platform/path_text.hpp"
#include "support/failing_file_calls.hpp"
#include "support/fake_clock.hpp"
#include "support/ordinary_user.hpp"
#include "support/temp_path.hpp"
#include "util/clock.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace varnolt {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder, with config.csv as the replacement target, so names() can check
// that no temporary or backup file is left behind.
class FileReplacementTest : public ::testing::Test {
protected:
    fs::path folder = testing::unique_temp_path("varnolt_file_replace");
    fs::path target = folder / "config.csv";

    // Removing first clears anything an earlier interrupted run left under the same name.
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The error_code overload keeps a failing removal from throwing in TearDown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
        // Sorting makes comparisons independent of directory order.
        std::sort(found.begin(), found.end());
        return found;
    }
    static std::string bytes_of(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Binary mode keeps the bytes exactly as given, with no line-end translation.
    void write_target(const std::string& text) const { std::ofstream(target, std::ios::binary) << text; }
    // The target holds "ancien"; "nouveau" is written and flushed, ready to take its place.
    Result<FileReplacement> new_contents_ready() const {
        write_target("ancien");
        Result<FileReplacement> replacement = FileReplacement::begin(target);
        // The replacement counts as ready only after finish; a failed write or finish turns the
        // whole result into that failure.
        if (replacement.ok()) {
            if (Status written = replacement->write("nouveau"); !written) return fail(written.error());
            if (Status finished = replacement->finish(); !finished) return fail(finished.error());
        }
        return replacement;
    }
};

TEST_F(FileReplacementTest, TheTargetChangesOnlyWhenReplaced) {
    write_target("ancien contenu");
    Result<FileReplacement> replacement = FileReplacement::begin(target);
    ASSERT_TRUE(replacement.ok()) << replacement.error();
    // The temporary file lies in the target's folder and is named after it: a dot, the target's
    // name and a dot, ending in .tmp.
    const fs::path temporary = replacement->temporary();
    EXPECT_EQ(temporary.parent_path(), target.parent_path());
    const std::string name = temporary.filename().string();
    EXPECT_EQ(name.rfind(".config.csv.", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name;

    // Two writes append, so the temporary ends up holding both parts.
    ASSERT_TRUE(replacement->write("nouveau ").ok());
    ASSERT_TRUE(replacement->write("contenu").ok());
    ASSERT_TRUE(replacement->finish().ok());
    // Until replace runs, the target still holds its old bytes.
    EXPECT_EQ(bytes_of(target), "ancien contenu");
    EXPECT_EQ(bytes_of(temporary), "nouveau contenu");

    const Status replaced = replacement->replace();
    ASSERT_TRUE(replaced.ok()) << replaced.error();
    EXPECT_EQ(bytes_of(target), "nouveau contenu");
    // Only the target remains, because the temporary took its name.
    EXPECT_EQ(names(), std::vector<std::string>{"config.csv"});
}

TEST_F(FileReplacementTest, AReplacementDroppedMidwayLeavesTheTargetAndNoTemporaryFile) {
    write_target("seule sauvegarde");
    {
        Result<FileReplacement> replacement = FileReplacement::begin(target);
        ASSERT_TRUE(replacement.ok()) << replacement.error();
        // The write puts the temporary file beside the target, hence two names.
        ASSERT_TRUE(replacement->write(std::string(100000, 'x')).ok());
        EXPECT_EQ(names().size(), 2u);
    }  // the writer failed: the replacement is dropped unfinished
    // Dropping the unfinished replacement removed its temporary file and left the target
    // untouched.
    EXPECT_EQ(bytes_of(target), "seule sauvegarde");
    EXPECT_EQ(names(), std::vector<std::string>{"config.csv"});

    // Finished but not replaced, then discarded: the same.
    Result<FileReplacement> replacement = FileReplacement::begin(target);
    ASSERT_TRUE(replacement.ok()) << replacement.error();
    ASSERT_TRUE(replacement->write("abandonné").ok());
    ASSERT_TRUE(replacement->finish().ok());
    // discard after finish removes the temporary as well.
    EXPECT_TRUE(replacement->discard().ok());
    EXPECT_EQ(bytes_of(target), "seule sauvegarde");
    EXPECT_EQ(names(), std::vector<std::string>{"config.csv"});
}

TEST_F(FileReplacementTest, MakesATargetThatDidNotExist) {
    // No old file is needed: replace creates the target.
    Result<FileReplacement> replacement = FileReplacement::begin(target);
    ASSERT_TRUE(replacement.ok()) << replacement.error();
    ASSERT_TRUE(replacement->write("premier").ok());
    ASSERT_TRUE(replacement->finish().ok());
    ASSERT_TRUE(replacement->replace().ok());
    EXPECT_EQ(bytes_of(target), "premier");
    EXPECT_EQ(names(), std::vector<std::string>{"config.csv"});
}

TEST_F(FileReplacementTest, NoTemporaryFileInAFolderThatDoesNotExist) {
    // begin fails before creating anything and reports the system's message in French, which the
    // two systems word differently.
    const Result<FileReplacement> replacement = FileReplacement::begin(folder / "absent" / "config.csv");
    ASSERT_FALSE(replacement.ok());
#if defined(_WIN32)
    EXPECT_EQ(replacement.error(), "chemin introuvable");
#else
    EXPECT_EQ(replacement.error(), "fichier ou dossier introuvable");
#endif
    EXPECT_TRUE(names().empty());
}

TEST_F(FileReplacementTest, LeavesAReadOnlyTargetAsItIs) {
    write_target("protégé");
    // With owner read only, writing the target is refused.
    fs::permissions(target, fs::perms::owner_read);
    testing::run_as_ordinary_user(
        [&] {
            const Result<FileReplacement> replacement = FileReplacement::begin(target);
            ASSERT_FALSE(replacement.ok());
            // A read-only target is refused at begin with kReadOnlyTargetText, before any
            // temporary file exists.
            EXPECT_EQ(replacement.error(), kReadOnlyTargetText);
            EXPECT_EQ(bytes_of(target), "protégé");
            EXPECT_EQ(names(), std::vector<std::string>{"config.csv"});
        },
        {folder, target});
    // Write permission is restored before TearDown removes the folder.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
}

// The temporary file goes into the target's folder: a folder the user may not write to is what the
// error names, whether the file is absent, writable or read-only (making it writable would not help).
TEST_F(FileReplacementTest, AFolderWithoutWritePermissionIsNamedWhateverTheFile) {
    const struct {
        const char* what;
        bool file;
        bool read_only;
    } cases[] = {
        {"no file", false, false},
        {"a writable file", true, false},
        {"a read-only file", true, true},
    };
    // The message names the folder as an absolute, normalised path.
    const std::string expected = "pas le droit d'écrire dans le dossier " +
                                 path_text(fs::absolute(folder).lexically_normal()) + " (choisissez un autre dossier)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is made writable first so that write_target can create the file for this
        // case.
        fs::permissions(folder, fs::perms::owner_all);
        if (c.file) {
            write_target("protégé");
            fs::permissions(target, c.read_only ? fs::perms::owner_read : fs::perms::owner_read | fs::perms::owner_write);
        }
#ifdef _WIN32
        // Windows answers a temporary file in such a folder with access denied.
        testing::FailingFileCalls calls({.create_error = ERROR_ACCESS_DENIED});
#else
        // Read and enter but no write, so the folder accepts no new entry.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
#endif
        const auto check = [&] {
            const Result<FileReplacement> replacement = FileReplacement::begin(target);
            ASSERT_FALSE(replacement.ok());
            EXPECT_EQ(replacement.error(), expected);
            // No temporary file appears, and an existing target keeps its name and bytes.
            EXPECT_EQ(names(), c.file ? std::vector<std::string>{"config.csv"} : std::vector<std::string>{});
            if (c.file) {
                EXPECT_EQ(bytes_of(target), "protégé");
            }
        };
        // The target is passed to run_as_ordinary_user only in the cases where it exists.
        if (c.file) {
            testing::run_as_ordinary_user(check, {folder, target});
        } else {
            testing::run_as_ordinary_user(check, {folder});
        }
        // Permissions are restored and the target removed, so the next case starts from an empty
        // writable folder.
        fs::permissions(folder, fs::perms::owner_all);
        if (c.file) {
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
            fs::remove(target);
        }
    }
}

// A symbolic link to the file stays one: the file it names gets the new contents.
TEST(FileReplacement, WritesThroughASymbolicLink) {
#ifdef _WIN32
    // Wine makes no symbolic link of its own: the test script prepares lien.csv -> reel.csv.
    const char* prepared = std::getenv("VARNOLT_TEST_LINK_FOLDER");
    // Without the prepared folder the test is skipped.
    if (prepared == nullptr || *prepared == 0) GTEST_SKIP() << "VARNOLT_TEST_LINK_FOLDER names no folder";
    const fs::path folder = prepared;
#else
    const fs::path folder = testing::unique_temp_path("varnolt_file_replace_link");
    fs::create_directories(folder);
    std::ofstream(folder / "reel.csv", std::ios::binary) << "ancien";
    // The link holds the relative name reel.csv, which resolves inside the folder.
    fs::create_symlink("reel.csv", folder / "lien.csv");
#endif
    Result<FileReplacement> replacement = FileReplacement::begin(folder / "lien.csv");
    ASSERT_TRUE(replacement.ok()) << replacement.error();
    // The temporary lies beside the file that target() names.
    EXPECT_EQ(replacement->temporary().parent_path(), replacement->target().parent_path());
    ASSERT_TRUE(replacement->write("nouveau").ok());
    ASSERT_TRUE(replacement->finish().ok());
    const Status replaced = replacement->replace();
    ASSERT_TRUE(replaced.ok()) << replaced.error();
    std::ifstream in(folder / "reel.csv", std::ios::binary);
    // The file the link names received the new contents.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "nouveau");
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    // Only the link and the file remain, so no temporary was left.
    EXPECT_EQ(found, (std::vector<std::string>{"lien.csv", "reel.csv"}));
#ifndef _WIN32
    // The link is still a link, not a regular file put in its place.
    EXPECT_TRUE(fs::is_symlink(folder / "lien.csv"));
    fs::remove_all(folder);
#endif
}

#ifdef _WIN32
// Time that passes only in the replacement's pauses; the first pause lets the other program go.
class ClockThatLetsGo final : public Clock {
public:
    // Time moves only through sleep_for, so a test sees exactly the pauses replace takes.
    std::chrono::milliseconds now() override { return now_; }
    void sleep_for(std::chrono::milliseconds pause) override {
        now_ += pause;
        slept += pause;
        // std::exchange marks the handle as released, so later pauses and the destructor do not
        // close it a second time.
        if (held != INVALID_HANDLE_VALUE && let_go_at_first_pause) ::CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE));
    }
    ~ClockThatLetsGo() override {
        // A handle that was never let go is closed here.
        if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
    }

    HANDLE held = INVALID_HANDLE_VALUE;
    // When false, the file stays held through every pause.
    bool let_go_at_first_pause = true;
    // The sum of all pauses replace asked for.
    std::chrono::milliseconds slept{0};

private:
    std::chrono::milliseconds now_{5000};
};

// Another program (an indexer, a virus scanner) has the file open without sharing it.
HANDLE hold(const fs::path& path) {
    // Share mode 0 makes every other open of the file fail while this handle lives.
    return ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST_F(FileReplacementTest, WaitsForAFileAnotherProgramHoldsForAMoment) {
    // Holding either the old file or the new one must make replace wait.
    for (const bool old_file : {true, false}) {
        SCOPED_TRACE(old_file ? "the old file held" : "the new file held");
        Result<FileReplacement> replacement = new_contents_ready();
        ASSERT_TRUE(replacement.ok()) << replacement.error();
        ClockThatLetsGo clock;
        // ScopedClock makes replace use this clock while it is installed.
        ScopedClock installed(clock);
        clock.held = hold(old_file ? target : replacement->temporary());
        ASSERT_NE(clock.held, INVALID_HANDLE_VALUE);
        const Status replaced = replacement->replace();
        ASSERT_TRUE(replaced.ok()) << replaced.error();
        // Exactly 50 ms slept: the first pause releases the file and the next try succeeds, so
        // that first pause lasts 50 ms.
        EXPECT_EQ(clock.slept, std::chrono::milliseconds(50));
        EXPECT_EQ(bytes_of(target), "nouveau");
    }
}

TEST_F(FileReplacementTest, GivesUpOnAFileHeldForMoreThanASecond) {
    Result<FileReplacement> replacement = new_contents_ready();
    ASSERT_TRUE(replacement.ok()) << replacement.error();
    ClockThatLetsGo clock;
    ScopedClock installed(clock);
    // The file stays held through every pause.
    clock.let_go_at_first_pause = false;
    clock.held = hold(target);
    ASSERT_NE(clock.held, INVALID_HANDLE_VALUE);
    const Status replaced = replacement->replace();
    ASSERT_FALSE(replaced.ok());
    EXPECT_FALSE(replaced.error().empty());
    // The pauses total about one second, within a 50 ms margin, before replace gives up.
    EXPECT_GE(clock.slept, std::chrono::milliseconds(950));
    EXPECT_LE(clock.slept, std::chrono::milliseconds(1050));
    ::CloseHandle(std::exchange(clock.held, INVALID_HANDLE_VALUE));
    // The handle is closed first so that discard can delete the temporary.
    const fs::path temporary = replacement->temporary();
    EXPECT_TRUE(replacement->discard().ok());
    // After the failure and discard, the target keeps the old bytes and the temporary is gone.
    EXPECT_EQ(bytes_of(target), "ancien");
    EXPECT_FALSE(fs::exists(temporary));
}

using testing::FailingFileCalls;
using testing::FileCallFailures;
using testing::OldFileAfter;

// One ReplaceFileW failure: the error FailingFileCalls makes it return, where the old file ends
// up, and whether the target should then hold the new contents.
struct ReplaceFileCase {
    const char* what;
    DWORD error;
    OldFileAfter old_file;
    bool new_file_in_place;  // else the target keeps the old contents
};

// Each failure the system documents for ReplaceFileW, with what it leaves on the disk: the target
// ends holding either its old contents or the new ones, and no stray file stays beside it.
TEST_F(FileReplacementTest, EveryReplaceFailureEndsWithOneWholeFileAtTheTarget) {
    const ReplaceFileCase cases[] = {
        {"old file held, nothing moved", ERROR_UNABLE_TO_REMOVE_REPLACED, OldFileAfter::stays, false},
        {"new file held, both keep their names", ERROR_UNABLE_TO_MOVE_REPLACEMENT, OldFileAfter::stays, false},
        {"new file held, old one removed", ERROR_UNABLE_TO_MOVE_REPLACEMENT, OldFileAfter::removed, true},
        {"new file held, old one at the backup", ERROR_UNABLE_TO_MOVE_REPLACEMENT, OldFileAfter::at_backup, true},
        {"new file not moved, old one at the backup", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, OldFileAfter::at_backup,
         true},
        {"access denied", ERROR_ACCESS_DENIED, OldFileAfter::stays, false},
        {"sharing violation", ERROR_SHARING_VIOLATION, OldFileAfter::stays, false},
        {"invalid parameter", ERROR_INVALID_PARAMETER, OldFileAfter::stays, false},
    };
    for (const ReplaceFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::FakeTime time;
        // FailingFileCalls injects this case's failure while it lives.
        FailingFileCalls calls({.replace_error = c.error, .old_file = c.old_file});
        {
            // The inner scope ends the replacement before the folder is checked, so its cleanup is
            // part of what each case tests.
            Result<FileReplacement> replacement = new_contents_ready();
            ASSERT_TRUE(replacement.ok()) << replacement.error();
            const Status replaced = replacement->replace();
            // When the old file was removed or moved to the backup name, replace still finishes by
            // moving the new file in and succeeds; otherwise it reports the failure.
            EXPECT_EQ(replaced.ok(), c.new_file_in_place) << (replaced.ok() ? "" : replaced.error());
            // copies_left is empty in every case: no copy is left for the user to recover.
            EXPECT_TRUE(replacement->copies_left().new_contents.empty());
            EXPECT_TRUE(replacement->copies_left().old_contents.empty());
        }
        EXPECT_EQ(bytes_of(target), c.new_file_in_place ? "nouveau" : "ancien");
        EXPECT_EQ(names(), std::vector<std::string>{"config.csv"});
    }
}

// Like ReplaceFileCase, plus the error FailingFileCalls gives the later move of the new file to
// the target name.
struct StrandedCase {
    const char* what;
    DWORD replace_error;
    OldFileAfter old_file;
    DWORD move_error;
};

// The old file has left the target's name and the new one cannot take it: the new contents stay in
// the temporary file, which the replacement then never removes, and the old ones at the backup name.
TEST_F(FileReplacementTest, KeepsTheNewFileWhenItCannotTakeTheFreedName) {
    const StrandedCase cases[] = {
        {"old at backup, move denied", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, OldFileAfter::at_backup,
         ERROR_ACCESS_DENIED},
        {"old at backup, move held", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, OldFileAfter::at_backup,
         ERROR_SHARING_VIOLATION},
        {"old at backup, another file came", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, OldFileAfter::at_backup,
         ERROR_ALREADY_EXISTS},
        {"old at backup, disk full", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, OldFileAfter::at_backup, ERROR_DISK_FULL},
        {"old at backup, move held", ERROR_UNABLE_TO_MOVE_REPLACEMENT, OldFileAfter::at_backup,
         ERROR_SHARING_VIOLATION},
        {"old removed, disk full", ERROR_UNABLE_TO_MOVE_REPLACEMENT, OldFileAfter::removed, ERROR_DISK_FULL},
    };
    for (const StrandedCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::FakeTime time;
        FailingFileCalls calls({.replace_error = c.replace_error, .old_file = c.old_file, .move_error = c.move_error});
        // Declared outside the scope so the paths outlive the replacement.
        FileReplacement::CopiesLeft left;
        {
            Result<FileReplacement> replacement = new_contents_ready();
            ASSERT_TRUE(replacement.ok()) << replacement.error();
            const Status replaced = replacement->replace();
            ASSERT_FALSE(replaced.ok());
            // The reported error is the move's error, turned into text by system_text.
            EXPECT_EQ(replaced.error(), system_text(c.move_error));
            left = replacement->copies_left();
            // discard succeeds but keeps both copies, as the checks below show.
            EXPECT_TRUE(replacement->discard().ok());
        }
        ASSERT_FALSE(left.new_contents.empty());
        // Both copies stay in the target's folder.
        EXPECT_EQ(left.new_contents.parent_path(), folder);
        EXPECT_EQ(bytes_of(left.new_contents), "nouveau");
        if (c.old_file == OldFileAfter::at_backup) {
            ASSERT_FALSE(left.old_contents.empty());
            EXPECT_EQ(left.old_contents.parent_path(), folder);
            EXPECT_EQ(bytes_of(left.old_contents), "ancien");
        } else {
            EXPECT_TRUE(left.old_contents.empty());
        }
        // A file that came at the name meanwhile is not overwritten.
        if (c.move_error == ERROR_ALREADY_EXISTS) EXPECT_EQ(bytes_of(target), "intrus");
        else EXPECT_FALSE(fs::exists(target));
        // The kept files are removed by hand so that the next case starts with an empty folder.
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    }
}

TEST_F(FileReplacementTest, TheNewFileTakesTheFreedNameOnceItIsLetGo) {
    testing::FakeTime time;
    // The move of the new file fails twice with a sharing violation before it succeeds.
    FailingFileCalls calls({.replace_error = ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
                            .old_file = OldFileAfter::at_backup,
                            .move_error = ERROR_SHARING_VIOLATION,
                            .failing_moves = 2});
    Result<FileReplacement> replacement = new_contents_ready();
    ASSERT_TRUE(replacement.ok()) << replacement.error();
    const Status replaced = replacement->replace();
    ASSERT_TRUE(replaced.ok()) << replaced.error();
    // Three moves: two refused and the one that worked.
    EXPECT_EQ(calls.move_calls, 3);
    EXPECT_EQ(bytes_of(target), "nouveau");
    EXPECT_EQ(names(), std::vector<std::string>{"config.csv"});
}

// Once the new file has the name, the old contents left under the backup name are only a spare copy.
TEST_F(FileReplacementTest, ABackupThatCannotBeRemovedDoesNotFailTheReplacement) {
    testing::FakeTime time;
    // The old contents moved to the backup name cannot be deleted afterwards.
    FailingFileCalls calls({.backup_undeletable = true});
    Result<FileReplacement> replacement = new_contents_ready();
    ASSERT_TRUE(replacement.ok()) << replacement.error();
    const Status replaced = replacement->replace();
    ASSERT_TRUE(replaced.ok()) << replaced.error();
    EXPECT_EQ(bytes_of(target), "nouveau");
    const std::vector<std::string> found = names();
    // Two names remain, the backup and the target; the leading dot makes the backup sort first.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].rfind(".config.csv.", 0), 0u) << found[0];
    // The backup is named like the temporary, with a dot and the target's name first, but ends in
    // .old.
    EXPECT_EQ(fs::path(found[0]).extension(), ".old") << found[0];
    EXPECT_EQ(found[1], "config.csv");
    EXPECT_EQ(bytes_of(folder / found[0]), "ancien");
}
#endif

}  // namespace
}  // namespace varnolt
