// The CW keyer memories M1-M8 and the RTTY memories RT1-RT8: one row per memory with its text,
// its length and the buttons that send, read and write it.

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>

#include <fmt/format.h>

#include "civ/keyer_memories.hpp"
#include "civ/not_available.hpp"
#include "civ/send_cw.hpp"
#include "model/log_entry.hpp"
#include "model/record_lookup.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/tab_page.hpp"
#include "ui/tab_messages/tab_messages.hpp"

namespace varnolt {
namespace {

// Limits are in characters, not bytes, as counted by character_count. A name keeps at most 10 and
// a text at most 70.
constexpr std::size_t kNameCharacters = 10;
constexpr std::size_t kTextCharacters = 70;
constexpr std::size_t kCounterWarning = 68;  // the counter turns orange from here
constexpr float kActionsWidth = 250.0f;      // kept free at the right of a text field
// Floor for a text field's width when the row is too narrow; see show_text_cells.
constexpr float kNarrowestText = 160.0f;
// Five headers for the five-column CW grid that show_sub_view_body sets up. The RTTY grid has
// four, with no name column.
constexpr std::array<std::string_view, 5> kCwHeaders{"Slot", "Libellé (M1-M8)", "Texte Morse (max 70 car.)",
                                                     "Longueur", "Actions CI-V"};
constexpr std::array<std::string_view, 4> kRttyHeaders{"Slot", "Contenu Texte RTTY (max 70 car.)", "Longueur",
                                                       "Actions CI-V"};

constexpr std::string_view kCwHint = "ex: CQ CQ TEST DE Q0ZZZ Q0ZZZ 599 * BK";
constexpr std::string_view kRttyHint = "ex: CQ TEST DE Q0ZZZ Q0ZZZ 599 001 BK";

// The three action buttons of a row; each returns whether it was clicked.
struct RowClicks {
    bool send = false;
    bool read = false;
    bool write = false;
};

// Texts for one memory kind. Read and write always use fixed icons, so only the send label and the
// three hints differ between CW and RTTY.
struct ActionTexts {
    std::string_view send_label;
    std::string_view send_hint;
    std::string_view read_hint;
    std::string_view write_hint;
};

constexpr ActionTexts kCwActions{"▶ Émettre", "Déclenche la lecture de cette mémoire CW sur l'émetteur",
                                 "Lire ce message depuis le poste", "Écrire ce message vers le poste"};
constexpr ActionTexts kRttyActions{"▶ Transmettre", "Transmet immédiatement ce tampon RTTY sur l'air",
                                   "Lire cette mémoire RTTY depuis l'IC-7300", "Écrire cette mémoire RTTY vers l'IC-7300"};

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). "Météo" is 7 bytes but counts
// as 5.
std::size_t character_count(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A field on a copy of the text: only the user's edit is stored, cut to `limit` characters, so a
// longer text read from a file stays whole until it is typed in.
void show_limited_field(const std::string& id, std::string& text, std::size_t limit, float width,
                        std::string_view hint = {}) {
    std::string edited = text;
    // The hint is copied into a std::string because a string_view need not end in a null, and a C
    // string is passed on.
    const std::string placeholder(hint);
    if (!text_field(id.c_str(), edited, width, placeholder.c_str())) return;
    keep_first_characters(edited, limit);
    text = std::move(edited);
}

// `as_sent` gives what a write sends for the text, for a memory that the radio is sent.
void show_text_cells(const std::string& id, std::string& text, float row_right, std::string_view hint,
                     SentTextOf as_sent = nullptr) {
    ImGui::TableNextColumn();
    // The field runs from its start to the row's right edge, less room for the buttons. With 300
    // pixels left, 300 − 250 = 50, which is raised to 160.
    const float width = std::max(kNarrowestText, row_right - ImGui::GetCursorScreenPos().x - kActionsWidth);
    show_limited_field(id, text, kTextCharacters, width, hint);
    // Only CW rows pass as_sent; RTTY rows draw no sent-as hint.
    if (as_sent != nullptr) show_sent_as_hint(text, as_sent);
    ImGui::TableNextColumn();
    // Counted after the field, so a character typed this frame already shows in the counter.
    const std::size_t count = character_count(text);
    ImGui::AlignTextToFramePadding();
    styled_label(fmt::format("{}/{}", count, kTextCharacters),
                 TextStyle{FontFace::regular, 11.0f, count >= kCounterWarning ? palette::orange : palette::grey});
}

// Each button's ID holds the key, the action and the row after "##", as in "📥##cw_read_3".
// Identical icons in every row therefore stay distinct.
RowClicks show_action_buttons(const ActionTexts& texts, std::string_view key, std::size_t row, bool radio_ready) {
    ImGui::TableNextColumn();
    // Tight 3-pixel spacing keeps the three buttons close together. The style is popped before
    // returning.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3.0f, 0.0f));
    RowClicks clicks;
    const auto label = [&](std::string_view text, std::string_view action) {
        return fmt::format("{}##{}_{}_{}", text, key, action, row);
    };
    clicks.send = hint_button(label(texts.send_label, "send").c_str(), radio_ready, texts.send_hint);
    ImGui::SameLine();
    clicks.read = hint_button(label("📥", "read").c_str(), radio_ready, texts.read_hint);
    ImGui::SameLine();
    clicks.write = write_button(label("📤", "write").c_str(), radio_ready, texts.write_hint);
    ImGui::PopStyleVar();
    return clicks;
}

// Nothing happens for a slot missing from the list or when app.port is empty. A blank text logs a
// warning instead of sending, and the send result goes to the journal as info or error.
void send_cw_memory_of_slot(App& app, std::uint8_t slot) {
    CwMemory* memory = first_record_with(app.cw_memories, &CwMemory::Slot, slot);
    if (memory == nullptr || !app.port) return;
    if (cw_text_is_blank(memory->Text)) {
        app.journal_line(LogKind::Warn, fmt::format("Mémoire CW M{} vide : rien à émettre.", slot));
        return;
    }
    const Status sent = send_cw_memory(app.port.get(), app.civ_address, *memory);
    if (sent.ok())
        app.journal_line(LogKind::Info, fmt::format("Émission CW M{}.", slot));
    else
        app.journal_line(LogKind::Err, fmt::format("[CI-V 17] Erreur émission CW M{} : {}", slot, sent.error()));
}

namespace {

// One CW memory, by its slot.
BlocksPart cw_memory_part(std::uint8_t slot) {
    // Copies one memory from `from` to `into`, matching by Slot rather than by index. It does
    // nothing if either side lacks that slot.
    return [slot](TransferBlocks& into, const TransferBlocks& from) {
        CwMemory* to = first_record_with(into.cw_memories, &CwMemory::Slot, slot);
        const CwMemory* given = first_record_with(from.cw_memories, &CwMemory::Slot, slot);
        if (to != nullptr && given != nullptr) *to = *given;
    };
}

}  // namespace

// The lambda looks the slot up in the App it is given rather than capturing app. It reads the
// memory into place, logs the outcome and returns whether the read worked.
void read_cw_memory_of_slot(App& app, std::uint8_t slot) {
    read_or_ask(app, fmt::format("La lecture de M{} remplace celles de son texte.", slot), cw_memory_part(slot),
                [slot](App& target) {
                    CwMemory* memory = first_record_with(target.cw_memories, &CwMemory::Slot, slot);
                    // A slot missing from target counts as a failed read.
                    if (memory == nullptr) return false;
                    const Status read = read_cw_memory(target.port.get(), target.civ_address, *memory);
                    if (read.ok())
                        target.journal_line(LogKind::Info, fmt::format("[CI-V 1A 02] M{} lu : \"{}\"", slot, memory->Text));
                    else
                        target.journal_line(LogKind::Err,
                                            fmt::format("[CI-V 1A 02] Erreur lecture M{} : {}", slot, read.error()));
                    return read.ok();
                });
}

void write_cw_memory_of_slot(App& app, std::uint8_t slot) {
    // As with the read, the slot is looked up in the given App, and a missing slot or a failed
    // write returns false.
    write_and_mark(app, cw_memory_part(slot), [slot](App& target) {
        const CwMemory* memory = first_record_with(target.cw_memories, &CwMemory::Slot, slot);
        if (memory == nullptr) return false;
        const Status written = write_cw_memory(target.port.get(), target.civ_address, *memory);
        if (written.ok()) {
            // A text the keyer took changed is told, and the write's line is then a warning.
            for (LogEntry& line :
                 accepted_write_lines("[CI-V 1A 02]", fmt::format("[CI-V 1A 02] M{} écrit -> 🟢 ACK 0xFB (ACCEPTÉ)", slot),
                                      cw_text_change(*memory)))
                target.journal.push_back(std::move(line));
        } else
            target.journal_line(LogKind::Err,
                                fmt::format("[CI-V 1A 02] Erreur écriture M{} : {}", slot, written.error()));
        return written.ok();
    });
}

// The buttons are drawn first, then each click is acted on in order: send, read, write.
void show_cw_memory_actions(App& app, bool radio_ready, std::size_t row, std::uint8_t slot) {
    const RowClicks clicks = show_action_buttons(kCwActions, "cw", row, radio_ready);
    if (clicks.send) send_cw_memory_of_slot(app, slot);
    if (clicks.read) read_cw_memory_of_slot(app, slot);
    if (clicks.write) write_cw_memory_of_slot(app, slot);
}

// The IC-7300 has no command for its RTTY memories (1B 00 n would set the repeater tone): each
// button says so and sends nothing.
void show_rtty_memory_actions(App& app, bool radio_ready, std::size_t row, std::uint8_t slot) {
    // Drawn before the memory lookup, so the row keeps its buttons even when no memory has that
    // slot.
    const RowClicks clicks = show_action_buttons(kRttyActions, "rtty", row, radio_ready);
    RttyMemory* memory = first_record_with(app.rtty_memories, &RttyMemory::Slot, slot);
    if (memory == nullptr) return;
    // Send logs its own not-available line. Read and write share one line built from the memory.
    if (clicks.send) app.journal.push_back(not_available_entry(fmt::format("Émission RTTY RT{}", slot)));
    if (clicks.read || clicks.write) app.journal.push_back(rtty_memory_not_available(*memory));
}

}  // namespace

// One grid row per stored memory, in list order. The row index keys the ImGui IDs while the slot
// number labels the badge and drives the radio actions, so two memories with the same slot still
// get separate fields.
void show_cw_memory_rows(App& app, float row_right) {
    show_grid_header_row(kCwHeaders);
    // Readiness is checked once per frame for all rows.
    const bool ready = radio_ready(app);
    for (std::size_t row = 0; row < app.cw_memories.size(); ++row) {
        CwMemory& memory = app.cw_memories[row];
        const std::uint8_t slot = memory.Slot;
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        show_row_badge(fmt::format("CW M{}", slot));
        ImGui::TableNextColumn();
        show_limited_field(fmt::format("##cw_name_{}", row), memory.Name, kNameCharacters, 110.0f);
        // CW rows pass cw_keyer_text_as_sent, so each text shows how a write would send it.
        show_text_cells(fmt::format("##cw_text_{}", row), memory.Text, row_right, kCwHint, cw_keyer_text_as_sent);
        show_cw_memory_actions(app, ready, row, slot);
    }
}

void show_rtty_memory_rows(App& app, float row_right) {
    show_grid_header_row(kRttyHeaders);
    const bool ready = radio_ready(app);
    for (std::size_t row = 0; row < app.rtty_memories.size(); ++row) {
        RttyMemory& memory = app.rtty_memories[row];
        const std::uint8_t slot = memory.Slot;
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // RTTY rows have no name field, so the text cells follow the badge directly.
        show_row_badge(fmt::format("RTTY RT{}", slot), palette::yellow);
        show_text_cells(fmt::format("##rtty_text_{}", row), memory.Text, row_right, kRttyHint);
        show_rtty_memory_actions(app, ready, row, slot);
    }
}

}  // namespace varnolt
