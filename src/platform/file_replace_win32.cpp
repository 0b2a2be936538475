#include "util/win32_text.hpp"  // windows.h first

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <string>
#include <utility>

#include "platform/file_replace.hpp"
#include "platform/file_replace_win32.hpp"
#include "util/clock.hpp"

#ifndef ERROR_DIRECTORY_NOT_SUPPORTED  // missing from older MinGW headers
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// An indexer or a virus scanner opens a file just written for a moment; the replacement waits
// that long before it gives up.
constexpr std::chrono::milliseconds kHeldFor = 1000ms;
constexpr std::chrono::milliseconds kPause = 50ms;

Error error_text(DWORD code) { return fail(system_text(code)); }
Error last_error() { return error_text(::GetLastError()); }

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// "\\?\C:\x" as C:\x and "\\?\UNC\server\x" as \\server\x: the form the user knows.
std::wstring without_long_prefix(std::wstring path) {
    if (path.rfind(LR"(\\?\UNC\)", 0) == 0) return LR"(\\)" + path.substr(8);
    if (path.rfind(LR"(\\?\)", 0) == 0) return path.substr(4);
    return path;
}

std::wstring lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// The file that `path` leads to through symbolic links, or `path` itself when it leads nowhere else.
std::filesystem::path file_behind_links(const std::filesystem::path& path) {
    const HANDLE handle = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return path;
    std::wstring final_path(MAX_PATH, L'\0');
    DWORD length = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        length = ::GetFinalPathNameByHandleW(handle, final_path.data(), static_cast<DWORD>(final_path.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length < final_path.size()) break;
        final_path.resize(length + 1);
    }
    ::CloseHandle(handle);
    if (length == 0 || length >= final_path.size()) return path;
    final_path.resize(length);
    final_path = without_long_prefix(std::move(final_path));
    std::wstring full(MAX_PATH, L'\0');
    const DWORD full_length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (full_length > 0 && full_length < full.size()) {
        full.resize(full_length);
        if (lower(full) == lower(final_path)) return path;
    }
    return std::filesystem::path(final_path);
}

bool is_on_disk(const std::filesystem::path& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A name beside the target that no file has, where the old file waits while the new one takes its
// place; empty when none is found.
std::filesystem::path unused_backup_path(const std::filesystem::path& target) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path backup = temporary_path_beside(target).replace_extension(".old");
        if (!is_on_disk(backup)) return backup;
    }
    return {};
}

// The new file over the old one, which goes to `backup`: 0 once done, else the system's error code.
DWORD replace_over(const FileReplaceCalls& calls, const std::filesystem::path& target,
                   const std::filesystem::path& temporary, const std::filesystem::path& backup) {
    // The new file takes over what the old one was: its attributes, access rights and creation time.
    if (calls.replace_file(target.c_str(), temporary.c_str(), backup.empty() ? nullptr : backup.c_str(),
                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        return ERROR_SUCCESS;
    }
    return calls.last_error();
}

// The new file onto a free name, without replacing a file that came meanwhile.
DWORD move_onto(const FileReplaceCalls& calls, const std::filesystem::path& temporary,
                const std::filesystem::path& target) {
    if (calls.move_file(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return ERROR_SUCCESS;
    return calls.last_error();
}

// Failures that another program holding one of the two files for a moment gives, and that end
// when it lets go. A read-only target never comes here: it is refused at the start.
bool passes_in_a_moment(DWORD error) {
    switch (error) {
        case ERROR_SHARING_VIOLATION:           // opened without the sharing a replacement needs
        case ERROR_LOCK_VIOLATION:              // a part of it locked
        case ERROR_ACCESS_DENIED:               // a rename over a file open elsewhere, or one being deleted
        case ERROR_UNABLE_TO_REMOVE_REPLACED:   // the old file held: both files keep their names
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT:  // the new file held: with a backup name, both keep theirs
        case ERROR_ALREADY_EXISTS:              // a file came at the free name
        case ERROR_FILE_EXISTS: return true;
        default: return false;
    }
}

const FileReplaceCalls*& installed_calls() {
    static const FileReplaceCalls system_calls;
    static const FileReplaceCalls* installed = &system_calls;
    return installed;
}

}  // namespace

Result<FileReplacement> FileReplacement::begin(const std::filesystem::path& requested) {
    std::filesystem::path target = file_behind_links(requested);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool read_only = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                           (attributes & FILE_ATTRIBUTE_READONLY);
    const FileReplaceCalls& calls = file_replace_calls();
    // The temporary file is made first: a folder the user may not write to is what to change,
    // whether the file is read-only or not.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path temporary = temporary_path_beside(target);
        const HANDLE handle = calls.create_file(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            FileReplacement made(std::move(target), std::move(temporary), reinterpret_cast<std::intptr_t>(handle));
            // A file its owner made read-only stays as it is; the temporary file goes with the refusal.
            if (read_only) return fail(std::string(kReadOnlyTargetText));
            return made;
        }
        const DWORD error = calls.last_error();
        if (error == ERROR_ACCESS_DENIED) return fail(unwritable_folder_text(folder_of(target)));
        if (error != ERROR_FILE_EXISTS) return error_text(error);
    }
    return error_text(ERROR_FILE_EXISTS);
}

Status FileReplacement::write(std::string_view bytes) {
    if (handle_ == -1) return error_text(ERROR_INVALID_HANDLE);
    while (!bytes.empty()) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        DWORD written = 0;
        if (!::WriteFile(handle_of(handle_), bytes.data(), wanted, &written, nullptr)) return last_error();
        if (written == 0) return error_text(ERROR_WRITE_FAULT);
        bytes.remove_prefix(written);
    }
    return {};
}

