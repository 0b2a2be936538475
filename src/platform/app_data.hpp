#pragma once
// The folder where the shell keeps its own state between runs: %APPDATA%\Varnolt on Windows,
// $XDG_CONFIG_HOME/Varnolt or ~/.config/Varnolt elsewhere.

#include <filesystem>
#include <optional>
#include <string_view>

namespace varnolt {

inline constexpr std::string_view application_name = "Varnolt";

enum class FolderConvention { windows, xdg };

struct AppDataEnvironment {
    std::optional<std::filesystem::path> appdata;          // APPDATA
    std::optional<std::filesystem::path> xdg_config_home;  // XDG_CONFIG_HOME
    std::optional<std::filesystem::path> home;             // HOME
};

std::optional<std::filesystem::path> app_data_folder(const AppDataEnvironment& environment,
                                                     FolderConvention convention);

AppDataEnvironment app_data_environment();

// The folder of this system, created when missing; none when there is none or it cannot be made.
std::optional<std::filesystem::path> ensure_app_data_folder();

}  // namespace varnolt
