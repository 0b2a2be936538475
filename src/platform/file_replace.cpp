#include "platform/file_replace.hpp"

#include <fmt/format.h>

#include <random>
#include <utility>

namespace varnolt {

std::filesystem::path temporary_path_beside(const std::filesystem::path& target) {
    thread_local std::mt19937 engine{std::random_device{}()};
    std::filesystem::path name = ".";
    name += target.filename();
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
