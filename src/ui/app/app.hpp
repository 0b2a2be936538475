#pragma once
// The application object: every configuration block, the link to the radio, the journal, the
// running job and the tabs' UI state, and the frame loop that draws the window from it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "civ/jobs/jobs.hpp"
#include "civ/jobs/worker_messages.hpp"
#include "model/journal_filter.hpp"
#include "model/records.hpp"
#include "platform/gui_application.hpp"
#include "serial_port/enumeration.hpp"
#include "serial_port/serial_port.hpp"
#include "ui/mod/mod.hpp"
#include "util/job_thread.hpp"
#include "util/result.hpp"

struct ImRect;

namespace varnolt {

struct BlockSummary;

enum class Tab : std::uint8_t {
    Memories = 0, BandStacking = 1, BandEdges = 2, Messages = 3, Bandscope = 4,
    DataPresets = 5, DspFilters = 6, SetMode = 7, Diagnostics = 8
};
inline constexpr std::size_t kTabCount = 9;

// Indexed by the tab's code, in the order of the tab bar.
inline constexpr std::array<std::string_view, kTabCount> kTabTitles{
    "📻 Mémoires (1-99, P1/P2)",
    "📚 Piles de Bandes (1A 01)",
    "📡 Band Edges (1E 03)",
    "✉️ CW / RTTY / Voice",
    "📊 Bandscope (27 1E)",
    "⚡ Profils FT8 / Data",
    "🎛️ Filtres DSP (1A 03)",
    "⚙️ Set Mode Avancé",
    "📋 Logs & RTC & Diagnostic",
};

enum class MessagesSubTab : std::uint8_t { CwKeyer = 0, RttyMemories = 1, RttyDecoder = 2, VoiceKeyer = 3 };

// The Set Mode tab's category, 0-7.
using SetModeCategory = std::uint8_t;

// What the status line shows; derived every frame, never stored.
enum class LinkState : std::uint8_t { Disconnected, Connected, Transferring };

// A close asked for while a job runs: the question opens on the next pass of the frame (Asked),
// then stands until it is answered or the job ends (Shown). A job that ends failed or stopped
// under it keeps the window open and asks again, with the job's closing line: that question opens
// on the next pass (JobFailed), then stands until answered (JobFailedShown).
enum class QuitRequest : std::uint8_t { None, Asked, Shown, JobFailed, JobFailedShown };

// The actions of the menus and the memories' toolbar that replace values wholesale; each asks first
// when it would replace a value holding an unsaved edit.
enum class DiscardAction : std::uint8_t { Quit, NewConfiguration, Import, ResetMemories, FullDump, ReadAllMemories };

struct App;

// The action waiting for the answer to the unsaved-edits question, and what it says.
struct DiscardQuestion {
    std::string text;  // "Des modifications ne sont enregistrées … ", then what the action replaces
    std::function<void(App&, GuiContext&)> action;
    // Why the last "Exporter…" of this question failed: the question opens again saying it.
    std::optional<std::string> export_failure;
};

// A part of the configuration's blocks: copies that part of `from` into `into`.
using BlocksPart = std::function<void(TransferBlocks& into, const TransferBlocks& from)>;

// The configuration as last exported, imported, read from the radio or written whole to it: what
// differs from it now is an edit that is in no file and not in the radio. The twin PBT and notch,
// operating controls that no file holds, are left out.
struct SavedConfiguration {
    TransferBlocks blocks;
    std::vector<VoiceMemory> voice_memories;
    ConfigMetadata metadata;
    bool operator==(const SavedConfiguration&) const = default;
};

// What a job does to the radio, and so what stopping it halfway leaves behind.
enum class TransferDirection : std::uint8_t { Reads, Writes };

// The open state of the collapsing sections, kept by title in the toolkit's ini file so that it
// lasts from one run to the next. Registered on the toolkit's context while it lives.
class SectionMemory {
public:
    explicit SectionMemory(ImGuiContext* context);
    ~SectionMemory();
    SectionMemory(const SectionMemory&) = delete;
    SectionMemory& operator=(const SectionMemory&) = delete;

    std::map<std::string, bool> open;

private:
    ImGuiContext* context_;
};

// A collapsing header opened as remembered, else as `open_at_first`; true while open.
bool remembered_collapsing_header(SectionMemory* memory, const std::string& title, bool open_at_first);

inline constexpr std::string_view kInitialJournalText = "Application initialisée (v10.0.0 - 115 200 bauds).";

struct App {
    App() = default;
    App(App&&) noexcept = default;
    App& operator=(App&&) noexcept = default;
    // Waits for the thread of a job that has sent its final message (a running job is let go), then
    // releases the port before dropping the channel end.
    ~App();

