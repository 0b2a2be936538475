// Replacing a file through a temporary one beside it: the target changes in one step or not at all.

#include "platform/file_replace.hpp"
#include "support/temp_path.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace varnolt {
namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public ::testing::Test {
protected:
    fs::path folder = testing::unique_temp_path("varnolt_file_replace");
    fs::path target = folder / "config.csv";

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    static std::string bytes_of(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    void write_target(const std::string& text) const { std::ofstream(target, std::ios::binary) << text; }
};

TEST_F(FileReplacementTest, TheTargetChangesOnlyWhenReplaced) {
    write_target("ancien contenu");
    Result<FileReplacement> replacement = FileReplacement::begin(target);
    ASSERT_TRUE(replacement.ok()) << replacement.error();
    const fs::path temporary = replacement->temporary();
    EXPECT_EQ(temporary.parent_path(), target.parent_path());
    const std::string name = temporary.filename().string();
    EXPECT_EQ(name.rfind(".config.csv.", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name;

    ASSERT_TRUE(replacement->write("nouveau ").ok());
    ASSERT_TRUE(replacement->write("contenu").ok());
    ASSERT_TRUE(replacement->finish().ok());
    EXPECT_EQ(bytes_of(target), "ancien contenu");
    EXPECT_EQ(bytes_of(temporary), "nouveau contenu");

    const Status replaced = replacement->replace();
    ASSERT_TRUE(replaced.ok()) << replaced.error();
    EXPECT_EQ(bytes_of(target), "nouveau contenu");
    EXPECT_EQ(names(), std::vector<std::string>{"config.csv"});
}

TEST_F(FileReplacementTest, AReplacementDroppedMidwayLeavesTheTargetAndNoTemporaryFile) {
    write_target("seule sauvegarde");
    {
        Result<FileReplacement> replacement = FileReplacement::begin(target);
        ASSERT_TRUE(replacement.ok()) << replacement.error();
        ASSERT_TRUE(replacement->write(std::string(100000, 'x')).ok());
        EXPECT_EQ(names().size(), 2u);
    }  // the writer failed: the replacement is dropped unfinished
    EXPECT_EQ(bytes_of(target), "seule sauvegarde");
    EXPECT_EQ(names(), std::vector<std::string>{"config.csv"});

    // Finished but not replaced, then discarded: the same.
    Result<FileReplacement> replacement = FileReplacement::begin(target);
    ASSERT_TRUE(replacement.ok()) << replacement.error();
    ASSERT_TRUE(replacement->write("abandonné").ok());
    ASSERT_TRUE(replacement->finish().ok());
    EXPECT_TRUE(replacement->discard().ok());
    EXPECT_EQ(bytes_of(target), "seule sauvegarde");
    EXPECT_EQ(names(), std::vector<std::string>{"config.csv"});
}

TEST_F(FileReplacementTest, MakesATargetThatDidNotExist) {
    Result<FileReplacement> replacement = FileReplacement::begin(target);
    ASSERT_TRUE(replacement.ok()) << replacement.error();
    ASSERT_TRUE(replacement->write("premier").ok());
    ASSERT_TRUE(replacement->finish().ok());
    ASSERT_TRUE(replacement->replace().ok());
    EXPECT_EQ(bytes_of(target), "premier");
    EXPECT_EQ(names(), std::vector<std::string>{"config.csv"});
}

TEST_F(FileReplacementTest, NoTemporaryFileInAFolderThatDoesNotExist) {
    const Result<FileReplacement> replacement = FileReplacement::begin(folder / "absent" / "config.csv");
    ASSERT_FALSE(replacement.ok());
    EXPECT_FALSE(replacement.error().empty());
    EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace varnolt
