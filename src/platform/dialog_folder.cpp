/*
 * Chooses the folder where the open and save dialogs start. choose_dialog_folder only decides,
 * through the existence test it is handed, so it can run without a real file system;
 * documents_folder asks the system; dialog_folder joins them with an is_directory test.
 */
#include "platform/dialog_folder.hpp"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shlobj.h>
#else
#include "platform/app_data.hpp"
#endif

#include <system_error>

namespace varnolt {

std::optional<DialogFolder> choose_dialog_folder(const std::optional<std::filesystem::path>& last_file_folder,
                                                 const std::optional<std::filesystem::path>& documents,
                                                 const FolderExists& exists) {
    const auto usable = [&](const std::optional<std::filesystem::path>& folder) {
        // A relative folder is refused even when it exists.
        return folder && folder->is_absolute() && exists(*folder);
    };
    // A folder removed since, or on a drive taken out, gives way to the documents folder.
    if (usable(last_file_folder)) return DialogFolder{*last_file_folder, true};
    if (usable(documents)) return DialogFolder{*documents, false};
    return std::nullopt;
}

std::optional<std::filesystem::path> documents_folder() {
#if defined(_WIN32)
    PWSTR name = nullptr;
    std::optional<std::filesystem::path> folder;
    // The string is freed on every path, failure included, as SHGetKnownFolderPath requires.
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &name)) && name != nullptr) {
        folder = std::filesystem::path(name);
    }
    ::CoTaskMemFree(name);
    return folder;
#else
    // HOME is taken as it stands; choose_dialog_folder then checks that it is absolute and exists.
    return app_data_environment().home;
#endif
}

std::optional<DialogFolder> dialog_folder(const std::optional<std::filesystem::path>& last_file_folder) {
    return choose_dialog_folder(last_file_folder, documents_folder(), [](const std::filesystem::path& folder) {
        // A missing or unreadable folder gives false instead of throwing.
        std::error_code error;
        return std::filesystem::is_directory(folder, error);
    });
}

}  // namespace varnolt