    std::string memory_search;
    std::string journal_filter;
    SerialPortHandle port;  // null while disconnected and while a job holds the port
    std::vector<std::string> available_ports;
    std::string selected_port;
    std::string task_status;
    std::optional<WorkerReceiver> worker_rx;
    std::optional<std::string> firmware_version;
    // The address that answered the identity probe on this link; forgotten on disconnection.
    std::optional<std::uint8_t> identified_radio_address;
    std::optional<std::string> radio_clock_text;
    // Why the last clock read brought nothing: shown instead of a reading.
    std::optional<std::string> radio_clock_failure;
    // The warning of an identity probe the radio refused on this link, and how many frames the
    // radio had sent on the port when the last probe ended: the probe is made again once it
    // answers anything after a probe it left unanswered.
    std::optional<std::string> probe_refusal;
    std::uint64_t frames_heard_at_probe = 0;
    bool probe_heard_nothing = false;
    // Why the port was dropped when an exchange found it broken; cleared by connecting or disconnecting.
    std::optional<std::string> link_lost;
    // The error line of the last connection attempt when it failed: the status bar shows it until
    // the next attempt or a disconnection.
    std::optional<LogEntry> connection_failure;
    std::vector<MemoryChannel> memories;
    std::vector<BandEdge> band_edges;
    std::vector<CwMemory> cw_memories;
    std::vector<RttyMemory> rtty_memories;
    std::vector<VoiceMemory> voice_memories;
    std::vector<ScopeBand> scope_bands;
    std::vector<DataPreset> data_presets;
    std::vector<BandStack> band_stacks;
    ConfigMetadata metadata;
    std::vector<LogEntry> journal;
    // Where the file dialogs start next: the folder of the file last imported or exported.
    std::optional<std::filesystem::path> last_file_folder;
    // The entries the journal view shows for journal_filter, kept between frames.
    FilteredJournal journal_view;
    std::optional<std::uint64_t> last_latency_ms;
    AdvancedSettings advanced;
    DspFilterSets dsp_filter_sets{};
    TwinPbtNotchSettings twin_pbt_notch;
    std::size_t selected_preset = 0;
    RttyDecoderSettings rtty_decoder;
    std::uint32_t baud_rate = 115200;
    float progress = 0.0f;
    bool journal_auto_scroll = true;
    bool show_about = false;
    bool show_protocol = false;
    bool busy = false;
    // The full restore was asked for: its confirmation opens on the next pass of the frame.
    bool restore_confirmation_asked = false;
    // A close asked for while a job runs, kept until the job ends (the window then closes) or the
    // user lets the job go on.
    QuitRequest quit_request = QuitRequest::None;
    // The window's close button was pressed while a field held a value being typed: the close is
    // decided on the next frame, once the field has handed the value over.
    bool close_after_entry = false;
    // The action waiting for the answer to the unsaved-edits question; the question opens on the
    // next pass of the frame.
    std::optional<DiscardQuestion> discard_question;
    bool discard_question_shown = false;
    // Why the last export failed; none after one that wrote its file or was cancelled.
    std::optional<std::string> export_failure;
    SavedConfiguration saved;
    // What a write job that made every exchange marks as held by the radio; set where the job
    // starts, run once when it ends with whether every exchange went through (a text the radio
    // accepted changed went through).
    std::function<void(App&, bool every_exchange_made)> job_end_marks;
    // The blocks as they were when the running full dump started: what it changed, it read.
    TransferBlocks dump_before;
    // What the running job (or the last one) does to the radio; set where it starts.
    TransferDirection job_direction = TransferDirection::Reads;
    // The closing line of the last job or tab batch when it says something failed: the status bar
    // and the badge show it until the next job, a connection or a disconnection (a lost link keeps
    // it: the loss may be what stopped the job).
    std::optional<LogEntry> failed_transfer_line;
    // That job or batch made every exchange all the same: its line warns only of texts the radio
    // got changed, and nothing was left undone.
    bool failed_transfer_made_every_exchange = false;
    KeyAssignments key_assignments;
    SdRecorderSettings sd_recorder;
    MessagesSubTab messages_sub_tab = MessagesSubTab::CwKeyer;
    SetModeCategory setmode_category = 0;
    Tab current_tab = Tab::Memories;
    std::uint8_t civ_address = 0x94;

