/*
 * Checks the helpers around the CSV open and save dialogs. with_default_extension adds .csv only
 * to a name that has no extension. ScopedFileDialogs routes open_csv_dialog and save_csv_dialog to
 * given functions while it lives, and the innermost scope wins. choose_dialog_folder picks the
 * folder a dialog starts in from the last file's folder, the documents folder and an existence
 * check. The native dialogs must also return nothing when no display exists.
 */
#include "platform/file_dialogs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "support/dialog_folder_printer.hpp"

namespace varnolt {
namespace {

using std::filesystem::path;
using Start = std::optional<DialogFolder>;

// Only a missing extension gets .csv, whatever the case of an existing one. A path ending in a
// separator has no file name and comes back unchanged.
TEST(FileDialogs, NameWithoutExtensionGetsCsv) {
    EXPECT_EQ(with_default_extension(path("/home/op/profil")), path("/home/op/profil.csv"));
    EXPECT_EQ(with_default_extension(path("/home/op/profil.csv")), path("/home/op/profil.csv"));
    EXPECT_EQ(with_default_extension(path("/home/op/profil.CSV")), path("/home/op/profil.CSV"));
    EXPECT_EQ(with_default_extension(path("/home/op/profil.v2")), path("/home/op/profil.v2"));
    EXPECT_EQ(with_default_extension(path("/home/op/")), path("/home/op/"));
}

TEST(FileDialogs, ReplacementsServeWhileInScopeOnly) {
    std::vector<std::string> save_defaults;
    std::vector<Start> starts;
    // A false flag is the form choose_dialog_folder gives when it starts in the documents folder.
    const Start documents = DialogFolder{path("/home/op"), false};
    {
        // The open function always answers /tmp/in.csv; the save function records the default name
        // and answers as if cancelled.
        ScopedFileDialogs stub({[&](const Start& start) {
                                    starts.push_back(start);
                                    return std::optional<path>("/tmp/in.csv");
                                },
                                [&](const Start& start, std::string_view name) {
                                    starts.push_back(start);
                                    save_defaults.emplace_back(name);
                                    return std::optional<path>();
                                }});
        EXPECT_EQ(open_csv_dialog(documents), path("/tmp/in.csv"));
        EXPECT_EQ(save_csv_dialog(std::nullopt, default_csv_file_name), std::nullopt);
        {
            // Empty functions in the inner scope make open answer nothing, without reaching the
            // outer functions.
            ScopedFileDialogs inner({{}, {}});
            EXPECT_EQ(open_csv_dialog(documents), std::nullopt);
        }
        // Once the inner scope ends, the outer functions serve again.
        EXPECT_EQ(open_csv_dialog(std::nullopt), path("/tmp/in.csv"));
    }
    EXPECT_EQ(save_defaults, std::vector<std::string>{"Varnolt_v10.csv"});
    // Three starts are recorded: the first open, the save and the last open. The inner open is not
    // among them.
    EXPECT_EQ(starts, (std::vector<Start>{documents, std::nullopt, std::nullopt}));
}

#if defined(_WIN32)
const path last_folder = "C:\\Users\\op\\Radio";
const path documents = "C:\\Users\\op\\Documents";
const path relative = "Radio";
#else
const path last_folder = "/home/op/radio";
const path documents = "/home/op";
const path relative = "radio";
#endif

TEST(DialogFolder, TheLastFilesFolderElseTheDocumentsFolderElseTheSystemsChoice) {
    struct Case {
        const char* what;
        std::optional<path> last;
        std::optional<path> documents;
        std::set<path> existing;
        std::optional<DialogFolder> expected;
    };
    const std::set<path> both{last_folder, documents};
    // An existing absolute last folder wins with the flag true. Otherwise the documents folder
    // wins with the flag false, if it is absolute and exists. Otherwise nothing is chosen and the
    // system decides. A relative folder is passed over even when the check says it exists.
    const std::vector<Case> cases = {
        {"last file's folder", last_folder, documents, both, DialogFolder{last_folder, true}},
        {"nothing opened yet", std::nullopt, documents, both, DialogFolder{documents, false}},
        {"last folder removed since", last_folder, documents, {documents}, DialogFolder{documents, false}},
        {"relative last folder", relative, documents, {relative, documents}, DialogFolder{documents, false}},
        {"no documents folder", std::nullopt, std::nullopt, both, std::nullopt},
        {"documents folder missing", last_folder, documents, {}, std::nullopt},
        {"relative documents folder", std::nullopt, relative, {relative}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The existence check is passed in, so no real folder is consulted.
        const auto exists = [&](const path& folder) { return c.existing.count(folder) > 0; };
        EXPECT_EQ(choose_dialog_folder(c.last, c.documents, exists), c.expected) << c.what;
    }
}

TEST(DialogFolder, DocumentsFolderOfThisSystem) {
    // On Windows only an existing absolute folder is required; elsewhere the folder must equal
    // HOME.
    const std::optional<path> folder = documents_folder();
#if defined(_WIN32)
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->is_absolute());
    EXPECT_TRUE(std::filesystem::is_directory(*folder));
#else
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(folder, path(home));
#endif
}

#if !defined(_WIN32)
TEST(FileDialogs, WithoutADisplayTheNativeDialogCountsAsCancelled) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const Start home = DialogFolder{path("/"), true};
    // Both native dialogs report the failure as a cancellation.
    EXPECT_EQ(native_open_csv_dialog(home), std::nullopt);
    EXPECT_EQ(native_save_csv_dialog(home, default_csv_file_name), std::nullopt);
}
#endif

}  // namespace
}  // namespace varnolt
