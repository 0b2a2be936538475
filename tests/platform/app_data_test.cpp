/*
 * Checks that app_data_folder picks the program's settings folder from three optional environment
 * paths under one of two conventions, appending Varnolt to the base it picks. Each case gives the
 * paths, the convention and the expected folder, or nothing when no usable base exists.
 */
#include "platform/app_data.hpp"

#include <string>

#include <gtest/gtest.h>

namespace varnolt {
namespace {

using std::filesystem::path;

// Absolute paths of the system the tests run on.
path absolute(const char* text) {
#if defined(_WIN32)
    // On Windows a path counts as absolute only with a drive, so the test paths get one there.
    return path(std::string("C:") + text);
#else
    return path(text);
#endif
}

TEST(AppDataFolder, FollowsEachSystemsConvention) {
    struct Case {
        AppDataEnvironment environment;
        FolderConvention convention;
        std::optional<path> expected;
    };
    // The windows convention uses only the first path and needs it absolute. The xdg convention
    // uses the second path when it is absolute, else the third plus .config, and gives nothing
    // when neither serves.
    const Case cases[] = {
        {{absolute("/roaming"), std::nullopt, absolute("/home/op")}, FolderConvention::windows, absolute("/roaming/Varnolt")},
        {{std::nullopt, absolute("/cfg"), absolute("/home/op")}, FolderConvention::windows, std::nullopt},
        {{path("relative"), std::nullopt, std::nullopt}, FolderConvention::windows, std::nullopt},
        {{absolute("/roaming"), absolute("/cfg"), absolute("/home/op")}, FolderConvention::xdg, absolute("/cfg/Varnolt")},
        {{std::nullopt, std::nullopt, absolute("/home/op")}, FolderConvention::xdg, absolute("/home/op/.config/Varnolt")},
        // A relative XDG_CONFIG_HOME is invalid and ignored.
        {{std::nullopt, path("cfg"), absolute("/home/op")}, FolderConvention::xdg, absolute("/home/op/.config/Varnolt")},
        {{std::nullopt, path(""), absolute("/home/op")}, FolderConvention::xdg, absolute("/home/op/.config/Varnolt")},
        {{absolute("/roaming"), std::nullopt, std::nullopt}, FolderConvention::xdg, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app_data_folder(c.environment, c.convention), c.expected);
    }
}

}  // namespace
}  // namespace varnolt
