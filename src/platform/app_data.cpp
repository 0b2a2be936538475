/*
 * Picks the folder where the program keeps its state between runs, then creates it.
 * app_data_environment reads APPDATA, XDG_CONFIG_HOME and HOME as optional paths; app_data_folder
 * chooses among them by convention without touching the file system; ensure_app_data_folder joins
 * the two for the platform it was built for, creates the folder and logs a warning when there is
 * none.
 */
#include "platform/app_data.hpp"

#include "platform/logger.hpp"
#include "platform/path_text.hpp"

#include <cstdlib>
#include <system_error>

namespace varnolt {
namespace {

// An unset variable and one set to an empty value both give no path.
std::optional<std::filesystem::path> environment_path(const char* name) {
#if defined(_WIN32)
    // The wide variable keeps user names outside the ANSI code page intact.
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wide.c_str());
#else
    const char* value = std::getenv(name);
#endif
    if (value == nullptr || *value == 0) return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

std::optional<std::filesystem::path> app_data_folder(const AppDataEnvironment& environment,
                                                     FolderConvention convention) {
    // A relative value is ignored as if unset: XDG_CONFIG_HOME=config falls through to
    // HOME/.config/Varnolt.
    const auto usable = [](const std::optional<std::filesystem::path>& p) {
        return p && !p->empty() && p->is_absolute();
    };
    // The Windows convention consults APPDATA only and never falls back to HOME.
    if (convention == FolderConvention::windows) {
        if (usable(environment.appdata)) return *environment.appdata / application_name;
        return std::nullopt;
    }
    if (usable(environment.xdg_config_home)) return *environment.xdg_config_home / application_name;
    if (usable(environment.home)) return *environment.home / ".config" / application_name;
    return std::nullopt;
}

AppDataEnvironment app_data_environment() {
    return {environment_path("APPDATA"), environment_path("XDG_CONFIG_HOME"), environment_path("HOME")};
}

std::optional<std::filesystem::path> ensure_app_data_folder() {
#if defined(_WIN32)
    constexpr FolderConvention convention = FolderConvention::windows;
#else
    constexpr FolderConvention convention = FolderConvention::xdg;
#endif
    auto folder = app_data_folder(app_data_environment(), convention);
    if (!folder) {
        log_target("varnolt")->warn("Aucun dossier de données d'application : l'état de la fenêtre ne sera pas enregistré");
        return std::nullopt;
    }
    // The error_code overloads report failures instead of throwing, and is_directory also turns
    // away a path that exists but is not a folder.
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error || !std::filesystem::is_directory(*folder, error)) {
        log_target("varnolt")->warn("Dossier {} inaccessible : l'état de la fenêtre ne sera pas enregistré",
                                    path_text(*folder));
        return std::nullopt;
    }
    return folder;
}

}  // namespace varnolt
