#include "util/win32_text.hpp"  // windows.h first

#include <algorithm>
#include <utility>

#include "platform/file_replace.hpp"

namespace varnolt {
namespace {

Error last_error() { return fail(system_text(::GetLastError())); }

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

Result<FileReplacement> FileReplacement::begin(const std::filesystem::path& target) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path temporary = temporary_path_beside(target);
        const HANDLE handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            return FileReplacement(target, std::move(temporary), reinterpret_cast<std::intptr_t>(handle));
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) return last_error();
    }
    return fail(system_text(ERROR_FILE_EXISTS));
}

Status FileReplacement::write(std::string_view bytes) {
    if (handle_ == -1) return fail(system_text(ERROR_INVALID_HANDLE));
    while (!bytes.empty()) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        DWORD written = 0;
        if (!::WriteFile(handle_of(handle_), bytes.data(), wanted, &written, nullptr)) return last_error();
        if (written == 0) return fail(system_text(ERROR_WRITE_FAULT));
        bytes.remove_prefix(written);
    }
    return {};
}

Status FileReplacement::finish() {
    if (handle_ == -1) return fail(system_text(ERROR_INVALID_HANDLE));
    if (!::FlushFileBuffers(handle_of(handle_))) return last_error();
    if (!::CloseHandle(handle_of(std::exchange(handle_, -1)))) return last_error();
    return {};
}

Status FileReplacement::replace() {
    if (handle_ != -1 || temporary_.empty()) return fail(system_text(ERROR_INVALID_HANDLE));
    // One step on the same volume; the write-through flag returns only once the move is on disk.
    if (!::MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return last_error();
    }
    temporary_.clear();
    return {};
}

Status FileReplacement::discard() {
    close_handle();
    if (temporary_.empty()) return {};
    const std::filesystem::path temporary = std::exchange(temporary_, {});
    if (!::DeleteFileW(temporary.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) return last_error();
    return {};
}

void FileReplacement::close_handle() {
    if (handle_ != -1) ::CloseHandle(handle_of(std::exchange(handle_, -1)));
}

}  // namespace varnolt
