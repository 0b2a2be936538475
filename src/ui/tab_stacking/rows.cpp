/*
 * Draws the three register rows of each band's grid in the band-stacking tab and carries out the
 * read and write of a single register. Each row edits its StackRegister in app.band_stacks in
 * place, and its last cell holds buttons that call read_stack_register or write_stack_register in
 * the frame of the click. Both find the register through stack_target by band code and stack
 * index. Both go through on_radio, so a band the radio keeps no registers for gets a not-available
 * line instead of an exchange. stack_register_part lets the wrapping helpers copy just that one
 * register between transfer blocks.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "civ/band_codes.hpp"
#include "civ/band_stacks.hpp"
#include "model/labels.hpp"
#include "model/radio_limits.hpp"
#include "model/record_lookup.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/code_choices.hpp"
#include "ui/mod/tab_page.hpp"
#include "ui/tab_stacking/tab_stacking.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// The headers array is typed with kColumns, so listing more headers than columns would not
// compile, and the grid is opened with the same count.
constexpr int kColumns = 8;
constexpr std::array<std::string_view, kColumns> kHeaders{
    "Pile", "Fréquence", "Mode", "DATA", "Filtre", "Tonalité", "Répéteur (Hz)", "Actions CI-V"};
// Tones are kept in tenths of a hertz: 670 is 67.0 Hz and 2541 is 254.1 Hz, the ends of the drag.
constexpr std::int64_t kLowestToneTenths = 670;
constexpr std::int64_t kHighestToneTenths = 2541;
// The time limit given to each single-register read and write.
constexpr auto kRegisterTimeLimit = 150ms;

// For example, 885 tenths gives "88.5 Hz".
std::string tone_text(std::int64_t tenths) { return fmt::format("{:.1f} Hz", static_cast<double>(tenths) / 10.0); }

// Shown as stored, also outside 67.0-254.1 Hz; a drag starts from the nearest end, 0.1 Hz a pixel,
// and the stored tone stays as it is until the user moves or types the value (in hertz, to 0.1 Hz).
void show_repeater_tone(const std::string& id, std::uint16_t& tone_tenths) {
    NumberItem item;
    item.drag = true;
    // Only the drag position is clamped: a stored 600 (60.0 Hz) starts the drag at 670 but is
    // still shown as "60.0 Hz".
    item.position = std::clamp<std::int64_t>(tone_tenths, kLowestToneTenths, kHighestToneTenths);
    item.shown = tone_text(tone_tenths);
    item.opening = typed_number_text(tone_tenths, 10);
    item.rule = {kLowestToneTenths, kHighestToneTenths, 1, 10, tone_text, {}};
    ImGui::SetNextItemWidth(90.0f);
    const NumberEdit edit =
        out_of_range_marked(!radio_has_tone(tone_tenths), [&] { return number_item(id.c_str(), item); });
    report_shown_text(item.shown, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    // Any edit other than none replaces the stored tone with the edited value.
    if (edit.kind != NumberEdit::Kind::none) tone_tenths = static_cast<std::uint16_t>(edit.value);
}

void show_register_row(App& app, std::size_t position, std::size_t k, std::uint8_t band_code, bool ready) {
    // The reference points into app.band_stacks; the caller has already checked that `position` is
    // within range.
    StackRegister& stack_register = app.band_stacks[position].registers[k];
    ImGui::TableNextRow();
    // The pushed ID holds both position and register, so rows with equal widget labels stay
    // distinct; the PopID at the end must stay paired with it.
    ImGui::PushID(fmt::format("stack_row_{}_{}", position, k).c_str());

    ImGui::TableNextColumn();
    show_row_badge(fmt::format("Stack {}", stack_register.StackIndex));
    ImGui::TableNextColumn();
    // A frequency that radio_can_tune rejects is marked but can still be edited.
    out_of_range_marked(!radio_can_tune(stack_register.FrequencyHz), [&] {
        frequency_text_field(fmt::format("##stack_freq_{}_{}", position, k).c_str(), stack_register.FrequencyHz,
                             115.0f);
    });
    ImGui::TableNextColumn();
    combo_box(fmt::format("##stack_mode_{}_{}", position, k), 75.0f, std::string(format_mode_label(stack_register.Mode)),
          [&] { operating_mode_choices(stack_register.Mode); });
    ImGui::TableNextColumn();
    ImGui::Checkbox(fmt::format("##stack_data_{}_{}", position, k).c_str(), &stack_register.DataMode);
    ImGui::TableNextColumn();
    combo_box(fmt::format("##stack_fil_{}_{}", position, k), 55.0f, filter_caption(stack_register.Filter),
          [&] { filter_choices(stack_register.Filter); });
    ImGui::TableNextColumn();
    combo_box(fmt::format("##stack_tone_{}_{}", position, k), 65.0f, tone_mode_caption(stack_register.ToneMode),
          [&] { tone_mode_choices(stack_register.ToneMode); });
    ImGui::TableNextColumn();
    show_repeater_tone(fmt::format("##stack_tone_hz_{}_{}", position, k), stack_register.RepeaterToneHz);
    ImGui::TableNextColumn();
    // The index is taken now: the actions may replace the register.
    show_stacking_row_actions(ready, band_code, stack_register.StackIndex, app);

    ImGui::PopID();
}

// The band's register at position stack_index (1-3) of the first band with that code.
// The register in `bands`, or null; const for const bands.
template <class Bands>
auto stack_target(Bands& bands, std::uint8_t band_code, std::uint8_t stack_index) -> decltype(&bands[0].registers[0]) {
    // Indices are 1-based: stack 2 maps to registers[1], while 0 or anything above 3 gives null.
    if (stack_index < 1 || stack_index > 3) return nullptr;
    // Only the first record with the code is found; later records with the same code are never
    // reached.
    auto* band = first_record_with(bands, &BandStack::BandCode, band_code);
    return band == nullptr ? nullptr : &band->registers[stack_index - 1u];
}

// A band the radio keeps no registers for gets its not-available line, and nothing is exchanged.
bool on_radio(App& app, std::uint8_t band_code) {
    // This check comes before any port access, so a band without radio registers only adds its
    // not-available line.
    if (radio_band_byte(band_code)) return true;
    app.journal.push_back(not_available_entry(band_stack_setting(band_code)));
    return false;
}

}  // namespace

void show_stacking_band_grid(std::size_t position, App& app, std::uint8_t band_code) {
    // The grid gets kColumns columns, and its body draws the header row and the register rows.
    framed_grid(fmt::format("grid_stacking_band_{}", position), kColumns, GridStyle{10.0f, 6.0f, 60.0f, true},
                [&] { show_stacking_band_rows(app, position, band_code); });
}

void show_stacking_band_rows(App& app, std::size_t position, std::uint8_t band_code) {
    const bool ready = radio_ready(app);
    show_grid_header_row(kHeaders);
    // Registers 0 to 2 are drawn. A position past the end leaves the grid with only its header.
    for (std::size_t k = 0; k < 3 && position < app.band_stacks.size(); ++k) {
        show_register_row(app, position, k, band_code, ready);
    }
}

void show_stacking_row_actions(bool radio_ready, std::uint8_t band_code, std::uint8_t stack_index, App& app) {
    // The part after "##" is the widget ID, made unique by band code and stack index, so only the
    // icon is shown.
    const std::string read = fmt::format("📥##stack_read_{}_{}", band_code, stack_index);
    const std::string read_hint = fmt::format("Lire Bande #{} Stack {}", band_code, stack_index);
    const std::string write = fmt::format("📤##stack_write_{}_{}", band_code, stack_index);
    const std::string write_hint = fmt::format("Écrire Bande #{} Stack {}", band_code, stack_index);
    const ReadWriteClick click = row_read_write_buttons({read, read_hint}, {write, write_hint}, radio_ready);
    if (click.read) read_stack_register(app, band_code, stack_index);
    if (click.write) write_stack_register(app, band_code, stack_index);
}

// One register of one band.
BlocksPart stack_register_part(std::uint8_t band_code, std::uint8_t stack_index) {
    // The lambda captures the code and index by value. It copies the register from `from` into
    // `into` only when both blocks hold it, and otherwise leaves `into` unchanged.
    return [band_code, stack_index](TransferBlocks& into, const TransferBlocks& from) {
        StackRegister* to = stack_target(into.band_stacks, band_code, stack_index);
        const StackRegister* given = stack_target(from.band_stacks, band_code, stack_index);
        if (to != nullptr && given != nullptr) *to = *given;
    };
}

void read_stack_register(App& app, std::uint8_t band_code, std::uint8_t stack_index) {
    read_or_ask(
        app, fmt::format("La lecture de la Bande {} Pile {} remplace celles de ce registre.", band_code, stack_index),
        stack_register_part(band_code, stack_index), [band_code, stack_index](App& app) {
            // The register is looked up again when the read runs. The lambda returns false for a
            // missing register, a band the radio lacks, or a failed read, and true only after the
            // success line.
            StackRegister* target = stack_target(app.band_stacks, band_code, stack_index);
            if (target == nullptr) return false;
            if (!on_radio(app, band_code)) return false;
            StackRegister copy = *target;
            const Status read =
                read_band_stack_register(app.port.get(), app.civ_address, band_code, copy, kRegisterTimeLimit).outcome;
            *target = copy;
            if (!read) {
                app.journal_line(LogKind::Err, fmt::format("[CI-V 1A 01] Erreur lecture Bande {} Pile {} : {}",
                                                           band_code, stack_index, read.error()));
                return false;
            }
            // The success line reports the frequency that was just read.
            app.journal_line(LogKind::Info, fmt::format("[CI-V 1A 01] Bande {} Pile {} lu : {} Hz", band_code,
                                                        stack_index, copy.FrequencyHz));
            return true;
        });
}

void write_stack_register(App& app, std::uint8_t band_code, std::uint8_t stack_index) {
    write_and_mark(app, stack_register_part(band_code, stack_index), [band_code, stack_index](App& app) {
        // The register is sent as it stands in app.band_stacks. The lambda returns false for a
        // missing register, a band off the radio, or a failed write.
        const StackRegister* target = stack_target(app.band_stacks, band_code, stack_index);
        if (target == nullptr) return false;
        if (!on_radio(app, band_code)) return false;
        const Status written =
            write_band_stack_register(app.port.get(), app.civ_address, band_code, *target, kRegisterTimeLimit);
        if (!written) {
            app.journal_line(LogKind::Err, fmt::format("[CI-V 1A 01] Erreur écriture Bande {} Pile {} : {}",
                                                       band_code, stack_index, written.error()));
            return false;
        }
        app.journal_line(LogKind::Info, fmt::format("[CI-V 1A 01] Bande {} Pile {} écrit -> 🟢 ACK 0xFB (ACCEPTÉ)",
                                                    band_code, stack_index));
        return true;
    });
}

}  // namespace varnolt
