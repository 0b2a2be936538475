/*
 * Configures spdlog from comma-separated directives. parse_log_filter turns text such as
 * "warn,net=debug" into a default level plus levels for each target. log_level_for chooses the
 * directive whose target is the longest match, and install_logger creates one shared sink and the
 * program's default logger. log_target hands out one registered logger per name, all writing
 * through that sink, and each takes its level from the filter when it is created. A process-wide
 * LoggerState, guarded by its mutex, holds the filter and the sink for both functions.
 */
#include "platform/logger.hpp"

#include "platform/build_info.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace varnolt {
namespace {

constexpr std::string_view program_target = "varnolt";
// The pattern gives a timestamp with milliseconds, the level padded to five characters and
// coloured between %^ and %$, the logger's name, and then the message.
constexpr const char* log_pattern = "[%Y-%m-%dT%H:%M:%S.%e %^%-5l%$ %n] %v";

std::string_view trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    // Each character is cast to unsigned char before std::tolower, because passing a negative char
    // to it is undefined behaviour.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool target_matches(std::string_view directive, std::string_view target) {
    // A directive matches its own target or a child of it separated by "::": "net" matches "net"
    // and "net::http" but not "network", where the rest "work" does not start with "::".
    if (target.substr(0, directive.size()) != directive) return false;
    const std::string_view rest = target.substr(directive.size());
    return rest.empty() || rest.substr(0, 2) == "::";
}

struct LoggerState {
    std::mutex mutex;
    LogFilter filter;
    spdlog::sink_ptr sink;
};

LoggerState& logger_state() {
    // A function-local static is created on first use, and that initialisation is thread-safe.
    static LoggerState state;
    return state;
}

spdlog::color_mode colour_mode(LogColour colour) {
    switch (colour) {
        case LogColour::always: return spdlog::color_mode::always;
        case LogColour::never: return spdlog::color_mode::never;
        // The automatic case breaks out of the switch to the return after it, which also catches
        // any value outside the enum.
        case LogColour::automatic: break;
    }
    return spdlog::color_mode::automatic;
}

std::shared_ptr<spdlog::logger> make_logger(LoggerState& state, std::string_view target) {
    auto logger = std::make_shared<spdlog::logger>(std::string(target), state.sink);
    // The level is read once here, so a logger someone still holds keeps its level after the
    // filter changes.
    logger->set_level(log_level_for(state.filter, target));
    // log_target looks the name up first, so each name is registered only once while the mutex is
    // held.
    spdlog::register_logger(logger);
    return logger;
}

}  // namespace

std::optional<spdlog::level::level_enum> parse_log_level(std::string_view text) {
    // Surrounding blanks and letter case are ignored, so " WARN " parses as warn.
    const std::string name = lower_ascii(trim(text));
    if (name == "trace") return spdlog::level::trace;
    if (name == "debug") return spdlog::level::debug;
    if (name == "info") return spdlog::level::info;
    if (name == "warn" || name == "warning") return spdlog::level::warn;
    if (name == "error" || name == "err") return spdlog::level::err;
    if (name == "critical") return spdlog::level::critical;
    if (name == "off") return spdlog::level::off;
    return std::nullopt;
}

LogFilter parse_log_filter(std::string_view text) {
    LogFilter filter;
    std::optional<spdlog::level::level_enum> bare_level;
    bool any_directive = false;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view part = trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        // Empty parts, from ",," or a trailing comma, are skipped.
        if (part.empty()) continue;

        const size_t equals = part.find('=');
        if (equals == std::string_view::npos) {
            if (const auto level = parse_log_level(part)) {
                bare_level = level;
            } else {
                // A bare word that is not a level turns that target on at trace, so "net" logs
                // everything from net and its children.
                filter.directives.push_back({std::string(part), spdlog::level::trace});
            }
            any_directive = true;
            continue;
        }
        const std::string_view target = trim(part.substr(0, equals));
        const auto level = parse_log_level(part.substr(equals + 1));
        // Malformed parts such as "=debug" or "net=loud" are dropped silently and do not count as
        // directives.
        if (target.empty() || !level) continue;
        filter.directives.push_back({std::string(target), *level});
        any_directive = true;
    }
    // A bare level sets the default, and when several are given the last one wins. Otherwise any
    // directive turns all other targets off, so "net=debug" logs only net. With no directives at
    // all, LogFilter's own default stays.
    if (bare_level) {
        filter.default_level = *bare_level;
    } else if (any_directive) {
        filter.default_level = spdlog::level::off;
    }
    return filter;
}

spdlog::level::level_enum log_level_for(const LogFilter& filter, std::string_view target) {
    const LogDirective* best = nullptr;
    for (const LogDirective& directive : filter.directives) {
        if (!target_matches(directive.target, target)) continue;
        // On equal targets the later directive wins, as it would when read left to right.
        if (best == nullptr || directive.target.size() >= best->target.size()) best = &directive;
    }
    return best != nullptr ? best->level : filter.default_level;
}

LogColour parse_log_style(std::string_view text) {
    // The match is exact and case-sensitive; any other text means automatic.
    if (text == "always") return LogColour::always;
    if (text == "never") return LogColour::never;
    return LogColour::automatic;
}

LogSettings log_settings_from_environment() {
    LogSettings settings;
    // A variable that is not set leaves LogSettings' default in place.
    if (const char* filter = std::getenv("VARNOLT_LOG")) settings.filter = parse_log_filter(filter);
    if (const char* style = std::getenv("VARNOLT_LOG_STYLE")) settings.colour = parse_log_style(style);
    return settings;
}

void install_logger(const LogSettings& settings, spdlog::sink_ptr sink) {
    LoggerState& state = logger_state();
    std::lock_guard lock(state.mutex);
    // Dropping every registered logger makes log_target build new ones with the new filter and
    // sink.
    spdlog::drop_all();
    state.filter = settings.filter;
    state.sink = sink ? std::move(sink)
                      : std::make_shared<spdlog::sinks::stderr_color_sink_mt>(colour_mode(settings.colour));
    state.sink->set_pattern(log_pattern);
    // The sink lets every level through, so filtering is left to each logger's own level.
    state.sink->set_level(spdlog::level::trace);
    spdlog::set_default_logger(make_logger(state, program_target));
}

std::shared_ptr<spdlog::logger> log_target(std::string_view target) {
    LoggerState& state = logger_state();
    std::lock_guard lock(state.mutex);
    if (auto logger = spdlog::get(std::string(target))) return logger;
    // A call before install_logger gets a stderr sink with automatic colour and the
    // default-constructed filter.
    if (!state.sink) {
        state.sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        state.sink->set_pattern(log_pattern);
    }
    return make_logger(state, target);
}

std::string startup_message() {
    return "Démarrage de varnolt v" + std::string(program_version) + " (" + build_target() + ")";
}

void log_startup() { log_target(program_target)->info(startup_message()); }

}  // namespace varnolt