Status FileReplacement::finish() {
    if (handle_ == -1) return error_text(ERROR_INVALID_HANDLE);
    if (!::FlushFileBuffers(handle_of(handle_))) return last_error();
    if (!::CloseHandle(handle_of(std::exchange(handle_, -1)))) return last_error();
    return {};
}

Status FileReplacement::replace() {
    if (handle_ != -1 || temporary_.empty()) return error_text(ERROR_INVALID_HANDLE);
    const DWORD attributes = ::GetFileAttributesW(target_.c_str());
    // A folder is never replaced by a file.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return error_text(ERROR_DIRECTORY_NOT_SUPPORTED);
    }
    const FileReplaceCalls& calls = file_replace_calls();
    const bool had_old_file = attributes != INVALID_FILE_ATTRIBUTES;
    // Under a name of its own, the old file can still be found should the system fail halfway.
    const std::filesystem::path backup = had_old_file ? unused_backup_path(target_) : std::filesystem::path{};
    bool name_free = !had_old_file;
    Clock& clock = current_clock();
    const std::chrono::milliseconds give_up = clock.now() + kHeldFor;
    while (true) {
        const DWORD error =
            name_free ? move_onto(calls, temporary_, target_) : replace_over(calls, target_, temporary_, backup);
        if (error == ERROR_SUCCESS) break;
        // A failed replacement may still have moved the old file away: the new one then takes the
        // name at once, and is never thrown away while it may be the only whole copy.
        if (!name_free && !is_on_disk(target_)) {
            name_free = true;
            continue;
        }
        if (!passes_in_a_moment(error) || clock.now() >= give_up) {
            if (had_old_file && name_free) {
                copies_left_.new_contents = std::exchange(temporary_, {});
                if (!backup.empty() && is_on_disk(backup)) copies_left_.old_contents = backup;
            }
            return error_text(error);
        }
        clock.sleep_for(kPause);
    }
    temporary_.clear();
    // Once the new file has the name the old one is a spare copy: one left behind harms nothing.
    if (!backup.empty()) (void)calls.delete_file(backup.c_str());
    return {};
}

Status FileReplacement::discard() {
    close_handle();
    if (temporary_.empty()) return {};
    const std::filesystem::path temporary = std::exchange(temporary_, {});
    const FileReplaceCalls& calls = file_replace_calls();
    if (!calls.delete_file(temporary.c_str())) {
        const DWORD error = calls.last_error();
        if (error != ERROR_FILE_NOT_FOUND) return error_text(error);
    }
    return {};
}

void FileReplacement::close_handle() {
    if (handle_ != -1) ::CloseHandle(handle_of(std::exchange(handle_, -1)));
}

const FileReplaceCalls& file_replace_calls() { return *installed_calls(); }

ScopedFileReplaceCalls::ScopedFileReplaceCalls(const FileReplaceCalls& replacement)
    : previous_(std::exchange(installed_calls(), &replacement)) {}

ScopedFileReplaceCalls::~ScopedFileReplaceCalls() { installed_calls() = previous_; }

}  // namespace varnolt
