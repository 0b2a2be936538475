#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "model/frequency_text.hpp"
#include "model/labels.hpp"
#include "model/memory_search.hpp"
#include "model/radio_limits.hpp"
#include "ui/mod/code_choices.hpp"
#include "ui/mod/mod.hpp"
#include "ui/tab_memories/tab_memories.hpp"
#include "util/lowercase.hpp"

namespace varnolt {
namespace {

constexpr int kColumns = 12;
constexpr float kRowHeight = 28.0f;
constexpr std::size_t kNameCharacters = 10;
constexpr double kLowestMhz = static_cast<double>(kLowestTunableHz) / 1'000'000.0;
constexpr double kHighestMhz = static_cast<double>(kHighestTunableHz) / 1'000'000.0;
constexpr std::int64_t kHighestOffsetKhz = 100'000;
constexpr char kEmptyChannelText[] = "— vide —";
constexpr float kNameWidth = 95.0f;
constexpr float kFrequencyWidth = 120.0f;
constexpr float kModeWidth = 70.0f;
constexpr float kFilterWidth = 55.0f;
constexpr float kDuplexWidth = 105.0f;
constexpr float kOffsetWidth = 90.0f;
constexpr float kToneWidth = 65.0f;
constexpr float kCtcssWidth = 80.0f;

constexpr TextStyle kHeaderStyle{FontFace::bold, body_text_size, palette::light_blue};
constexpr TextStyle kDashStyle{FontFace::regular, body_text_size, palette::grey};

constexpr std::array<std::string_view, kColumns> kHeaders{
    "Canal", "Nom (10 car.)", "Fréquence RX", "Mode",  "Filtre", "Data",
    "Duplex / Split", "Offset TX", "Tonalité", "CTCSS (Hz)", "Skip", "Actions CI-V"};

// The transmit frequency of the offset's hint: below 0 Hz shows 0, beyond 64 bits the largest.
std::uint64_t hinted_transmit_hz(const MemoryChannel& channel) {
    if (const auto transmit = transmit_frequency(channel)) return *transmit;
    return channel.Duplex == DuplexMode::Minus ? 0 : std::numeric_limits<std::uint64_t>::max();
}

// Every row's widths, so that the columns stand still whatever rows (empty channels or not) are
// in view: each column as wide as its title or its widest widget.
std::array<float, kColumns> column_widths() {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float check_box = ImGui::GetFrameHeight();
    const float actions = button_width("📥") + button_width("📤") + button_width("🎯") + button_width("🗑") + 3 * 3.0f;
    const std::array<float, kColumns> widgets{
        styled_text_size("P2", TextStyle{FontFace::bold, body_text_size, palette::near_white}).x,
        kNameWidth, kFrequencyWidth, kModeWidth, kFilterWidth,
        check_box + style.ItemInnerSpacing.x + ImGui::CalcTextSize("DATA").x,
        kDuplexWidth, kOffsetWidth, kToneWidth, kCtcssWidth, check_box, actions};
    std::array<float, kColumns> widths{};
    for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widgets[i], styled_text_size(kHeaders[i], kHeaderStyle).x);
    return widths;
}

void show_header_row() {
    ImGui::TableNextRow(ImGuiTableRowFlags_None, memory_row_height());
    for (const std::string_view header : kHeaders) {
        ImGui::TableNextColumn();
        styled_label(header, kHeaderStyle);
    }
}

// The rows out of view keep their height. Record k is table row k + 1 (after the header), and
// its stripe follows that number: the space above takes two table rows when needed to keep it.
void keep_space_above(std::size_t rows) {
    if (rows == 0) return;
    const float height = memory_row_height();
    if (rows % 2 == 1) {
        ImGui::TableNextRow(ImGuiTableRowFlags_None, height * static_cast<float>(rows));
        return;
    }
    ImGui::TableNextRow(ImGuiTableRowFlags_None, height * static_cast<float>(rows - 1));
    ImGui::TableNextRow(ImGuiTableRowFlags_None, height);
}

void keep_space_below(std::size_t rows) {
    if (rows > 0) ImGui::TableNextRow(ImGuiTableRowFlags_None, memory_row_height() * static_cast<float>(rows));
}

void show_channel_cell(std::uint16_t channel) {
    const Rgba colour = channel >= 100 ? palette::yellow : palette::near_white;
    ImGui::AlignTextToFramePadding();
    styled_label(format_channel_label(channel), TextStyle{FontFace::bold, body_text_size, colour});
}

void show_name_cell(std::string& name) {
    // Only a typed name is cut: a longer one from a file stays as it is until the user edits it,
    // and its hint shows the ten characters sent.
    if (text_field("##mem_name", name, kNameWidth)) keep_first_characters(name, kNameCharacters);
    show_sent_as_hint(name, name_as_sent);
}

void show_frequency_cell(MemoryChannel& channel) {
    const bool empty = is_empty_channel(channel);
    const char* empty_text = empty ? kEmptyChannelText : nullptr;
    // Dragging stays within what the radio tunes; a typed frequency is kept as typed, outside it
    // too, and marked here, so that what the writers hold back is what the grid shows. A typed 0 Hz
    // is refused: only the clear action empties a channel.
    // A blank channel given a frequency is a channel again: writing it must send it, not erase it.
    const bool wrote = out_of_range_marked(!empty && !radio_can_tune(channel.FrequencyHz), [&] {
        ImGui::SetNextItemWidth(kFrequencyWidth);
        return frequency_drag_field("##mem_freq", channel.FrequencyHz, kLowestMhz, kHighestMhz, 0.001f, empty_text);
    });
    if (wrote && channel.FrequencyHz != 0) channel.Blank = false;
}

// The offset is marked when it takes a tunable receive frequency out of the radio's range.
bool offset_out_of_range(const MemoryChannel& channel) {
    const auto transmit = transmit_frequency(channel);
    return radio_can_tune(channel.FrequencyHz) && !(transmit && radio_can_tune(*transmit));
}

void show_offset_cell(MemoryChannel& channel, std::uint64_t transmit_hz) {
    if (channel.Duplex == DuplexMode::Off) {
        ImGui::AlignTextToFramePadding();
        styled_label("-", kDashStyle);
        return;
    }
    // Shown as stored; the offset changes only when the user changes the value.
    const bool out_of_range = offset_out_of_range(channel);
    push_out_of_range_colour(out_of_range);
    khz_drag_field("##mem_offset", channel.OffsetHz, kHighestOffsetKhz, kOffsetWidth);
    pop_out_of_range_colour(out_of_range);
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        styled_label(fmt::format("Fréquence TX calculée : {}", format_frequency_text(transmit_hz)), TextStyle{});
        if (out_of_range) styled_label(kOutOfRangeHint, TextStyle{});
        ImGui::EndTooltip();
    }
}

