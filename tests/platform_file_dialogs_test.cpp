/*
 * Checks the CSV file-dialog helpers. with_default_extension adds .csv only to a path with no
 * extension. While a ScopedFileDialogs object lives, open_csv_dialog and save_csv_dialog go to its
 * replacements, and a nested object overrides the outer one until it goes out of scope. Off
 * Windows, the native dialogs report a cancel when no display variable is set.
 */
#include "platform/file_dialogs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace varnolt {
namespace {

using std::filesystem::path;

// An existing extension is kept whatever its case or text. A path ending in a separator comes back
// unchanged rather than gaining a suffix.
TEST(FileDialogs, NameWithoutExtensionGetsCsv) {
    EXPECT_EQ(with_default_extension(path("/home/op/profil")), path("/home/op/profil.csv"));
    EXPECT_EQ(with_default_extension(path("/home/op/profil.csv")), path("/home/op/profil.csv"));
    EXPECT_EQ(with_default_extension(path("/home/op/profil.CSV")), path("/home/op/profil.CSV"));
    EXPECT_EQ(with_default_extension(path("/home/op/profil.v2")), path("/home/op/profil.v2"));
    EXPECT_EQ(with_default_extension(path("/home/op/")), path("/home/op/"));
}

TEST(FileDialogs, ReplacementsServeWhileInScopeOnly) {
    std::vector<std::string> save_defaults;
    {
        ScopedFileDialogs stub({[] { return std::optional<path>("/tmp/in.csv"); },
                                [&](std::string_view name) {
                                    save_defaults.emplace_back(name);
                                    return std::optional<path>();
                                }});
        EXPECT_EQ(open_csv_dialog(), path("/tmp/in.csv"));
        EXPECT_EQ(save_csv_dialog(default_csv_file_name), std::nullopt);
        {
            // Empty replacements make the open dialog return nothing, overriding the outer stub
            // only until this block closes.
            ScopedFileDialogs inner({{}, {}});
            EXPECT_EQ(open_csv_dialog(), std::nullopt);
        }
        EXPECT_EQ(open_csv_dialog(), path("/tmp/in.csv"));
    }
    // The save stub ran exactly once, and it received default_csv_file_name's text.
    EXPECT_EQ(save_defaults, std::vector<std::string>{"Varnolt_v10.csv"});
}

#if !defined(_WIN32)
TEST(FileDialogs, WithoutADisplayTheNativeDialogCountsAsCancelled) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(native_open_csv_dialog(), std::nullopt);
    EXPECT_EQ(native_save_csv_dialog(default_csv_file_name), std::nullopt);
}
#endif

}  // namespace
}  // namespace varnolt
