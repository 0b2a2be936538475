#pragma once
// Log records on the standard error stream, filtered and coloured as the environment asks:
// VARNOLT_LOG holds the filter (a level, or target=level directives separated by commas; default
// info), VARNOLT_LOG_STYLE the colour ("always", "never", anything else: automatic).

#include <spdlog/common.h>
#include <spdlog/logger.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnolt {

struct LogDirective {
    std::string target;
    spdlog::level::level_enum level = spdlog::level::trace;
};

struct LogFilter {
    spdlog::level::level_enum default_level = spdlog::level::info;
    std::vector<LogDirective> directives;
};

enum class LogColour { automatic, always, never };

struct LogSettings {
    LogFilter filter;
    LogColour colour = LogColour::automatic;
};

std::optional<spdlog::level::level_enum> parse_log_level(std::string_view text);

// Directives that do not parse are left out. A bare target lets every record of that target
// through; as soon as the text holds a directive, targets that no directive names get the bare
// level if there is one, else nothing.
LogFilter parse_log_filter(std::string_view text);

// The level of the directive with the longest target matching `target` ("civ" matches "civ" and
// "civ::transport"), else the filter's default level.
spdlog::level::level_enum log_level_for(const LogFilter& filter, std::string_view target);

LogColour parse_log_style(std::string_view text);

// From VARNOLT_LOG and VARNOLT_LOG_STYLE; an absent filter variable means info.
LogSettings log_settings_from_environment();

// Replaces every logger installed before. Without a sink, records go to the standard error stream
// in the settings' colour style.
void install_logger(const LogSettings& settings, spdlog::sink_ptr sink = nullptr);

// The logger of one target, made on first use with the installed filter's level for it.
std::shared_ptr<spdlog::logger> log_target(std::string_view target);

// "Démarrage de varnolt v10.0.0 (x86_64 Linux)"
std::string startup_message();

// Writes the start-up record with the target "varnolt".
void log_startup();

}  // namespace varnolt
