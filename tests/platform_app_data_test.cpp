/*
 * Checks app_data_folder across environments for both folder conventions. Under windows, the first
 * environment path is used when it is absolute, and the result is that path plus "Varnolt". Under
 * xdg, the second path is used when it is absolute and not empty; otherwise the result falls back
 * to the third path plus ".config/Varnolt". When no usable base exists, the result is nullopt.
 */
#include "platform/app_data.hpp"

#include <gtest/gtest.h>

namespace varnolt {
namespace {

using std::filesystem::path;

TEST(AppDataFolder, FollowsEachSystemsConvention) {
    struct Case {
        AppDataEnvironment environment;
        FolderConvention convention;
        std::optional<path> expected;
    };
    // The three paths of each environment appear in the order first, second, third as described
    // above. Under xdg the first path is never consulted, even when it alone is set.
    const Case cases[] = {
        {{path("/roaming"), std::nullopt, path("/home/op")}, FolderConvention::windows, path("/roaming/Varnolt")},
        {{std::nullopt, path("/cfg"), path("/home/op")}, FolderConvention::windows, std::nullopt},
        {{path("relative"), std::nullopt, std::nullopt}, FolderConvention::windows, std::nullopt},
        {{path("/roaming"), path("/cfg"), path("/home/op")}, FolderConvention::xdg, path("/cfg/Varnolt")},
        {{std::nullopt, std::nullopt, path("/home/op")}, FolderConvention::xdg, path("/home/op/.config/Varnolt")},
        // A relative XDG_CONFIG_HOME is invalid and ignored.
        {{std::nullopt, path("cfg"), path("/home/op")}, FolderConvention::xdg, path("/home/op/.config/Varnolt")},
        {{std::nullopt, path(""), path("/home/op")}, FolderConvention::xdg, path("/home/op/.config/Varnolt")},
        {{path("/roaming"), std::nullopt, std::nullopt}, FolderConvention::xdg, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app_data_folder(c.environment, c.convention), c.expected);
    }
}

}  // namespace
}  // namespace varnolt
