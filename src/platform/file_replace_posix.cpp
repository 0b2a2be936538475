#include "platform/file_replace.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <string>
#include <utility>

#include "util/system_errors.hpp"

namespace varnolt {
namespace {

Error system_error_text(int code) { return fail(posix_error_text(code)); }

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

// Once renamed, the new name itself reaches the disk with its folder; the file is already in
// place, so a folder that cannot be synced changes nothing for the caller.
void sync_folder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

Result<FileReplacement> FileReplacement::begin(const std::filesystem::path& requested) {
    std::filesystem::path target = requested;
    std::error_code ignored;
    if (std::filesystem::is_symlink(requested, ignored)) {
        std::error_code error;
        std::filesystem::path real = std::filesystem::canonical(requested, error);
        if (!error) target = std::move(real);
    }
    struct stat existing {};
    const bool keep_mode = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // The temporary file is made in the target's folder: one the user may not write to is what to
    // change, whether the file is read-only or not.
    const std::filesystem::path folder = folder_of(target);
    if (::access(folder.c_str(), W_OK | X_OK) != 0 && errno == EACCES) return fail(unwritable_folder_text(folder));
    // A file its owner made read-only stays as it is, as writing it in place would.
    if (keep_mode && ::access(target.c_str(), W_OK) != 0 && errno == EACCES) {
        return fail(std::string(kReadOnlyTargetText));
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path temporary = temporary_path_beside(target);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // The new file keeps the permissions the user gave the old one.
            if (keep_mode) (void)::fchmod(fd, existing.st_mode & 07777);
            return FileReplacement(std::move(target), std::move(temporary), fd);
        }
        if (errno == EACCES) return fail(unwritable_folder_text(folder));
        if (errno != EEXIST) return system_error_text(errno);
    }
    return system_error_text(EEXIST);
}

Status FileReplacement::write(std::string_view bytes) {
    if (handle_ < 0) return system_error_text(EBADF);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_of(handle_), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return system_error_text(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

Status FileReplacement::finish() {
    if (handle_ < 0) return system_error_text(EBADF);
    if (::fsync(fd_of(handle_)) != 0) return system_error_text(errno);
    const int fd = fd_of(std::exchange(handle_, -1));
    if (::close(fd) != 0 && errno != EINTR) return system_error_text(errno);
    return {};
}

Status FileReplacement::replace() {
    if (handle_ >= 0 || temporary_.empty()) return system_error_text(EBADF);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return system_error_text(errno);
    temporary_.clear();
    sync_folder(target_);
    return {};
}

Status FileReplacement::discard() {
    close_handle();
    if (temporary_.empty()) return {};
    const std::filesystem::path temporary = std::exchange(temporary_, {});
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return system_error_text(errno);
    return {};
}

void FileReplacement::close_handle() {
    if (handle_ >= 0) ::close(fd_of(std::exchange(handle_, -1)));
}

}  // namespace varnolt
