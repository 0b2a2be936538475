#pragma once
// Native open and save dialogs for the program's CSV files. Both are modal to the calling thread,
// start in the folder they are given (none: where the system chooses) and return nothing when the
// user cancels or when the dialog cannot be shown. Tests replace them through ScopedFileDialogs.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/dialog_folder.hpp"

namespace varnolt {

inline constexpr std::string_view csv_filter_name = "Fichier CSV Icom (*.csv)";
inline constexpr std::string_view csv_extension = "csv";
inline constexpr std::string_view default_csv_file_name = "Varnolt_v10.csv";

using OpenFileDialog = std::function<std::optional<std::filesystem::path>(const std::optional<DialogFolder>& start)>;
using SaveFileDialog = std::function<std::optional<std::filesystem::path>(const std::optional<DialogFolder>& start,
                                                                          std::string_view default_name)>;

struct FileDialogs {
    OpenFileDialog open_csv;
    SaveFileDialog save_csv;
};

std::optional<std::filesystem::path> open_csv_dialog(const std::optional<DialogFolder>& start);
std::optional<std::filesystem::path> save_csv_dialog(const std::optional<DialogFolder>& start,
                                                     std::string_view default_name);

// The system's own dialogs (GTK 3 file chooser, or IFileDialog on Windows).
std::optional<std::filesystem::path> native_open_csv_dialog(const std::optional<DialogFolder>& start);
std::optional<std::filesystem::path> native_save_csv_dialog(const std::optional<DialogFolder>& start,
                                                            std::string_view default_name);

// A name typed without an extension gets ".csv".
std::filesystem::path with_default_extension(const std::filesystem::path& path);

// Replaces the dialogs that open_csv_dialog and save_csv_dialog show while it lives. GUI thread only.
class ScopedFileDialogs {
public:
    explicit ScopedFileDialogs(FileDialogs replacement);
    ~ScopedFileDialogs();
    ScopedFileDialogs(const ScopedFileDialogs&) = delete;
    ScopedFileDialogs& operator=(const ScopedFileDialogs&) = delete;

private:
    FileDialogs previous_;
};

}  // namespace varnolt
