#pragma once
// The widgets that the screens share, and the frequency text. Each widget draws into the
// current ImGui window at the cursor, changes only what it is handed and keeps no state of
// its own beyond the toolkit's widget memory.

#include <imgui.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/frequency_text.hpp"
#include "model/labels.hpp"
#include "model/record_lookup.hpp"
#include "model/records.hpp"
#include "platform/fonts.hpp"
#include "ui/mod/frequency_field.hpp"
#include "ui/mod/typed_number.hpp"

namespace varnolt {

// Colours that carry meaning, the same on every screen.
namespace palette {
inline constexpr Rgba light_blue{0, 190, 240, 255};   // titles, current tab, highlighted values
inline constexpr Rgba near_white{240, 240, 245, 255};  // ordinary text
inline constexpr Rgba grey{140, 145, 155, 255};        // descriptions, hints, secondary text
inline constexpr Rgba green{46, 204, 113, 255};        // connected, accepted
inline constexpr Rgba red{231, 76, 60, 255};           // disconnect, errors
inline constexpr Rgba orange{230, 126, 34, 255};       // warnings, the restore
inline constexpr Rgba dark_rule{32, 36, 44, 255};
inline constexpr Rgba panel_fill{22, 25, 30, 255};
inline constexpr Rgba yellow{241, 196, 15, 255};  // values beside the DSP width sliders
}  // namespace palette

ImU32 imgui_colour(Rgba colour);

// ---- Text --------------------------------------------------------------------------------

inline constexpr float body_text_size = body_font_size;

struct TextStyle {
    FontFace face = FontFace::regular;
    float size = body_text_size;  // logical units, before the monitor's scale
    Rgba colour = palette::near_white;
};

// Hands the widgets the baked fonts; the set must outlive every frame drawn with it (pass null
// before it goes). Without a set, or for a face and size it lacks, text is drawn in the current
// font scaled to the size asked for.
void use_ui_fonts(const FontSet* fonts);

// A label in a face, size and colour, on one line.
void styled_label(std::string_view text, const TextStyle& style);
ImVec2 styled_text_size(std::string_view text, const TextStyle& style);
// Tells the test engine what a field shows inside its frame (min … max), as a user reads it.
void report_shown_text(std::string_view text, ImVec2 min, ImVec2 max);
// The same broken at spaces into lines of at most `wrap_width` (the width left in the region when
// 0), so that a long text is read whole in a narrow window.
void wrapped_label(std::string_view text, const TextStyle& style, float wrap_width = 0.0f);
ImVec2 wrapped_text_size(std::string_view text, const TextStyle& style, float wrap_width);

// ---- Badge -------------------------------------------------------------------------------

// A short text on a small rounded plate with an outline a little brighter than the fill.
// Takes no clicks; true while the pointer is over it.
bool show_badge(std::string_view text, Rgba fill, Rgba text_colour);
ImVec2 badge_size(std::string_view text);

// The fill brightened by 1.2 in linear light, opaque.
Rgba badge_outline_colour(Rgba fill);

// ---- Layout ------------------------------------------------------------------------------

// Extra vertical space before the next item, on top of the usual item spacing.
void add_space(float amount);

// Between two items of a wrapping row (every toolbar): keeps the next item on the line of the
// last one when an item of that width still fits, else lets it start a new line.
void same_line_or_wrap(float next_item_width);
// The same for an item after a vertical separator: the separator and the item where they still
// fit, else a line of its own for the item.
void separator_or_wrap(float next_item_width);
float button_width(std::string_view label);

// A vertical line between two items of one row, `spacing` from each (the toolkit's item
// spacing when negative).
void vertical_separator(float spacing = -1.0f);

// The inner margin of a group frame, on every side.
inline constexpr float group_frame_margin = 6.0f;

// Items from the right end of the current line leftwards; the first placed stands rightmost.
// Continues the line of the item drawn last, so something must stand at its left. Inside a group
// frame, keep its margin free at the right end so that the frame stays within the region.
class RightToLeftRow {
public:
    explicit RightToLeftRow(float right_margin = 0.0f);
    // Moves the cursor so that an item of that width ends where the previous one began.
    void place(float item_width);

private:
    float right_;
    float left_limit_;
};

// The group frame: an outline with the toolkit's child rounding around contents drawn with an
// inner margin of 6 on every side; no fill. Pair begin with end, or use framed_group.
void begin_framed_group();
void end_framed_group();

template <class Contents>
void framed_group(Contents&& contents) {
    begin_framed_group();
    contents();
    end_framed_group();
}

// A grid: a table as wide as its contents whose columns are at least min_column_width wide,
// spacing_x and spacing_y apart. A grid row begins with ImGui::TableNextRow() and ends where
// the next begins. When begin_grid returns true, draw the rows and call end_grid.
struct GridStyle {
    float spacing_x = 8.0f;
    float spacing_y = 4.0f;
    float min_column_width = 0.0f;
    bool striped = false;
    // Fills the remaining height and scrolls its rows under its first one, which stays in view.
    bool scrolls_under_header = false;
    // The width of each column, when the grid's columns must not follow the rows in view (rows of
    // different kinds come and go as it scrolls).
    std::span<const float> column_widths = {};
};
bool begin_grid(const char* id, int columns, const GridStyle& style);
void end_grid();

// A grid in a group frame, as the body of a section; `rows` draws its rows.
template <class Rows>
void framed_grid(const std::string& id, int columns, const GridStyle& style, Rows&& rows) {
    framed_group([&] {
        if (!begin_grid(id.c_str(), columns, style)) return;
        rows();
        end_grid();
    });
}

// A turning arc of the text colour; size 0 gives the height of a framed widget.
void show_spinner(float size = 0.0f);

// ---- Buttons and fields --------------------------------------------------------------------

// The hover hint of the item drawn last, as a tooltip.
void show_hint(std::string_view text);
// A button, disabled unless `enabled`, whose hint (when not empty) shows also while disabled;
// true when clicked.
bool hint_button(const char* label, bool enabled, std::string_view hint);

// A one-line text field over a std::string, `width` wide, with an optional placeholder. A line
// break pasted into it becomes a blank (one_line_text).
bool text_field(const char* id, std::string& text, float width, const char* placeholder = nullptr);
// A text field of several lines over a std::string, `width` wide and at least `lines` lines
// high, growing with its contents; Enter inserts a line break. True when the user changed it.
bool multiline_text_field(const char* id, std::string& text, float width, int lines);
// The toolkit edits a character buffer; on its resize request this grows the std::string held as
// the field's user data. A field with a callback of its own hands it the resize requests.
int grow_text(ImGuiInputTextCallbackData* data);
// Keeps the first `count` characters (not bytes) of a UTF-8 text.
void keep_first_characters(std::string& text, std::size_t count);
// The same as the toolkit's small button, without vertical inner margin.
bool small_hint_button(const char* label, bool enabled, std::string_view hint);
// A button that writes to the radio: its text in orange, as every write button's, so that it is
// told from a read button by its colour as well as by its icon.
bool write_button(const char* label, bool enabled, std::string_view hint);
bool small_write_button(const char* label, bool enabled, std::string_view hint);

// Two buttons side by side (the write on the next line where the row has no room left) that read
// and write a whole block with the radio, the write in orange; both enabled only while `enabled`.
struct ButtonText {
    std::string_view label;
    std::string_view hint;
};
struct ReadWriteClick {
    bool read = false;
    bool write = false;
};
ReadWriteClick read_write_buttons(const ButtonText& read, const ButtonText& write, bool enabled);
// The same after a vertical separator, in the middle of a toolbar.
ReadWriteClick separated_read_write_buttons(const ButtonText& read, const ButtonText& write, bool enabled);
// The same as small buttons 3 points apart on one line, for the action cell of a grid row.
ReadWriteClick row_read_write_buttons(const ButtonText& read, const ButtonText& write, bool enabled);

// ---- Values the radio cannot hold ----------------------------------------------------------

// A field shows what is stored, also a value the radio cannot hold (from a file); such a value is
// drawn in red with this hint, since the writers refuse to send it. Dragging it brings it into
// range; a frequency typed is kept as typed, and marked the same way.
inline constexpr std::string_view kOutOfRangeHint = "hors de la plage de l'IC-7300 : ne sera pas envoyé";

// Around the one item that shows the value: the colour goes before it, the hint after it (while
// the pointer is over it). Both do nothing when the value is in range.
void push_out_of_range_colour(bool out_of_range);
void pop_out_of_range_colour(bool out_of_range);
void show_out_of_range_hint(bool out_of_range);

// Draws the item through `item` and marks it when `out_of_range`; returns what `item` returns.
template <class Item>
decltype(auto) out_of_range_marked(bool out_of_range, Item&& item) {
    push_out_of_range_colour(out_of_range);
    if constexpr (std::is_void_v<std::invoke_result_t<Item>>) {
        item();
        pop_out_of_range_colour(out_of_range);
        show_out_of_range_hint(out_of_range);
    } else {
        auto result = item();
        pop_out_of_range_colour(out_of_range);
        show_out_of_range_hint(out_of_range);
        return result;
    }
}

// ---- Texts the radio holds in its own characters ---------------------------------------------

// A name or keyer text goes out cut and folded to what the radio holds (civ/encoding.hpp). Where
// that changes it, the field that shows it says what is sent while the pointer is over it:
// "Envoyé comme « ETE 73 »". `as_sent` gives the text sent for a text; it is asked only then.
using SentTextOf = std::string (*)(std::string_view);
std::string sent_as_hint_text(std::string_view sent);
// After the field: nothing when the text goes out as it is.
void show_sent_as_hint(std::string_view text, SentTextOf as_sent);

// ---- Typed entries -------------------------------------------------------------------------
// A typed text is read whole when the user leaves the field, never keystroke by keystroke: it is
// taken as meant, or refused with a journal line and nothing changed.

// Whether a typed text would be taken; while it would not, it is shown in red as it is typed.
using TextCheck = std::function<bool(std::string_view)>;

// A one-line field `width` wide that shows `shown` out of focus and keeps the text as typed while
// focused. The text comes back once, when the focus leaves the field on screen (Enter, Tab, a click
// elsewhere) and it differs from `shown`; Escape gives nothing, nor does a field that stops being
// drawn before it loses the focus (another tab chosen).
std::optional<std::string> entered_text(const char* id, std::string_view shown, float width, const TextCheck& accepts);

// What the journal says of a typed text a field did not take:
// "Saisie « -600 » refusée : hors de la plage 0 kHz … 100000 kHz ; la valeur reste 600 kHz."
std::string refused_entry_line(std::string_view typed, std::string_view reason, std::string_view kept);
// And of one it took rounded or brought to its step: "Saisie « 0,6 » arrondie : la valeur est 1 kHz."
std::string rounded_entry_line(std::string_view typed, std::string_view kept);
// Keep those lines for the frame, which journals them: a field has no journal of its own. A
// refusal is a warning, a rounding an information.
void note_refused_entry(std::string_view typed, std::string_view reason, std::string_view kept);
void note_rounded_entry(std::string_view typed, std::string_view kept);
struct EntryNote {
    LogKind kind = LogKind::Info;
    std::string line;
    bool operator==(const EntryNote&) const = default;
};
// The lines noted since the last call, in order.
std::vector<EntryNote> take_entry_notes();

// A slider or a drag value over a whole number whose text entry (Ctrl+click, the keyboard; on a
// drag also a double click) reads the typed text by `rule` when it closes. It shows `shown`, the
// stored value as it is, also outside the range; a move starts from `position` (the stored value
// brought into the range) and stays within lowest … highest of the rule.
struct NumberItem {
    bool drag = false;  // a drag value, else a slider
    std::int64_t position = 0;
    std::string shown;
    std::string opening;  // the entry's first text: the stored value as a plain number
    float drag_speed = 1.0f;  // per pixel
    TypedNumberRule rule;
};
// What the user did in the frame: nothing, a move (not yet on a step), or a typed value (on a step).
struct NumberEdit {
    enum class Kind : std::uint8_t { none, moved, typed } kind = Kind::none;
    std::int64_t value = 0;
};
NumberEdit number_item(const char* label, const NumberItem& item);

// A slider over lowest … highest that shows the stored value, also one outside the range (its
// grab then stands at the nearest end), and writes only what the user moves or types, within the
// range. `format` is a printf format of a long long ("%lld Hz"). True when it wrote.
// With a `grid`, a typed value lands on the grid's nearest value (the journal says so when it is
// not the one typed).
bool bounded_slider(const char* label, std::int64_t& value, std::int64_t lowest, std::int64_t highest,
                    const char* format, float width, std::function<std::int64_t(std::int64_t)> grid = {});

// A drag value over the kilohertz of an offset held in hertz, 0 … highest_khz, 10 kHz per pixel,
// `width` wide. It shows the stored offset as it is (format_khz_text: "600 kHz", "1.5 kHz", also
// beyond the range) and writes kHz × 1000 only when the user drags or types a number within the
// range (rounded to the kilohertz). True when it wrote.
bool khz_drag_field(const char* id, std::uint64_t& hz, std::int64_t highest_khz, float width);

// ---- Frequency text field ----------------------------------------------------------------

// A one-line field `width` wide over a frequency in hertz, an entered_text showing the display form
// ("14.074.000 Hz"). The text it gives is read with parse_frequency_mhz: a frequency is stored as
// typed, anything else is refused (red while typed, a journal line). True when it stored a new value.
bool frequency_text_field(const char* id, std::uint64_t& hz, float width);
// What both frequency fields do with a text typed over a stored `hz` shown as `shown`: stores what
// read_typed_frequency gives, or notes the refusal. True when `hz` changed.
bool store_entered_frequency(std::string_view typed, std::uint64_t& hz, std::string_view shown, bool zero_refused);

// ---- Frequency drag field ----------------------------------------------------------------

// A drag value over megahertz that edits a frequency in hertz. It shows the display form
// ("14.074.000 Hz") of the stored value, also outside lowest … highest MHz, and writes back only
// what the user drags (within that range, from its nearest end) or types: a typed text is read by
// read_typed_frequency, 0 Hz refused (a field never empties a channel), and stored as typed (a sign
// is refused, never taken as arithmetic), also outside the range. Returns true when it
// wrote. With an `empty_text`, the field stands for no frequency at all: it shows that text dimmed,
// and its text entry opens empty.
bool frequency_drag_field(const char* label, std::uint64_t& hz, double lowest_mhz, double highest_mhz,
                          float mhz_per_pixel, const char* empty_text = nullptr);

// ---- DSP filter widths -------------------------------------------------------------------

// The slider step for a range whose highest width is that: 1000 above 5000 Hz, 100 from
// 3001 to 5000 Hz, 50 up to 3000 Hz.
std::uint32_t hz_slider_step(std::uint32_t highest_hz);

// "800 Hz" below 1000 Hz, "2.40 kHz" from 1000 Hz up.
std::string format_width_hz(std::uint32_t width_hz);

// The width a moved slider of that mode stores: the radio's nearest width (50 Hz apart up to
// 500 Hz, then 100 Hz; AM 200 Hz), within lowest … highest; FM, whose widths are fixed on the
// radio, in steps of hz_slider_step.
std::uint32_t dsp_slider_width(DspMode mode, std::uint32_t value, std::uint32_t lowest_hz, std::uint32_t highest_hz);

// One grid row of three cells: strong label, slider over lowest … highest with the suffix
// " Hz" landing on dsp_slider_width, and the width as text in yellow. A stored width is shown as
// it is and kept until the user moves the slider or types a width; one the radio cannot hold (FM
// aside, never sent) is marked as out of range.
void show_hz_slider(std::string_view label, std::uint32_t& width_hz, DspMode mode, std::uint32_t lowest_hz,
                    std::uint32_t highest_hz);

// What a DSP mode block draws in its heading row and in its grid (the DSP tab's).
using DspBlockHeading = std::function<void(std::string_view title, bool has_shape, FilterShape& shape)>;
using DspWidthTable = std::function<void(DspMode mode, std::uint32_t& fil1_hz, std::uint32_t& fil2_hz,
                                         std::uint32_t& fil3_hz, std::uint32_t lowest_hz, std::uint32_t highest_hz)>;

// The framed block of one operating mode: the heading row, then the grid "grid_filter_{title}"
// of its three widths.
void show_dsp_mode_block(std::string_view title, DspMode mode, DspFilterSet& set, std::uint32_t lowest_hz,
                         std::uint32_t highest_hz, bool has_shape, const DspBlockHeading& heading,
                         const DspWidthTable& width_table);

// ---- Journal -----------------------------------------------------------------------------

// Time, kind badge and message of one entry, centred on one line.
void show_journal_row(const LogEntry& entry);
// The height of a row whose message takes one line, and of a list of such rows.
float journal_row_height();
float journal_list_height(std::size_t rows);

// One row per entry of `journal` at the positions `shown`, in that order, or "Aucun événement
// enregistré." when there is none. Only the rows inside the current window's view are laid out;
// the others keep their space. Hovering a row shows its whole message, broken into lines as wide
// as the list's view.
void show_journal_list(const std::vector<LogEntry>& journal, std::span<const std::size_t> shown);
// The hover hint of a row: the entry's message in its kind's colour, in lines at most `width` wide.
void show_journal_message_hint(const LogEntry& entry, float width);
// The same for several entries, one under the other.
void show_journal_messages_hint(std::span<const LogEntry> entries, float width);

// ---- Choices -----------------------------------------------------------------------------

// A combo box `width` wide showing `caption`; `entries` draws its entries while it is open. With
// `out_of_range`, the closed caption is marked as a value the radio cannot hold (not the entries).
template <class Entries>
void combo_box(const std::string& id, float width, const std::string& caption, Entries&& entries,
               bool out_of_range = false) {
    ImGui::SetNextItemWidth(width);
    push_out_of_range_colour(out_of_range);
    const bool open = ImGui::BeginCombo(id.c_str(), caption.c_str());
    pop_out_of_range_colour(out_of_range);
    if (!open) {
        show_out_of_range_hint(out_of_range);
        return;
    }
    entries();
    ImGui::EndCombo();
}

template <class Value>
struct Choice {
    Value value;
    std::string_view text;
};

// One selectable label per entry, the one equal to the field shown selected; a click stores the
// entry's value. True when one was clicked.
template <class Value, std::size_t N>
bool choose(const std::array<Choice<Value>, N>& choices, Value& field) {
    bool chosen = false;
    for (const auto& choice : choices) {
        const std::string label(choice.text);
        if (ImGui::Selectable(label.c_str(), field == choice.value)) {
            field = choice.value;
            chosen = true;
        }
    }
    return chosen;
}

// The text of the entry holding that value, or the value's number when none does.
template <class Value, std::size_t N>
std::string choice_caption(const std::array<Choice<Value>, N>& choices, Value value) {
    if (const auto* choice = first_record_with(choices, &Choice<Value>::value, value))
        return std::string(choice->text);
    return std::to_string(static_cast<unsigned>(value));
}

// The six link speeds "4800 bps" … "115200 bps" as entries of an open combo box; choosing one
// writes it into baud_rate at once.
void civ_baud_rate_choices(std::uint32_t& baud_rate);

}  // namespace varnolt
