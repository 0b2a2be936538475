/*
 * Checks how log filter text becomes a default level plus per-target directives, how a target's
 * level is looked up in that filter, how colour style words are read, and what the startup message
 * says. The last two tests install a logger whose sink writes into a string stream, so they can
 * check which records pass the filter and how each line is laid out. Each of them reinstalls the
 * default settings afterwards, so the sink never outlives the stream it writes to.
 */
#include "platform/build_info.hpp"
#include "platform/logger.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <sstream>

namespace varnolt {
namespace {

using spdlog::level::level_enum;

// The table pins the grammar case by case. Blank text gives info with no directives, and a bare
// target like "varnolt" means trace for that target. Once a directive is present and no default is
// given, the default is off. A bad level drops only its own entry ("civ=loud,warn" keeps warn),
// and text with no valid entry falls back to info. Spaces around commas and '=' are trimmed, and a
// later default wins ("info,warn" gives warn).
TEST(LogFilter, ParsesLevelsTargetsAndMixtures) {
    struct Case {
        const char* text;
        level_enum default_level;
        std::vector<std::pair<std::string, level_enum>> directives;
    };
    const Case cases[] = {
        {"", level_enum::info, {}},
        {"  ", level_enum::info, {}},
        {"debug", level_enum::debug, {}},
        {"WARN", level_enum::warn, {}},
        {"off", level_enum::off, {}},
        {"civ=trace", level_enum::off, {{"civ", level_enum::trace}}},
        {"error, varnolt = debug ,civ=warn", level_enum::err, {{"varnolt", level_enum::debug}, {"civ", level_enum::warn}}},
        {"varnolt", level_enum::off, {{"varnolt", level_enum::trace}}},
        {"civ=loud", level_enum::info, {}},
        {"=debug,,", level_enum::info, {}},
        {"civ=loud,warn", level_enum::warn, {}},
        {"info,warn", level_enum::warn, {}},
    };
    for (const Case& c : cases) {
        const LogFilter filter = parse_log_filter(c.text);
        // The quoted input text is streamed into each failure so the failing case can be
        // identified.
        EXPECT_EQ(filter.default_level, c.default_level) << '"' << c.text << '"';
        // This is an ASSERT rather than an EXPECT because the loop below indexes both vectors with
        // the expected count.
        ASSERT_EQ(filter.directives.size(), c.directives.size()) << '"' << c.text << '"';
        for (size_t i = 0; i < c.directives.size(); ++i) {
            EXPECT_EQ(filter.directives[i].target, c.directives[i].first) << '"' << c.text << '"';
            EXPECT_EQ(filter.directives[i].level, c.directives[i].second) << '"' << c.text << '"';
        }
    }
}

// The most specific directive wins. "civ::settings" falls under "civ" and gets info, while "civic"
// only shares letters with "civ", so it falls back to the default, warn.
TEST(LogFilter, LongestMatchingTargetDecides) {
    const LogFilter filter = parse_log_filter("warn,civ=info,civ::transport=trace");
    EXPECT_EQ(log_level_for(filter, "civ"), level_enum::info);
    EXPECT_EQ(log_level_for(filter, "civ::transport"), level_enum::trace);
    EXPECT_EQ(log_level_for(filter, "civ::settings"), level_enum::info);
    EXPECT_EQ(log_level_for(filter, "civic"), level_enum::warn);
    EXPECT_EQ(log_level_for(filter, "varnolt"), level_enum::warn);
}

// Only the exact lowercase words force a style. Any other text, including "ALWAYS" and the empty
// string, means automatic.
TEST(LogStyle, OnlyAlwaysAndNeverAreForced) {
    EXPECT_EQ(parse_log_style("always"), LogColour::always);
    EXPECT_EQ(parse_log_style("never"), LogColour::never);
    EXPECT_EQ(parse_log_style("auto"), LogColour::automatic);
    EXPECT_EQ(parse_log_style("ALWAYS"), LogColour::automatic);
    EXPECT_EQ(parse_log_style(""), LogColour::automatic);
}

// The exact target string is checked only on x86-64 Linux hosts; on every platform the startup
// message must embed whatever build_target() returns.
TEST(BuildTarget, NamesTheSystemBuiltFor) {
#if defined(__x86_64__) && defined(__linux__)
    EXPECT_EQ(build_target(), "x86_64 Linux");
#endif
    EXPECT_EQ(startup_message(), "Démarrage de varnolt v10.0.0 (" + build_target() + ")");
}

// Returns only what the startup record wrote under the given filter. Colour is forced off so the
// text carries no escape codes, and the flush makes sure the record has reached the stream before
// it is read.
std::string startup_output(const char* filter) {
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    install_logger(LogSettings{parse_log_filter(filter), LogColour::never}, sink);
    log_startup();
    log_target("varnolt")->flush();
    // The sink holds a reference to `out`, which dies when this function returns, so a logger
    // without this sink is installed first.
    install_logger(LogSettings{});
    return out.str();
}

// The startup record is written at info on the target "varnolt". It is kept out by a default
// stricter than info, by a "varnolt=warn" directive (even though the default is debug), and by
// "civ=trace", whose default is off. The layout shows the level, padded to five characters, then
// the target, then "] ".
TEST(Logger, StartRecordPassesOnlyWhereInfoOfVarnoltPasses) {
    const std::string expected = startup_message();
    EXPECT_NE(startup_output("").find(expected), std::string::npos);
    EXPECT_NE(startup_output("info").find(expected), std::string::npos);
    EXPECT_NE(startup_output("varnolt=debug").find("info  varnolt] " + expected), std::string::npos);
    EXPECT_EQ(startup_output("warn"), "");
    EXPECT_EQ(startup_output("error"), "");
    EXPECT_EQ(startup_output("off"), "");
    EXPECT_EQ(startup_output("debug,varnolt=warn"), "");
    EXPECT_EQ(startup_output("civ=trace"), "");
}

// Each target is filtered on its own. With default warn and civ at debug, civ's debug line
// appears, csv's info line is dropped, and csv's error line is kept.
TEST(Logger, TargetsGetTheirOwnLevel) {
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    install_logger(LogSettings{parse_log_filter("warn,civ=debug"), LogColour::never}, sink);
    log_target("civ")->debug("trame lue");
    log_target("csv")->info("fichier lu");
    log_target("csv")->error("fichier illisible");
    install_logger(LogSettings{});
    const std::string text = out.str();
    EXPECT_NE(text.find("civ] trame lue"), std::string::npos);
    EXPECT_EQ(text.find("fichier lu"), std::string::npos);
    EXPECT_NE(text.find("csv] fichier illisible"), std::string::npos);
}

}  // namespace
}  // namespace varnolt
