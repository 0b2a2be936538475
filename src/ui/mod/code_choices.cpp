/*
 * The combo-box entries and closed captions for a channel's mode, filter, tone mode, duplex and
 * CTCSS tone. The entry lists draw one ImGui::Selectable per value. Filter, tone-mode and duplex
 * entries come from the fixed tables below through choose; their captions use the same tables, so
 * an open entry and a closed caption read alike.
 */
#include "ui/mod/code_choices.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>
#include <imgui.h>

#include "model/labels.hpp"
#include "model/record_lookup.hpp"
#include "ui/mod/mod.hpp"

namespace varnolt {
namespace {

constexpr std::array<Choice<ToneMode>, 3> kToneModes{{
    {ToneMode::Off, "OFF"}, {ToneMode::Tone, "TONE"}, {ToneMode::TSql, "TSQL"}}};
constexpr std::array<Choice<DuplexMode>, 3> kDuplexModes{{
    {DuplexMode::Off, "OFF (Simplex)"},
    {DuplexMode::Minus, "-DUP (Relais -)"},
    {DuplexMode::Plus, "+DUP (Relais + / Split)"}}};
constexpr std::array<Choice<std::uint8_t>, 3> kFilters{{{1, "FIL1"}, {2, "FIL2"}, {3, "FIL3"}}};

}  // namespace

void operating_mode_choices(OperatingMode& mode) {
    // Eight entries, codes 0 to 7, each labelled by format_mode_label.
    for (std::uint8_t code = 0; code <= 7; ++code) {
        const auto value = static_cast<OperatingMode>(code);
        const std::string label(format_mode_label(value));
        if (ImGui::Selectable(label.c_str(), mode == value)) mode = value;
    }
}

void filter_choices(std::uint8_t& filter) { choose(kFilters, filter); }

void tone_mode_choices(ToneMode& tone_mode) { choose(kToneModes, tone_mode); }

bool duplex_choices(DuplexMode& duplex, std::uint64_t& offset_hz) {
    // The offset is zeroed only when an entry was clicked and the chosen duplex is OFF.
    if (!choose(kDuplexModes, duplex)) return false;
    if (duplex == DuplexMode::Off) offset_hz = 0;
    return true;
}

std::uint16_t& ctcss_target(ToneMode tone_mode, std::uint16_t& tone_hz, std::uint16_t& tsql_hz) {
    return tone_mode == ToneMode::Tone ? tone_hz : tsql_hz;
}

void ctcss_tone_choices(ToneMode tone_mode, std::uint16_t& tone_hz, std::uint16_t& tsql_hz) {
    // The target is picked once; a field holding a tone outside the fifty shows no entry selected.
    std::uint16_t& target = ctcss_target(tone_mode, tone_hz, tsql_hz);
    for (const std::uint16_t tone : kCtcssTones) {
        const std::string label = ctcss_caption(tone);
        if (ImGui::Selectable(label.c_str(), target == tone)) target = tone;
    }
}

std::string filter_caption(std::uint8_t filter) {
    // Only 1 to 3 reach the table; 0 or 9 become "FIL0" or "FIL9".
    if (filter >= 1 && filter <= 3) return choice_caption(kFilters, filter);
    return fmt::format("FIL{}", static_cast<unsigned>(filter));
}

std::string tone_mode_caption(ToneMode tone_mode) { return choice_caption(kToneModes, tone_mode); }

std::string duplex_caption(DuplexMode duplex) {
    if (const auto* choice = first_record_with(kDuplexModes, &Choice<DuplexMode>::value, duplex))
        return std::string(choice->text);
    // A code no entry has is shown as it is stored, never as a duplex it is not.
    return fmt::format("Duplex {}", static_cast<unsigned>(duplex));
}

// Tenths of Hz over 10.0: 885 gives 88.5, shown as "88.5 Hz".
std::string ctcss_caption(std::uint16_t tenths_hz) { return fmt::format("{:.1f} Hz", tenths_hz / 10.0); }

}  // namespace varnolt
