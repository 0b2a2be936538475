// The RTTY decoder settings: tones and polarity, decoding functions, time stamp and SD-card log.
// Each section fills a three-column grid: label, control, note.

#include <imgui.h>

#include <array>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "ui/app/app.hpp"
#include "ui/tab_messages/tab_messages.hpp"

namespace varnolt {
namespace {

constexpr TextStyle kLabelStyle{FontFace::regular, body_text_size, palette::near_white};
constexpr TextStyle kCaptionStyle{FontFace::regular, body_text_size, palette::near_white};
// Notes in the third column are smaller and grey. The computed Space tone uses the same size in
// yellow so it stands out among them.
constexpr TextStyle kNoteStyle{FontFace::regular, 11.0f, palette::grey};
constexpr TextStyle kSpaceToneStyle{FontFace::regular, 11.0f, palette::yellow};

// Each choice pairs a stored value with its list text. The closed combo's caption is built from
// the field itself (for example "2125 Hz"), so a value outside this list still shows its number.
constexpr std::array<Choice<std::uint16_t>, 3> kMarkChoices{{
    {1275, "1275 Hz (Militaire / Low)"}, {1615, "1615 Hz"}, {2125, "2125 Hz (Standard Amateur)"}}};
constexpr std::array<Choice<std::uint16_t>, 4> kShiftChoices{{
    {170, "170 Hz (Standard Amateur)"}, {200, "200 Hz"}, {425, "425 Hz (Marine / Météo)"}, {850, "850 Hz (Large)"}}};
constexpr std::array<Choice<TimeStampMode>, 3> kTimeStampChoices{{
    {TimeStampMode::Off, "Désactivé (OFF)"},
    {TimeStampMode::Local, "Heure Locale (Local)"},
    {TimeStampMode::Utc, "Temps Universel (UTC)"}}};
constexpr std::array<Choice<LogFormat>, 2> kLogFormatChoices{{
    {LogFormat::Text, "Texte brut (.txt)"}, {LogFormat::Baudot, "Trame Baudot (.dat)"}}};

// A combo box `width` wide with its closed caption; a click on an entry stores its value.
template <class Value, std::size_t N>
void choice_combo(const char* id, float width, const std::string& caption,
                  const std::array<Choice<Value>, N>& choices, Value& field) {
    // The lambda captures `field` by reference, so the chosen entry is written straight into the
    // caller's setting.
    combo_box(id, width, caption, [&] { choose(choices, field); });
}

// Starts a new grid row, puts the label in the first column, then moves to the second column so
// the caller's control lands there. The alignment lines the label up with the framed control
// beside it.
void label_cell(std::string_view text) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    styled_label(text, kLabelStyle);
    ImGui::TableNextColumn();
}

// Moves one column on, into the third column of the row that label_cell began. Exactly one control
// must be drawn in between, or the note lands in the wrong column.
void note_cell(std::string_view text, const TextStyle& style = kNoteStyle) {
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    styled_label(text, style);
}

// A checkbox whose caption follows the value. The caption is drawn after the box, so a click on
// the box shows the new caption in the same frame.
void state_checkbox(const char* id, bool& value, std::string_view when_set, std::string_view when_clear) {
    // The "##" prefix gives the checkbox an ImGui ID with no visible label. The caption can then
    // change with the value without changing the widget's ID.
    const std::string box = fmt::format("##{}", id);
    ImGui::Checkbox(box.c_str(), &value);
    // ItemInnerSpacing places the caption as close to the box as ImGui's own checkbox label would
    // be.
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
    styled_label(value ? when_set : when_clear, kCaptionStyle);
}

// One row of the decoding section. show_rtty_decode_settings pairs row i with the i-th flag it is
// given.
struct DecodeRow {
    std::string_view label;
    const char* id;
    std::string_view when_set;
    std::string_view when_clear;
    std::string_view note;
};

// This order must match the fields array in show_rtty_decode_settings: USOS, then CR/LF, then TPF.
constexpr std::array<DecodeRow, 3> kDecodeRows{{
    {"Unshift On Space (USOS) :", "rtty_usos", "ACTIVÉ (Recommandé)", "DÉSACTIVÉ",
     "Repasse automatiquement en mode lettres à la réception d'un espace."},
    {"Auto CR / LF :", "rtty_crlf", "ACTIVÉ (Saut de ligne auto)", "DÉSACTIVÉ",
     "Insère un retour à la ligne automatique après 72 caractères."},
    {"Filtre Twin Peak (TPF) :", "rtty_tpf", "EN SERVICE (TPF ON)", "ARRÊT",
     "Filtre DSP à double crête calé précisément sur Mark et Space pour éliminer le QRM."},
}};

// Drawn in the third cell of the SD-log row, so the format label and its combo take the place of a
// note there.
void show_rtty_log_format_combo(LogFormat& log_format) {
    ImGui::AlignTextToFramePadding();
    styled_label("Format :", kLabelStyle);
    ImGui::SameLine();
    choice_combo("##rtty_log_format", 150.0f, std::string(rtty_log_format_label(log_format)), kLogFormatChoices,
                 log_format);
}

}  // namespace

