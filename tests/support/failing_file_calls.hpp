#pragma once
// Stand-ins for the system calls of the Windows file replacement that fail with a chosen error
// after doing to real files what the system documents for that error: the temporary file not made,
// the old file left in place, renamed to the backup name, or removed; a file arriving at the
// target's name. Windows only.

#ifdef _WIN32

#include "platform/file_replace_win32.hpp"  // windows.h first

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace varnolt::testing {

// Where the faked ReplaceFileW leaves the old file before it fails.
enum class OldFileAfter { stays, at_backup, removed };

struct FileCallFailures {
    DWORD create_error = ERROR_SUCCESS;   // ERROR_SUCCESS: the system's own CreateFileW
    DWORD replace_error = ERROR_SUCCESS;  // ERROR_SUCCESS: the system's own ReplaceFileW
    OldFileAfter old_file = OldFileAfter::stays;
    DWORD move_error = ERROR_SUCCESS;     // ERROR_SUCCESS: the system's own MoveFileExW
    int failing_moves = -1;               // moves that fail before the system's own runs; -1: all
    bool backup_undeletable = false;      // deleting a ".old" file fails with ERROR_ACCESS_DENIED
};

class FailingFileCalls {
public:
    explicit FailingFileCalls(FileCallFailures failures)
        : failures_(failures), previous_(std::exchange(active(), this)), installed_(faked_) {}
    ~FailingFileCalls() { active() = previous_; }
    FailingFileCalls(const FailingFileCalls&) = delete;
    FailingFileCalls& operator=(const FailingFileCalls&) = delete;

    int replace_calls = 0;
    int move_calls = 0;

private:
    static FailingFileCalls*& active() {
        static FailingFileCalls* current = nullptr;
        return current;
    }
    static FileReplaceCalls calls() {
        FileReplaceCalls faked;
        faked.create_file = &create_file;
        faked.replace_file = &replace_file;
        faked.move_file = &move_file;
        faked.delete_file = &delete_file;
        faked.last_error = &last_error;
        return faked;
    }

    // The outcome of a call, with the error that last_error() then gives.
    BOOL outcome(BOOL done, DWORD error) {
        error_ = done ? ERROR_SUCCESS : error;
        return done;
    }

    static BOOL WINAPI replace_file(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                                    LPVOID exclude, LPVOID reserved) {
        FailingFileCalls& self = *active();
        ++self.replace_calls;
        if (self.failures_.replace_error == ERROR_SUCCESS) {
            const BOOL done = ::ReplaceFileW(replaced, replacement, backup, flags, exclude, reserved);
            return self.outcome(done, ::GetLastError());
        }
        switch (self.failures_.old_file) {
            case OldFileAfter::stays: break;
            case OldFileAfter::at_backup: {
                // Without a backup name the system picks one the caller does not know.
                const std::wstring aside =
                    backup != nullptr ? std::wstring(backup) : std::wstring(replaced) + L".~inconnu";
                ::MoveFileExW(replaced, aside.c_str(), 0);
                break;
            }
            case OldFileAfter::removed: ::DeleteFileW(replaced); break;
        }
        return self.outcome(FALSE, self.failures_.replace_error);
    }

    static HANDLE WINAPI create_file(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                     DWORD disposition, DWORD flags, HANDLE model) {
        FailingFileCalls& self = *active();
        if (self.failures_.create_error != ERROR_SUCCESS) {
            self.error_ = self.failures_.create_error;
            return INVALID_HANDLE_VALUE;
        }
        const HANDLE made = ::CreateFileW(name, access, share, security, disposition, flags, model);
        self.error_ = made == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
        return made;
    }

    static BOOL WINAPI move_file(LPCWSTR from, LPCWSTR to, DWORD flags) {
        FailingFileCalls& self = *active();
        ++self.move_calls;
        const bool fails = self.failures_.move_error != ERROR_SUCCESS &&
                           (self.failures_.failing_moves < 0 || self.move_calls <= self.failures_.failing_moves);
        if (!fails) {
            const BOOL done = ::MoveFileExW(from, to, flags);
            return self.outcome(done, ::GetLastError());
        }
        // A file that another program put at the name meanwhile.
        if (self.failures_.move_error == ERROR_ALREADY_EXISTS) std::ofstream(std::filesystem::path(to)) << "intrus";
        return self.outcome(FALSE, self.failures_.move_error);
    }

    static BOOL WINAPI delete_file(LPCWSTR path) {
        FailingFileCalls& self = *active();
        if (self.failures_.backup_undeletable && std::filesystem::path(path).extension() == ".old") {
            return self.outcome(FALSE, ERROR_ACCESS_DENIED);
        }
        const BOOL done = ::DeleteFileW(path);
        return self.outcome(done, ::GetLastError());
    }

    static DWORD WINAPI last_error() { return active()->error_; }

    FileCallFailures failures_;
    FailingFileCalls* previous_;
    const FileReplaceCalls faked_ = calls();
    ScopedFileReplaceCalls installed_;
    DWORD error_ = ERROR_SUCCESS;
};

}  // namespace varnolt::testing

#endif
