/*
 * Routes the CSV dialogs through a replaceable pair of functions held in one static. The public
 * calls read that pair, and ScopedFileDialogs swaps in a replacement, then restores the earlier
 * pair when destroyed, so nested scopes unwind in reverse order.
 */
#include "platform/file_dialogs.hpp"

#include <utility>

namespace varnolt {
namespace {

FileDialogs& current_dialogs() {
    // Built on first use with the native dialogs.
    static FileDialogs dialogs{&native_open_csv_dialog, &native_save_csv_dialog};
    return dialogs;
}

}  // namespace

std::optional<std::filesystem::path> open_csv_dialog(const std::optional<DialogFolder>& start) {
    const FileDialogs& dialogs = current_dialogs();
    // An empty function counts as a cancelled dialog.
    return dialogs.open_csv ? dialogs.open_csv(start) : std::nullopt;
}

std::optional<std::filesystem::path> save_csv_dialog(const std::optional<DialogFolder>& start,
                                                     std::string_view default_name) {
    const FileDialogs& dialogs = current_dialogs();
    return dialogs.save_csv ? dialogs.save_csv(start, default_name) : std::nullopt;
}

std::filesystem::path with_default_extension(const std::filesystem::path& path) {
    // "log" becomes "log.csv"; "log.txt" stays as it is; a path ending in a separator has no file
    // name and is returned unchanged.
    if (!path.has_filename() || path.has_extension()) return path;
    std::filesystem::path extended = path;
    extended += ".";
    extended += csv_extension;
    return extended;
}

ScopedFileDialogs::ScopedFileDialogs(FileDialogs replacement)
    : previous_(std::exchange(current_dialogs(), std::move(replacement))) {}

ScopedFileDialogs::~ScopedFileDialogs() { current_dialogs() = std::move(previous_); }

}  // namespace varnolt
