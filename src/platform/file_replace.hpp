#pragma once
// Replacing a user's file without ever leaving it half written: the new contents go to a temporary
// file in the target's folder, reach the disk, and only then take the target's place in one step
// (rename on POSIX; on Windows ReplaceFileW over an existing file, which moves the old one to a
// backup name beside it until the new one is in place, MoveFileExW where there was none). Until
// that step the target is untouched; a replacement dropped before it removes its temporary file.
// Should Windows fail halfway, once the old file has left the target's name, the temporary file is
// kept and copies_left() says where each copy is. The new file keeps what the old one was
// (permissions; on Windows attributes and access rights), a symbolic link stays a link to the file
// written, and a read-only file is left as it is. On Windows a file that another program holds for
// a moment is waited for, about a second.
//
// The error texts are the system's own descriptions, but for a read-only target; the caller says
// which step failed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace varnolt {

// Why a file its owner made read-only is not replaced.
inline constexpr std::string_view kReadOnlyTargetText =
    "fichier en lecture seule (ôtez la lecture seule ou choisissez un autre nom)";

// Why nothing is written into a folder the user may not write to, where the temporary file goes:
// "pas le droit d'écrire dans le dossier {folder} (choisissez un autre dossier)".
std::string unwritable_folder_text(const std::filesystem::path& folder);
// The folder where the temporary file beside `target` goes, as the user would find it.
std::filesystem::path folder_of(const std::filesystem::path& target);

class FileReplacement {
public:
    // Creates the temporary file beside `target` (beside the file a symbolic link names); fails
    // with unwritable_folder_text for a folder the user may not write to, read-only target or not
    // (making the file writable would not help), else with kReadOnlyTargetText for a read-only target.
    static Result<FileReplacement> begin(const std::filesystem::path& target);

    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&& other) noexcept;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Discards the temporary file unless the replacement was made.
    ~FileReplacement();

    Status write(std::string_view bytes);
    // Flushes the temporary file to the disk and closes it.
    Status finish();
    // Puts the finished temporary file in the target's place.
    Status replace();
    // Closes and removes the temporary file; the error says why it could not be removed. A
    // temporary file that copies_left() names is never removed.
    Status discard();

    // Where the contents are after replace() failed once the old file had left the target's name:
    // the new ones in the kept temporary file, the old ones where the system moved them (empty
    // when they are nowhere to be found). Both empty otherwise: the target is as it was.
    struct CopiesLeft {
        std::filesystem::path new_contents;
        std::filesystem::path old_contents;
    };
    const CopiesLeft& copies_left() const { return copies_left_; }

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporary() const { return temporary_; }

private:
    FileReplacement(std::filesystem::path target, std::filesystem::path temporary, std::intptr_t handle);
    void close_handle();

    std::filesystem::path target_;
    std::filesystem::path temporary_;  // empty once replaced or discarded
    std::intptr_t handle_ = -1;        // the open temporary file; -1 once closed
    CopiesLeft copies_left_;
};

// A new name for a temporary file beside `target`: hidden on POSIX, tied to the target's name, with
// a random part.
std::filesystem::path temporary_path_beside(const std::filesystem::path& target);

}  // namespace varnolt