// Normal polarity puts Space above Mark, and reversed polarity puts it below. With Mark 2125 and
// Shift 170, normal gives 2295 Hz and reversed gives 1955 Hz. Both results are worked out in
// unsigned before being narrowed to 16 bits.
std::uint16_t rtty_space_tone_hz(const RttyDecoderSettings& decoder) {
    const unsigned mark = decoder.MarkHz;
    const unsigned shift = decoder.ShiftHz;
    // A shift larger than the mark would go below zero, so it yields 0 rather than wrapping
    // around.
    if (decoder.KeyingPolarityRev) return static_cast<std::uint16_t>(shift > mark ? 0 : mark - shift);
    // A sum over 65535 is capped at 65535 instead of wrapping.
    return static_cast<std::uint16_t>(std::min<unsigned>(mark + shift, std::numeric_limits<std::uint16_t>::max()));
}

// Every mode other than Off and Local, UTC included, gets the UTC text.
std::string_view time_stamp_label(TimeStampMode mode) {
    switch (mode) {
        case TimeStampMode::Off: return "Désactivé (OFF)";
        case TimeStampMode::Local: return "Heure Locale (Local)";
        default: return "Temps Universel (UTC)";
    }
}

// Only Baudot gets the .dat text; every other value shows as plain text.
std::string_view rtty_log_format_label(LogFormat format) {
    return format == LogFormat::Baudot ? "Trame brute Baudot (.dat)" : "Texte brut (.txt)";
}

// Fills three rows of the caller's three-column grid: Mark, Shift and polarity, each as label,
// control and note.
void show_rtty_tone_settings(RttyDecoderSettings& decoder) {
    label_cell("Fréquence Mark :");
    choice_combo("##rtty_mark", 140.0f, fmt::format("{} Hz", decoder.MarkHz), kMarkChoices, decoder.MarkHz);
    note_cell("2125 Hz est la norme internationale pour le trafic radioamateur HF.");

    label_cell("Décalage Shift :");
    choice_combo("##rtty_shift", 140.0f, fmt::format("{} Hz", decoder.ShiftHz), kShiftChoices, decoder.ShiftHz);
    // Computed after both combo boxes, so that a change shows in the same frame.
    note_cell(fmt::format("Fréquence Space calculée : {} Hz", rtty_space_tone_hz(decoder)), kSpaceToneStyle);

    label_cell("Polarité de manipulation :");
    state_checkbox("rtty_polarity", decoder.KeyingPolarityRev, "REVERSE (Inversée)", "NORMAL");
    note_cell("Inverse les tonalités Mark et Space");
}

// Row i of kDecodeRows edits fields[i], so the pointer order here follows the row order.
void show_rtty_decode_settings(bool& decode_usos, bool& auto_cr_lf, bool& twin_peak_filter) {
    const std::array<bool*, 3> fields{&decode_usos, &auto_cr_lf, &twin_peak_filter};
    for (std::size_t i = 0; i < kDecodeRows.size(); ++i) {
        const DecodeRow& row = kDecodeRows[i];
        label_cell(row.label);
        state_checkbox(row.id, *fields[i], row.when_set, row.when_clear);
        note_cell(row.note);
    }
}

// Two rows. The second one's third cell holds the log-format combo instead of a note.
void show_rtty_log_settings(TimeStampMode& time_stamp, bool& sd_logging, LogFormat& log_format) {
    label_cell("Horodatage (Time Stamp) :");
    choice_combo("##rtty_time_stamp", 180.0f, std::string(time_stamp_label(time_stamp)), kTimeStampChoices,
                 time_stamp);
    note_cell("Inscrit l'heure sur chaque ligne décodée à l'écran.");

    label_cell("Enregistrement Journal SD :");
    state_checkbox("rtty_sd_log", sd_logging, "LOG ACTIF SUR CARTE SD", "ARRÊT");
    // Moves to the third column by hand, as note_cell would, before drawing the format combo.
    ImGui::TableNextColumn();
    show_rtty_log_format_combo(log_format);
}

}  // namespace varnolt