void show_ctcss_cell(MemoryChannel& channel, std::size_t position) {
    if (channel.ToneMode == ToneMode::Off) {
        ImGui::AlignTextToFramePadding();
        styled_label("-", kDashStyle);
        return;
    }
    const std::uint16_t shown = ctcss_target(channel.ToneMode, channel.ToneHz, channel.TSqlHz);
    combo_box(fmt::format("##mem_ctcss_{}", position), kCtcssWidth, ctcss_caption(shown),
          [&] { ctcss_tone_choices(channel.ToneMode, channel.ToneHz, channel.TSqlHz); }, !radio_has_tone(shown));
}

// The cells between the frequency and the actions of a channel that holds something.
void show_channel_settings(MemoryChannel& channel, std::size_t position) {
    const std::uint64_t transmit_hz = hinted_transmit_hz(channel);
    ImGui::TableNextColumn();
    combo_box(fmt::format("##mem_mode_{}", position), kModeWidth, std::string(format_mode_label(channel.Mode)),
          [&] { operating_mode_choices(channel.Mode); });
    ImGui::TableNextColumn();
    combo_box(fmt::format("##mem_fil_{}", position), kFilterWidth, filter_caption(channel.Filter),
          [&] { filter_choices(channel.Filter); });
    ImGui::TableNextColumn();
    ImGui::Checkbox("DATA", &channel.DataMode);
    ImGui::TableNextColumn();
    combo_box(fmt::format("##mem_dup_{}", position), kDuplexWidth, duplex_caption(channel.Duplex),
          [&] {
              if (duplex_choices(channel.Duplex, channel.OffsetHz)) channel.Split = split_as_duplex_shows(channel);
          },
          !radio_has_duplex(channel.Duplex));
    ImGui::TableNextColumn();
    show_offset_cell(channel, transmit_hz);
    ImGui::TableNextColumn();
    combo_box(fmt::format("##mem_tone_{}", position), kToneWidth, tone_mode_caption(channel.ToneMode),
          [&] { tone_mode_choices(channel.ToneMode); });
    ImGui::TableNextColumn();
    show_ctcss_cell(channel, position);
    ImGui::TableNextColumn();
    ImGui::Checkbox("##mem_skip", &channel.Skip);
}

