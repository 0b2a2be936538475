#pragma once
// Where the open and save dialogs start: the folder of the file last imported or exported in this
// session, else the user's documents folder (Documents on Windows, the home folder elsewhere).

#include <filesystem>
#include <functional>
#include <optional>

namespace varnolt {

struct DialogFolder {
    std::filesystem::path path;
    // The folder of this session's last file: the dialog opens there, whatever the system remembers.
    // The documents folder only serves where the system remembers no folder of the program's.
    bool last_used = false;
    bool operator==(const DialogFolder&) const = default;
};

using FolderExists = std::function<bool(const std::filesystem::path&)>;

// The first of the two folders that is absolute and exists; none leaves the choice to the dialog.
std::optional<DialogFolder> choose_dialog_folder(const std::optional<std::filesystem::path>& last_file_folder,
                                                 const std::optional<std::filesystem::path>& documents,
                                                 const FolderExists& exists);

// The user's Documents folder on Windows, the home folder elsewhere; none when the system names none.
std::optional<std::filesystem::path> documents_folder();

// choose_dialog_folder with this system's documents folder and file system.
std::optional<DialogFolder> dialog_folder(const std::optional<std::filesystem::path>& last_file_folder);

}  // namespace varnolt