    // The running job's thread, or the last one's.
    JobThread job_thread;
    // Wakes the frame loop when a worker sends; handed to every job's channel.
    Waker wake_frame_loop;
    // The shell's baked fonts (they outlive the App); null draws everything in the default font.
    const FontSet* fonts = nullptr;
    std::unique_ptr<SectionMemory> sections;

    void journal_line(LogKind kind, std::string text);
};

// A port is held and no job runs: the controls that talk to the radio are enabled.
bool radio_ready(const App& app);
LinkState link_state(const App& app);

// What the badge, the banner and the status line warn of the held link, derived from the port's
// record of the radio's last exchange (radio_silent): "Pas de réponse à {baud} bauds. …" while the
// radio is silent; else the refused probe's warning until the radio sends anything after it; else
// nothing. None while no port is held (a job holds it, or none is open).
std::optional<std::string> link_warning(const App& app);
// The warning is that of a probe the radio refused.
bool probe_refused(const App& app);
// Once a radio that left the identity probe unanswered has answered anything since, whatever asked
// it, the probe is made again (once per answer after it): a model not detected is then detected.
// Run at the start of every frame while the App holds the port.
void probe_again_once_heard(App& app);

// Sets the look, builds the factory configuration, journals the start and looks for the radio's
// port. `imgui` may be null (no look to set).
App construct_app(const CreationContext& context);

// The application object behind the shell's interface.
std::unique_ptr<GuiApplication> create_app(const CreationContext& context);
// The shell's interface over an App already built.
std::unique_ptr<GuiApplication> make_app_shell(App app);

// One frame: the worker's messages, then the top bar, the bottom bar, the central panel and the
// two information windows.
void run_frame(App& app, GuiContext& context);

// Takes the waiting messages of the running job and applies them. True while a job still runs.
bool take_worker_messages(App& app);

// The toolkit's dark look with the program's window fill, panel fill and text colour.
void apply_program_look(ImGuiStyle& style);

// ---- connection (connection.cpp) ------------------------------------------------------------

// Both are refused, with a line saying why, while a job holds the port. Both forget everything the
// radio said over the link they end (identity, latency, clock); a failed connection keeps its error
// line for the status bar.
void connect_port(App& app);
void disconnect_port(App& app);
// A port on which an exchange met an I/O error is closed and dropped as a disconnection would be,
// with an ERR line naming the port and the error; `link_lost` keeps the error for the status line.
// True when it dropped one.
bool drop_lost_port(App& app);
// "Un transfert est déjà en cours ({task_status})": why the App refuses what needs the port.
std::string transfer_running_text(const App& app);
void refresh_port_list(App& app);
void detect_radio_port(App& app);
void query_firmware_version(App& app);
void sync_radio_clock(App& app);
void pull_key_assignments(App& app);
void push_key_assignments(App& app);
// The journal line of a key-assignment transfer; `done` is "lue" or "écrite".
void journal_key_transfer(App& app, const BlockSummary& summary, std::string_view done);

// What refresh_port_list and detect_radio_port do with an enumeration's outcome.
void apply_port_list(App& app, const Result<std::vector<PortDescription>>& ports);
void apply_radio_port_detection(App& app, const Result<std::vector<PortDescription>>& ports);
// The first USB port with vendor id 10C4 or a product text containing "CP210".
std::optional<std::string> find_radio_port(const std::vector<PortDescription>& ports);

struct ClockReading {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
// Sets the radio's clock to `now`.
void sync_radio_clock_at(App& app, const ClockReading& now);
ClockReading clock_reading_now();

// The address field of the connection bar: the text typed is read whole when the user leaves the
// field (Enter, Tab, a click elsewhere), never keystroke by keystroke; one that does not parse is
// refused and the address stays.
void show_address_field(App& app);

// The address field's text read back: leading "0x" repetitions removed, trimmed, hexadecimal,
// at most FF; none when it does not parse.
std::optional<std::uint8_t> parse_civ_address(std::string_view text);

// ---- transfers (transfers.cpp) --------------------------------------------------------------

void start_full_dump(App& app);
void start_full_restore(App& app);
// What the restore button and menu entry do: nothing is written before the user confirms, in a
// modal window that Escape or "Annuler" closes.
void ask_full_restore(App& app);
void show_restore_confirmation(App& app);

struct TransferTexts {
    std::string_view refusal;       // ERR without a port
    std::string_view start_status;  // task_status at the start
    std::string_view announcement;  // between the two lines of equals signs
    TransferDirection direction;
};

// Runs a job on its own thread to its end; it hands the port back in its final message.
using TransferWorker = std::function<void(TransferJob)>;

// The start shared by the full dump and the full restore, with the worker that does the job; true
// when it started.
bool start_transfer(App& app, const TransferTexts& texts, TransferWorker worker);

// What a job runs on its own thread: the sending end of the job's channel and the port.
using JobBody = std::function<void(WorkerSender, SerialPortHandle)>;

// The start shared by every job: refused with an error line while a job runs, then without a port;
// otherwise busy, progress 0, the start status and the announcement lines, a new channel, and the
// body on the job thread. A thread that cannot start hands the port back and says so.
// True when the job started.
bool start_job(App& app, TransferDirection direction, std::string_view refusal, std::string_view start_status,
               std::span<const std::string> announcement, JobBody body);

// The closing line of a job or tab batch, once journalled: kept for the status bar when it is a
// warning or an error, else the last one kept is forgotten. A job's own marks of what the radio now
// holds are applied, told whether every exchange went through.
void note_transfer_end(App& app, const LogEntry& closing, bool every_exchange_made);

// Copies of every block a full dump or restore carries.
TransferBlocks transfer_blocks_of(const App& app);
// The App's blocks replaced by these, whole.
void set_transfer_blocks(App& app, TransferBlocks blocks);

// ---- unsaved edits (unsaved_edits.cpp, unsaved_question.cpp) ---------------------------------
// A value holds an unsaved edit when it differs from `App::saved`. What marks a value saved: an
// export and a new configuration (everything), an import (what its file held), a read from the
// radio (the fields it read, exchanged_fields.hpp) and a write to it that succeeded (the fields it
// sent, as the radio holds them). Whatever would replace a value holding an edit asks first.

SavedConfiguration saved_configuration_of(const App& app);
// The whole configuration is now in a file or came from one (export, import, new configuration).
void mark_configuration_saved(App& app);
bool has_unsaved_edits(const App& app);

extern const BlocksPart kAllBlocks;
// One record of a list, by position.
BlocksPart channel_part(std::size_t index);
BlocksPart band_edge_part(std::size_t index);
// One block of the configuration.
template <class T>
BlocksPart block_part(T TransferBlocks::*block) {
    return [block](TransferBlocks& into, const TransferBlocks& from) { into.*block = from.*block; };
}

// Whether a read of `part` from the radio would replace a value holding an edit.
bool read_replaces_edits(const App& app, const BlocksPart& part);
// After a read of `part` (the blocks were `before` it): a complete one marks every field of the
// part that it reads; one that failed in places marks the fields it changed and those that held
// no edit, so that an edit it did not replace stays one.
void mark_read(App& app, const BlocksPart& part, const TransferBlocks& before, bool complete);
// After a write of `part` of `sent` that succeeded: the fields it sent, as the radio holds them.
void mark_written(App& app, const BlocksPart& part, const TransferBlocks& sent);
// After a successful import: what the file held is saved; the blocks of the sections it lacks
// (`missing_sections`, by title) keep their state.
void mark_imported(App& app, const SavedConfiguration& before, std::span<const std::string> missing_sections);
// Whether `change`, tried on a scratch copy of the configuration, would replace a value holding an
// edit.
bool change_replaces_edits(const App& app, const std::function<void(App&)>& change);

// The rule of every action that replaces values: at once when it replaces no value holding an
// edit, otherwise after the question, which says `replaces` (what the action does to the edits).
// A read of `part` from the radio, run by `read`, which is true when it read all of it; what it
// read is marked.
void read_or_ask(App& app, std::string replaces, BlocksPart part, std::function<bool(App&)> read);
// A change of the configuration on the user's request (a factory reset, a template, a profile).
void change_or_ask(App& app, std::string replaces, std::function<void(App&)> change);
// A tab's write of `part`, run by `write`, which is true when every exchange succeeded; what it sent
// is then marked.
void write_and_mark(App& app, const BlocksPart& part, const std::function<bool(App&)>& write);

// True when the action drops nothing unsaved and may be carried out at once; otherwise the
// question opens on the next pass of the frame, and its answer carries the action out or not.
bool free_to_discard(App& app, DiscardAction action);
// The action itself, without a question.
void carry_out(App& app, GuiContext& context, DiscardAction action);
// The close that no job holds back any more: at once, or the unsaved-edits question.
void close_or_ask(App& app, GuiContext& context);
// "Des modifications ne sont enregistrées ni dans un fichier ni dans la radio. …", then what the
// action does to them.
std::string discard_question_text(DiscardAction action);
std::string discard_question_text(std::string_view replaces);
// The question in a modal window: "Exporter…" exports and, when the export succeeded, carries out
// the action (when it failed, the question opens again with the reason); "Abandonner les
// modifications" carries it out; "Annuler" (also Enter and Escape) drops it.
void show_discard_question(App& app, GuiContext& context);

// ---- quitting (quit_confirmation.cpp) -------------------------------------------------------

// A question in a modal window centred in the main one and sized to its contents; true while it
// is open (then end it with ImGui::EndPopup).
bool begin_question(const char* title);

// What every question shows, top to bottom: its text, a line apart in its own colour (a closing line,
// an error) when there is one, the question itself when there is one, then its answers on one row,
// the default one framed in the accent colour and chosen by Enter and Escape too.
struct QuestionLayout {
    std::string_view text;
    const LogEntry* line = nullptr;
    std::string_view question = {};
    std::span<const std::string_view> answers;
    std::size_t default_answer = 0;
};
// The answer chosen in this frame, by its position; none while none is.
std::optional<std::size_t> question_answer(const QuestionLayout& layout);
// The answer that Enter gives, framed and lettered in the accent colour, with the keyboard focus
// when the question opens.
bool default_answer_button(const char* label);
// Enter or Escape pressed in this frame: the questions take either as their default answer.
bool default_answer_key_pressed();

// What "❌ Quitter" does: while a job runs, asks first; otherwise closes the window at once, or
// asks first when edits are unsaved.
void ask_to_quit(App& app, GuiContext& context);
// What the window's close button does: true lets the window close (no job runs, nothing unsaved);
// otherwise the close is kept, the question opens on the next frame and the window stays until
// the job ends, or until the unsaved edits are answered for. A value still being typed is first
// handed over by its field, on the next frame.
bool window_close_requested(App& app);
// The question while a job runs, in a modal window: "Continuer le transfert" (also Enter and
// Escape) closes it, drops the close and the job goes on; "Quitter quand même" closes the window.
// A job that ends with success before either answer (before the question is drawn, or while it
// stands) closes the window, as asked; one that fails or is stopped keeps it open and shows its
// closing line ("Le transfert ne s'est pas achevé comme prévu :", the line, "Quitter maintenant ?")
// with "Rester" (also Enter and Escape) and "Quitter quand même".
void show_quit_confirmation(App& app, GuiContext& context);
// "Un transfert est en cours ({task_status}). Quitter maintenant l'interrompt : …", then what is
// left behind: a radio half written, or a read left incomplete.
std::string quit_question(const App& app);

// ---- drawing --------------------------------------------------------------------------------

void show_top_bar(App& app, GuiContext& context);
void show_menu_bar(App& app, GuiContext& context);
void show_file_menu(App& app, GuiContext& context);
void show_transceiver_menu(App& app);
void show_operations_menu(App& app);
void show_help_menu(bool& show_about, bool& show_protocol);
void show_about_body(bool& show_about);
void show_protocol_body(bool& show_protocol);
// The About and protocol windows while their flags are set; one that appears while the other is
// shown opens beside it.
void show_information_windows(App& app);
// Where a window of `size` goes beside `other` inside `area`: right, else left, else below, else
// above, `gap` apart.
ImVec2 place_beside(const ImRect& other, ImVec2 size, const ImRect& area, float gap);
// Escape closes the open menus and combo lists, unless a text is being edited.
void close_popups_on_escape();

void show_connection_bar(App& app);
// The running job's bar and status text, after the transfer buttons of the connection bar.
void show_job_progress(float progress, const std::string& task_status);
void show_port_choices(const std::vector<std::string>& available_ports, std::string& selected_port);
void show_link_badge(const App& app);
void show_bottom_bar(const App& app);
void show_status_bar(const App& app);
void show_status_summary(const std::optional<std::uint64_t>& last_latency_ms, const std::vector<LogEntry>& journal);

// Every configuration block and setting at its factory value; the link, journal and UI state
// are left as they are.
void load_factory_configuration(App& app);

// The file menu's actions.
void reset_to_factory_configuration(App& app);
void import_csv(App& app);
// True when the file was written.
bool export_csv(App& app);

}  // namespace varnolt