// An empty channel shows no value the radio does not hold: only its number, the frequency field
// that makes it a channel again, and its actions. Nothing else of the record is drawn, so nothing
// else can change by being in view.
void show_memory_row(MemoryChannel& channel, std::size_t position, bool radio_ready, MemoryRowRequests& requests) {
    const bool empty = is_empty_channel(channel);
    ImGui::TableNextRow(ImGuiTableRowFlags_None, memory_row_height());
    ImGui::PushID(static_cast<int>(position));

    ImGui::TableNextColumn();
    show_channel_cell(channel.Channel);
    ImGui::TableNextColumn();
    if (!empty) show_name_cell(channel.Name);
    ImGui::TableNextColumn();
    show_frequency_cell(channel);
    if (empty) {
        ImGui::TableSetColumnIndex(kColumns - 1);
    } else {
        show_channel_settings(channel, position);
        ImGui::TableNextColumn();
    }
    show_memory_row_actions(radio_ready, channel.Channel, position, requests);

    ImGui::PopID();
}

}  // namespace

std::vector<std::size_t> matching_memory_positions(std::span<const MemoryChannel> memories,
                                                   std::string_view search_text) {
    const std::string lowered = to_lower_full(search_text);
    MemorySearchState state{memories, 0, lowered};
    std::vector<std::size_t> positions;
    while (const auto position = find_next_matching_channel(state)) positions.push_back(*position);
    return positions;
}

float memory_row_height() { return kRowHeight + ImGui::GetStyle().ItemSpacing.y; }

RowRange memory_rows_in_view(std::size_t row_count, float scroll_y, float view_height, float row_height) {
    if (!(row_height > 0.0f)) return {};
    const float top = std::max(0.0f, scroll_y);
    const float bottom = top + std::max(0.0f, view_height);
    const auto rows_above = static_cast<std::size_t>(std::floor(top / row_height));
    const auto rows_to_bottom = static_cast<std::size_t>(std::ceil(bottom / row_height));
    RowRange range;
    range.first = std::min(rows_above, row_count);
    range.end = std::clamp(rows_to_bottom, range.first, row_count);
    return range;
}

void show_memory_rows(std::span<const std::size_t> visible, std::vector<MemoryChannel>& memories, bool radio_ready,
                      MemoryRowRequests& requests) {
    const std::array<float, kColumns> widths = column_widths();
    if (!begin_grid("memory_grid", kColumns, GridStyle{8.0f, 4.0f, 50.0f, true, true, widths})) return;
    show_header_row();
    // The grid scrolls in its own window; the header row above the others stays in view.
    const float height = memory_row_height();
    const RowRange rows =
        memory_rows_in_view(visible.size(), ImGui::GetScrollY(), ImGui::GetWindowHeight() - height, height);
    keep_space_above(rows.first);
    for (std::size_t row = rows.first; row < rows.end; ++row) {
        const std::size_t position = visible[row];
        if (position < memories.size()) show_memory_row(memories[position], position, radio_ready, requests);
    }
    keep_space_below(visible.size() - rows.end);
    end_grid();
}

void show_memory_row_actions(bool radio_ready, std::uint16_t channel, std::size_t position,
                             MemoryRowRequests& requests) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3.0f, 0.0f));
    if (hint_button("📥", radio_ready, "Lire ce canal depuis l'IC-7300")) requests.read_channel = channel;
    ImGui::SameLine();
    if (write_button("📤", radio_ready, "Écrire ce canal vers l'IC-7300 et le sélectionner en direct")) {
        requests.write_channel = channel;
    }
    ImGui::SameLine();
    if (hint_button("🎯", radio_ready, "Sélectionner ce canal immédiatement sur l'IC-7300")) {
        requests.select_channel = channel;
    }
    ImGui::SameLine();
    if (hint_button("🗑", true, "Effacer / Vider ce canal")) requests.clear_row = position;
    ImGui::PopStyleVar();
}

}  // namespace varnolt
