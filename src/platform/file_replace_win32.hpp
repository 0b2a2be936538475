#pragma once
// The system calls by which the Windows file replacement makes its temporary file and moves files,
// gathered in one table so that tests can stand in for them and play the failures the system may
// give, partial ones included.

#include "util/win32_text.hpp"  // windows.h first

namespace varnolt {

struct FileReplaceCalls {
    HANDLE(WINAPI* create_file)(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                DWORD disposition, DWORD flags, HANDLE model) = ::CreateFileW;
    BOOL(WINAPI* replace_file)(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                               LPVOID reserved) = ::ReplaceFileW;
    BOOL(WINAPI* move_file)(LPCWSTR from, LPCWSTR to, DWORD flags) = ::MoveFileExW;
    BOOL(WINAPI* delete_file)(LPCWSTR path) = ::DeleteFileW;
    DWORD(WINAPI* last_error)() = ::GetLastError;
};

// The calls in use: the system's own unless a ScopedFileReplaceCalls is alive.
const FileReplaceCalls& file_replace_calls();

// Installs other calls for its lifetime and puts the previous ones back afterwards.
class ScopedFileReplaceCalls {
public:
    explicit ScopedFileReplaceCalls(const FileReplaceCalls& replacement);
    ~ScopedFileReplaceCalls();
    ScopedFileReplaceCalls(const ScopedFileReplaceCalls&) = delete;
    ScopedFileReplaceCalls& operator=(const ScopedFileReplaceCalls&) = delete;

private:
    const FileReplaceCalls* previous_;
};

}  // namespace varnolt
