/*
 * Holds the platform-independent parts of FileReplacement: the unwritable-folder message, the
 * folder a target lives in, the random temporary name, and the construction and move operations. A
 * move hands over the temporary path and the handle, and leaves the source with an empty path and
 * handle -1. That way only one object's discard() can close or delete them.
 */
#include "platform/file_replace.hpp"

#include <fmt/format.h>

#include "platform/path_text.hpp"

#include <random>
#include <utility>

namespace varnolt {

std::string unwritable_folder_text(const std::filesystem::path& folder) {
    return fmt::format("pas le droit d'écrire dans le dossier {} (choisissez un autre dossier)", path_text(folder));
}

// A bare name such as "data.csv" is taken in "."; the folder is made absolute and normalised, so
// "a/../b.csv" gives the working directory itself. If absolute() fails, the relative folder is
// returned as it is.
std::filesystem::path folder_of(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(folder, error);
    return error ? folder : full.lexically_normal();
}

std::filesystem::path temporary_path_beside(const std::filesystem::path& target) {
    // Seeded once per thread, so threads never share engine state.
    thread_local std::mt19937 engine{std::random_device{}()};
    std::filesystem::path name = ".";
    name += target.filename();
    // For example, "report.csv" becomes ".report.csv.0012abcd.tmp": eight zero-padded hex digits.
    name += fmt::format(".{:08x}.tmp", static_cast<std::uint32_t>(engine()));
    return target.parent_path() / name;
}

FileReplacement::FileReplacement(std::filesystem::path target, std::filesystem::path temporary,
                                 std::intptr_t handle)
    : target_(std::move(target)), temporary_(std::move(temporary)), handle_(handle) {}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})),
      handle_(std::exchange(other.handle_, -1)),
      copies_left_(std::exchange(other.copies_left_, {})) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    // Guards against self-move. discard() first deletes whatever temporary file this object held;
    // its error is dropped.
    if (this != &other) {
        (void)discard();
        target_ = std::move(other.target_);
        temporary_ = std::exchange(other.temporary_, {});
        handle_ = std::exchange(other.handle_, -1);
        copies_left_ = std::exchange(other.copies_left_, {});
    }
    return *this;
}

FileReplacement::~FileReplacement() { (void)discard(); }

}  // namespace varnolt
