/*
 * Reads and writes a configuration as a CSV file split into fourteen sections, each with a
 * bracketed title line, a column-title row and data rows. Writing runs write_lines → write_section
 * for every section in enum order through LineWriter, which gathers lines into blocks for a sink:
 * either a stream or a FileReplacement that replaces the target only after a complete write.
 * Reading runs LineReader (lines, UTF-8 check, quoted text joined over line breaks) → read_rows
 * (tracks the current section) → take_row/split_row → the apply_* functions, which update records
 * found by key. ReportTally counts applied and ignored rows per section and keeps the first
 * reason. read_csv works on a private copy and moves it back to the caller only when the read
 * succeeded with at least one applied row, so a failed read leaves the caller's records as they
 * were.
 */
#include "csv_engine/csv_engine.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <concepts>
#include <deque>
#include <fstream>
#include <functional>
#include <istream>
#include <ostream>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/file_replace.hpp"
#include "platform/path_text.hpp"
#include "util/text.hpp"

namespace varnolt {

namespace {

// The sections in file order; the last two are the reader's states outside any known section.
enum class Section : std::uint8_t {
    // Values 0 to 13 index kSections and dsp-independent arrays by cast, so their order must match
    // kSections; None and Unrecognised sit after them so a loop over the known sections never
    // reaches them.
    Metadata, Memories, BandEdges, CwMemories, RttyMemories, VoiceMemories, ScopeFixedEdges, PresetsData,
    DspFilters, AdvancedSettings, BandStackingRegisters, RttyDecoderSettings, KeyAssignments,
    SdRecorderSettings, None, Unrecognised
};
// Must equal the number of known sections: write_lines loops up to it, and ReportTally uses it and
// the next index for its two extra groups.
inline constexpr std::size_t kSectionCount = 14;

struct SectionFormat {
    std::string_view title;
    std::string_view columns;  // the column-title row, told apart from data by its first word
};

// Position in this array is the Section value: section_titled returns an index as a Section, and
// format_of indexes back by the same value.
constexpr std::array<SectionFormat, kSectionCount> kSections{{
    {"[METADATA]", "Callsign,ProfileName,Notes,LastSaved"},
    {"[MEMORIES]", "Channel,Name,FrequencyHz,Mode,Filter,DataMode,Duplex,OffsetHz,ToneMode,ToneHz,TSqlHz,Skip"},
    {"[BAND_EDGES]", "Slot,Enabled,Description,LowerHz,UpperHz"},
    {"[CW_MEMORIES]", "Slot,Name,Text"},
    {"[RTTY_MEMORIES]", "Slot,Text"},
    {"[VOICE_MEMORIES]", "Slot,Title"},
    {"[SCOPE_FIXED_EDGES]", "BandNumber,EdgeIndex,LowerHz,UpperHz"},
    {"[PRESETS_DATA]", "Slot,Name,DataModSource,UsbModLevel,FilterBwHz,AgcSpeed,ForceFlatEq"},
    {"[DSP_FILTERS]", "Mode,Shape,FIL1_Hz,FIL2_Hz,FIL3_Hz"},
    {"[ADVANCED_SETTINGS]", "Key,Value"},
    {"[BAND_STACKING_REGISTERS]",
     "BandCode,StackIndex,FrequencyHz,Mode,DataMode,Filter,ToneMode,RepeaterToneHz,TSqlHz"},
    {"[RTTY_DECODER_SETTINGS]",
     "MarkHz,ShiftHz,KeyingPolarityRev,DecodeUsos,AutoCrLf,TwinPeakFilter,TimeStampMode,SdLogging,LogFormat"},
    {"[KEY_ASSIGNMENTS]",
     "MicUpKey,MicDownKey,MicSpeed,VoxBehavior,AutoTuneEnabled,MultiDialRole,TunerLongPushBypass"},
    {"[SD_RECORDER_SETTINGS]",
     "RecMode,RxCondition,FileSplit,PttAutoRec,PrevRecBuffer,PlayerAutoMonitor,ExtraPathRec"},
}};

// Valid only for the fourteen known sections; None and Unrecognised lie past the end of kSections,
// so callers check the group or section first.
const SectionFormat& format_of(Section section) { return kSections[static_cast<std::size_t>(section)]; }

// A data row needs at least as many fields as its section has columns.
std::size_t column_count(const SectionFormat& format) {
    // Counts commas plus one, e.g. "Slot,Name,Text" has two commas and so three columns; no column
    // title holds a comma.
    return static_cast<std::size_t>(std::count(format.columns.begin(), format.columns.end(), ',')) + 1;
}

std::string_view title_word(const SectionFormat& format) {
    // The text before the first comma, e.g. "Slot"; with no comma, find gives npos and substr
    // keeps the whole string.
    return format.columns.substr(0, format.columns.find(','));
}

// Index here is the DspMode value and also the index into dsp_filter_sets, so writing and reading
// pair each word with the same filter set.
constexpr std::array<std::string_view, kDspModeCount> kDspModeWords{"SSB", "CW", "RTTY", "AM", "FM"};

// Only these three modes keep a filter shape in the file.
bool dsp_mode_has_shape(std::size_t mode) { return mode <= static_cast<std::size_t>(DspMode::RTTY); }

using AdvancedField =
    std::variant<std::int8_t AdvancedSettings::*, std::uint8_t AdvancedSettings::*, std::uint16_t AdvancedSettings::*,
                 std::uint32_t AdvancedSettings::*, std::int32_t AdvancedSettings::*, bool AdvancedSettings::*>;

// A key name paired with a member pointer; the variant's alternative fixes the type used both to
// print the value and to parse it back.
struct AdvancedKey {
    std::string_view key;
    AdvancedField field;
};

using A = AdvancedSettings;
// Also the order in which ADVANCED_SETTINGS rows are written; reading looks a key up here by
// exact, case-sensitive name.
const std::array<AdvancedKey, 62> kAdvancedKeys{{
    {"SSB_TX_Bass", &A::SSB_TX_Bass},
    {"SSB_TX_Treble", &A::SSB_TX_Treble},
    {"SSB_RX_Bass", &A::SSB_RX_Bass},
    {"SSB_RX_Treble", &A::SSB_RX_Treble},
    {"AM_TX_Bass", &A::AM_TX_Bass},
    {"AM_TX_Treble", &A::AM_TX_Treble},
    {"AM_RX_Bass", &A::AM_RX_Bass},
    {"AM_RX_Treble", &A::AM_RX_Treble},
    {"FM_TX_Bass", &A::FM_TX_Bass},
    {"FM_TX_Treble", &A::FM_TX_Treble},
    {"FM_RX_Bass", &A::FM_RX_Bass},
    {"FM_RX_Treble", &A::FM_RX_Treble},
    {"RTTY_RX_Bass", &A::RTTY_RX_Bass},
    {"RTTY_RX_Treble", &A::RTTY_RX_Treble},
    {"CW_Pitch_Hz", &A::CW_Pitch_Hz},
    {"Beep_Level", &A::Beep_Level},
    {"TBW_Selected", &A::TBW_Selected},
    {"USB_AF_Out_Level", &A::USB_AF_Out_Level},
    {"USB_MOD_Level", &A::USB_MOD_Level},
    {"ACC_AF_Out_Level", &A::ACC_AF_Out_Level},
    {"ACC_MOD_Level", &A::ACC_MOD_Level},
    {"USB_Send", &A::USB_Send},
    {"USB_Keying_CW", &A::USB_Keying_CW},
    {"USB_Keying_RTTY", &A::USB_Keying_RTTY},
    {"CIV_Transceive", &A::CIV_Transceive},
    {"CIV_Baud_Rate", &A::CIV_Baud_Rate},
    {"CIV_USB_Port_Unlink", &A::CIV_USB_Port_Unlink},
    {"CIV_USB_Echo_Back", &A::CIV_USB_Echo_Back},
    {"RF_Power", &A::RF_Power},
    {"Mic_Gain", &A::Mic_Gain},
    {"Compressor_On", &A::Compressor_On},
    {"Compressor_Level", &A::Compressor_Level},
    {"Drive_Gain", &A::Drive_Gain},
    {"Monitor_On", &A::Monitor_On},
    {"Monitor_Level", &A::Monitor_Level},
    {"VOX_On", &A::VOX_On},
    {"VOX_Gain", &A::VOX_Gain},
    {"VOX_Delay_ms", &A::VOX_Delay_ms},
    {"Anti_VOX", &A::Anti_VOX},
    {"CW_Break_In", &A::CW_Break_In},
    {"CW_Break_In_Delay_ms", &A::CW_Break_In_Delay_ms},
    {"NR_On", &A::NR_On},
    {"NR_Level", &A::NR_Level},
    {"NB_On", &A::NB_On},
    {"NB_Level", &A::NB_Level},
    {"NB_Depth", &A::NB_Depth},
    {"NB_Width", &A::NB_Width},
    {"Preamp", &A::Preamp},
    {"Attenuator_dB", &A::Attenuator_dB},
    {"FM_Repeater_Offset_28M_Hz", &A::FM_Repeater_Offset_28M_Hz},
    {"FM_Repeater_Offset_50M_Hz", &A::FM_Repeater_Offset_50M_Hz},
    {"Auto_Repeater", &A::Auto_Repeater},
    {"Split_Mode", &A::Split_Mode},
    {"Quick_Split", &A::Quick_Split},
    {"Split_Offset_Hz", &A::Split_Offset_Hz},
    {"Split_Lock", &A::Split_Lock},
    {"Tuner_Auto_Start", &A::Tuner_Auto_Start},
    {"PTT_Tune", &A::PTT_Tune},
    {"Dial_Auto_TS", &A::Dial_Auto_TS},
    {"LCD_Backlight", &A::LCD_Backlight},
    {"Meter_Peak_Hold", &A::Meter_Peak_Hold},
    {"Screen_Saver_min", &A::Screen_Saver_min},
}};

// Gives an enum's value as an unsigned number so the format calls print a plain decimal code.
template <class E>
unsigned code(E value) {
    return static_cast<unsigned>(value);
}

// The non-template overload wins for bool, so switches print as 1 or 0.
unsigned code(bool value) { return value ? 1U : 0U; }

// The system's description of the failure that left `errno` set.
std::string errno_description(int error) {
    // An errno of 0 means the failed operation set no code; EIO's message is used then instead of
    // the message for no error.
    return std::generic_category().message(error != 0 ? error : EIO);
}

// ---------------------------------------------------------------------------------------------
// Writing

// Formats the file line by line and hands it on in blocks to a sink; the first failure of the
// sink ends the writing.
class LineWriter {
public:
    using Sink = std::function<Status(std::string_view)>;
    // The sink receives whole blocks of text; its Status decides whether writing goes on.
    explicit LineWriter(Sink sink) : sink_(std::move(sink)) {}

    template <class... Args>
    void line(fmt::format_string<Args...> format, Args&&... args) {
        // After the first sink failure every further line is dropped without formatting.
        if (!error_.empty()) return;
        fmt::format_to(std::back_inserter(buffer_), format, std::forward<Args>(args)...);
        buffer_.push_back('\n');
        // Blocks are sent once they reach kBlockSize, so a block can exceed it by up to one line.
        if (buffer_.size() >= kBlockSize) flush();
    }

    // Sends what is left, then reports the first sink error with a CSV write prefix; an empty
    // Status means every block was accepted.
    Status finish() {
        flush();
        if (!error_.empty()) return fail(fmt::format("Erreur d'écriture CSV : {}", error_));
        return {};
    }

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;

    // The buffer is cleared even when the sink is not called, so a failed writer holds no growing
    // text.
    void flush() {
        if (error_.empty() && !buffer_.empty()) {
            if (Status sent = sink_(buffer_); !sent) error_ = sent.error();
        }
        buffer_.clear();
    }

    Sink sink_;
    std::string buffer_;
    // Empty until the sink first fails; it then keeps that failure's text.
    std::string error_;
};

// Writes the title, the column-title row, then data fields in the column order that the matching
// apply_* function reads by position.
void write_section(LineWriter& w, Section section, const CsvConfigView& c) {
    const SectionFormat& format = format_of(section);
    w.line("{}", format.title);
    w.line("{}", format.columns);
    switch (section) {
        case Section::Metadata:
            // Text fields are quoted with inner quotes doubled, which scan_quoted_text undoes on
            // reading.
            w.line("\"{}\",\"{}\",\"{}\",\"{}\"", escape_csv_text(c.metadata.Callsign),
                   escape_csv_text(c.metadata.ProfileName), escape_csv_text(c.metadata.Notes),
                   escape_csv_text(c.metadata.LastSaved));
            break;
        case Section::Memories:
            for (const MemoryChannel& m : c.memories) {
                // Enums go out as numeric codes and switches as 1 or 0, matching Row::code and
                // Row::switch_on on reading.
                w.line("{},\"{}\",{},{},{},{},{},{},{},{},{},{}", m.Channel, escape_csv_text(m.Name), m.FrequencyHz,
                       code(m.Mode), m.Filter, code(m.DataMode), code(m.Duplex), m.OffsetHz, code(m.ToneMode),
                       m.ToneHz, m.TSqlHz, code(m.Skip));
            }
            break;
        case Section::BandEdges:
            for (const BandEdge& e : c.band_edges) {
                w.line("{},{},\"{}\",{},{}", e.Slot, code(e.Enabled), escape_csv_text(e.Description), e.LowerHz,
                       e.UpperHz);
            }
            break;
        case Section::CwMemories:
            for (const CwMemory& m : c.cw_memories) {
                w.line("{},\"{}\",\"{}\"", m.Slot, escape_csv_text(m.Name), escape_csv_text(m.Text));
            }
            break;
        case Section::RttyMemories:
            for (const RttyMemory& m : c.rtty_memories) w.line("{},\"{}\"", m.Slot, escape_csv_text(m.Text));
            break;
        case Section::VoiceMemories:
            for (const VoiceMemory& m : c.voice_memories) w.line("{},\"{}\"", m.Slot, escape_csv_text(m.Title));
            break;
        case Section::ScopeFixedEdges:
            for (const ScopeBand& band : c.scope_bands) {
                for (std::size_t i = 0; i < band.edges.size(); ++i) {
                    // EdgeIndex is written from 1, e.g. the first pair as 1; apply_scope_edge maps
                    // 1-3 back to positions 0-2.
                    w.line("{},{},{},{}", band.BandNumber, i + 1, band.edges[i].LowerHz, band.edges[i].UpperHz);
                }
            }
            break;
        case Section::PresetsData:
            for (const DataPreset& p : c.data_presets) {
                w.line("{},\"{}\",{},{},{},{},{}", p.Slot, escape_csv_text(p.Name), code(p.DataModSource),
                       p.UsbModLevel, p.FilterBwHz, code(p.AgcSpeed), code(p.ForceFlatEq));
            }
            break;
        case Section::DspFilters:
            // One row per DSP mode, always all kDspModeCount of them, in DspMode order.
            for (std::size_t mode = 0; mode < kDspModeCount; ++mode) {
                const DspFilterSet& set = c.dsp_filter_sets[mode];
                // AM and FM get 0 in the Shape column; apply_dsp_filter does not read that column
                // for them.
                w.line("{},{},{},{},{}", kDspModeWords[mode], dsp_mode_has_shape(mode) ? code(set.Shape) : 0U,
                       set.FIL1_Hz, set.FIL2_Hz, set.FIL3_Hz);
            }
            break;
        case Section::AdvancedSettings:
            for (const AdvancedKey& key : kAdvancedKeys) {
                // Each advanced key gives one "Key,Value" row; the visitor receives the member
                // pointer of the key's own type.
                std::visit(
                    [&](auto member) {
                        const auto value = c.advanced.*member;
                        if constexpr (std::is_same_v<decltype(value), const bool>) {
                            w.line("{},{}", key.key, code(value));
                        } else {
                            // Widening to a signed 64-bit value prints every integer member,
                            // signed or unsigned, as a plain decimal.
                            w.line("{},{}", key.key, static_cast<std::int64_t>(value));
                        }
                    },
                    key.field);
            }
            break;
        case Section::BandStackingRegisters:
            for (const BandStack& band : c.band_stacks) {
                for (const StackRegister& r : band.registers) {
                    // The reader takes this StackIndex column as the register's position 1-3, so a
                    // round trip puts a register back in place only when its StackIndex matches
                    // its position.
                    w.line("{},{},{},{},{},{},{},{},{}", band.BandCode, r.StackIndex, r.FrequencyHz, code(r.Mode),
                           code(r.DataMode), r.Filter, code(r.ToneMode), r.RepeaterToneHz, r.TSqlHz);
                }
            }
            break;
        case Section::RttyDecoderSettings: {
            const RttyDecoderSettings& d = c.rtty_decoder;
            // The single-row sections write exactly one data row each.
            w.line("{},{},{},{},{},{},{},{},{}", d.MarkHz, d.ShiftHz, code(d.KeyingPolarityRev), code(d.DecodeUsos),
                   code(d.AutoCrLf), code(d.TwinPeakFilter), code(d.TimeStampMode), code(d.SdLogging),
                   code(d.LogFormat));
            break;
        }
        case Section::KeyAssignments: {
            const KeyAssignments& k = c.key_assignments;
            w.line("{},{},{},{},{},{},{}", code(k.MicUpKey), code(k.MicDownKey), code(k.MicSpeed),
                   code(k.VoxBehavior), code(k.AutoTuneEnabled), code(k.MultiDialRole), code(k.TunerLongPushBypass));
            break;
        }
        case Section::SdRecorderSettings: {
            const SdRecorderSettings& s = c.sd_recorder;
            w.line("{},{},{},{},{},{},{}", code(s.RecMode), code(s.RxCondition), code(s.FileSplit),
                   code(s.PttAutoRec), code(s.PrevRecBuffer), code(s.PlayerAutoMonitor), code(s.ExtraPathRec));
            break;
        }
        // write_lines passes only known sections, so these write nothing further.
        case Section::None:
        case Section::Unrecognised:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Splitting rows

// Scans the inside of a quoted text from `pos` (just after its opening quote); appends the
// text with doubled quotes made single to `out` when given. Returns the closing quote's
// position, or npos when the row ends inside the text.
std::size_t scan_quoted_text(std::string_view row, std::size_t pos, std::string* out) {
    // Each pass copies text up to the next quote; a doubled quote adds one quote and the scan goes
    // on. E.g. row "\"a\"\"b\",x" from 1: quote at 2 is doubled, "a" and a quote are added, then
    // the quote at 5 is followed by a comma, so 5 is returned with "a\"b" appended.
    while (pos < row.size()) {
        const std::size_t quote = row.find('"', pos);
        const std::size_t end = quote == std::string_view::npos ? row.size() : quote;
        if (out != nullptr) out->append(row.substr(pos, end - pos));
        // No quote left: the text runs to the row's end without closing.
        if (quote == std::string_view::npos) break;
        // A quote followed by another quote is an escaped quote, not the closing one.
        if (quote + 1 < row.size() && row[quote + 1] == '"') {
            if (out != nullptr) out->push_back('"');
            pos = quote + 2;
            continue;
        }
        return quote;
    }
    return std::string_view::npos;
}

// The position after the comma that ends a field, or kCsvRowEnd when none follows.
std::size_t after_comma(std::string_view row, std::size_t pos) {
    // E.g. "a,b" from 0 gives 2; from 2 no comma follows, so kCsvRowEnd.
    const std::size_t comma = pos < row.size() ? row.find(',', pos) : std::string_view::npos;
    return comma == std::string_view::npos ? kCsvRowEnd : comma + 1;
}

// Where a quoted field ends after its closing quote, and whether only white space stands
// between that quote and the comma (the writer never puts anything there).
struct QuotedFieldEnd {
    std::size_t next = kCsvRowEnd;
    bool clean = true;
};

QuotedFieldEnd after_closing_quote(std::string_view row, std::size_t close) {
    const std::size_t rest = skip_white_space(row, close + 1);
    // Clean when the first non-white character after the closing quote is a comma or the row ends;
    // "\"ab\" x," is not clean because x stands there.
    return {after_comma(row, rest), rest >= row.size() || row[rest] == ','};
}

// Where the scan of a row that may continue over line ends stands.
struct QuoteScan {
    std::size_t pos = 0;
    bool inside_text = false;
    // Kept across calls so a row that grows line by line is scanned only once.
    bool clean = true;  // every closed text so far was followed by its comma or the row's end
};

// Advances the scan over `row`; true when the row ends outside any quoted text.
bool row_is_complete(std::string_view row, QuoteScan& scan) {
    // Each pass handles one field; state in `scan` lets join_quoted_text call again on the
    // extended row and resume where it stopped.
    while (true) {
        if (scan.inside_text) {
            const std::size_t close = scan_quoted_text(row, scan.pos, nullptr);
            if (close == std::string_view::npos) {
                // Resuming at the old end means the next call starts inside the text at the line
                // break that join_quoted_text appends.
                scan.pos = row.size();
                return false;
            }
            scan.inside_text = false;
            const QuotedFieldEnd end = after_closing_quote(row, close);
            scan.clean = scan.clean && end.clean;
            scan.pos = end.next;
        } else {
            // An unquoted field is skipped to its comma; a quote inside it counts as plain text.
            const std::size_t start = skip_white_space(row, scan.pos);
            if (start < row.size() && row[start] == '"') {
                scan.inside_text = true;
                scan.pos = start + 1;
                continue;
            }
            scan.pos = after_comma(row, start);
        }
        // The row ended outside any text: it is complete.
        if (scan.pos == kCsvRowEnd) return true;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading lines

constexpr std::string_view kInvalidUtf8 = "stream did not contain valid UTF-8";

bool is_title_line(std::string_view line) {
    // Called on trimmed text; the length check keeps a lone "[" from counting as a title.
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool is_data_row(std::string_view trimmed) {
    // Only such rows are scanned for open quotes, so a quote in a comment or title never pulls in
    // later lines.
    return !trimmed.empty() && trimmed.front() != '#' && !is_title_line(trimmed);
}

struct PhysicalLine {
    std::string text;  // without its LF
    std::size_t number = 0;
    bool terminated = true;  // an LF ended it
};

// One row as the reader takes it: a line, or several when a quoted text runs over line ends.
struct SourceRow {
    std::string text;
    std::size_t line = 0;         // its first line's number, from 1
    bool terminated = true;       // its last line ends with an LF: the file was not cut inside it
    bool unclosed_quote = false;  // a text opened on it closes nowhere after it
};

// What the lines tell about a file that gives no row: the likely cause.
struct LineClues {
    bool lone_cr = false;     // a CR inside a line: lines that end with CR alone
    bool semicolons = false;  // a line with more semicolons than commas
};

// Hands out rows in file order, taking lines first from replay_ (lines read ahead and given back)
// and then from the stream; the first read error or invalid UTF-8 line ends every later read.
class LineReader {
public:
    explicit LineReader(std::istream& in) : in_(in) {}

    // The next row; a data row whose quoted text holds line breaks is joined over them.
    // False at the end of the input or on an error (then `error()` is not empty). A line that
    // cannot be read ends the rows only once every line before it has been handed out.
    bool next(SourceRow& row) {
        // A row is only returned when at least one line could be read.
        if (!physical_line(line_)) return false;
        // The buffers go round between the row and the line: no allocation per line.
        row.text.swap(line_.text);
        row.line = line_.number;
        row.terminated = line_.terminated;
        row.unclosed_quote = false;
        // Joining happens on the raw line; trimming is for the test only.
        if (is_data_row(trim_white_space(row.text))) {
            QuoteScan scan;
            if (!row_is_complete(row.text, scan)) join_quoted_text(row, scan);
        }
        // Drops the CR of a CRLF end; in a joined row only the last line's CR goes, the inner ones
        // stay inside the quoted text.
        if (!row.text.empty() && row.text.back() == '\r') row.text.pop_back();
        return true;
    }

    const std::string& error() const { return error_; }
    const LineClues& clues() const { return clues_; }

private:
    // Appends the lines that follow until the open quoted text closes. A text that closes
    // nowhere, or only at a quote that cannot end a text (another row's own opening quote, with
    // that row's text after it), was never closed: the row ends with its own line, and the lines
    // after it are read again as they stand, so that no later row is lost.
    void join_quoted_text(SourceRow& row, QuoteScan& scan) {
        // Set first and cleared only when the join is accepted.
        row.unclosed_quote = true;
        // Once a text has stayed open to the end, every later line has been scanned inside a
        // text without closing it: no later open text can close either. Looking ahead again
        // would read the rest of the file once per such row.
        if (texts_never_close_) return;
        // Whether the row was already unclean before any later line was added.
        const bool clean_before = scan.clean;
        const std::size_t first_length = row.text.size();
        std::vector<PhysicalLine> held;
        PhysicalLine next;
        bool closed = false;
        // Stops at the first line that closes the text, or at the end of the input.
        while (!closed && physical_line(next)) {
            row.text.push_back('\n');
            row.text += next.text;
            held.push_back(std::move(next));
            closed = row_is_complete(row.text, scan);
        }
        // Accepted when the text closed and either every closing quote so far was clean or the row
        // was already unclean without the look-ahead. E.g. "1,\"ab" then "cd\",x" joins to one
        // row; but "1,\"ab" then "2,\"ef" closes at the quote before ef, which is followed by ef,
        // so the join is refused and "2,\"ef" is read again as its own row.
        if (closed && (scan.clean || !clean_before)) {
            row.unclosed_quote = false;
            // A joined row is terminated as its last line was.
            row.terminated = held.back().terminated;
            return;
        }
        // The look-ahead reached the end of the input without a closing quote.
        if (!closed) texts_never_close_ = true;
        // The row keeps only its own first line.
        row.text.resize(first_length);
        // Put at the front so these lines come back in their original order, ahead of any
        // still-waiting lines they were partly taken from.
        replay_.insert(replay_.begin(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
    }

    // One line up to its LF (removed), checked for UTF-8.
    bool physical_line(PhysicalLine& line) {
        // Replayed lines keep their number and terminated flag and were already checked for UTF-8
        // and clues, so they are not checked again.
        if (!replay_.empty()) {
            line = std::move(replay_.front());
            replay_.pop_front();
            return true;
        }
        // An earlier failure stops every later read.
        if (!error_.empty()) return false;
        // Cleared so a bad read reports its own code rather than a stale one.
        errno = 0;
        std::getline(in_, line.text);
        // A stream-level failure becomes the reader's error with the system's description.
        if (in_.bad()) {
            error_ = errno_description(errno);
            return false;
        }
        // Failure without bad: the input ended with no character left to read.
        if (in_.fail()) return false;
        line.number = ++lines_read_;
        // A last line without an LF leaves eof set; a file ending with an LF yields its last line
        // with eof clear, and the next read fails instead.
        line.terminated = !in_.eof();
        // Invalid UTF-8 stops reading; read_rows then fails the whole read, even when earlier rows
        // were applied.
        if (!is_valid_utf8(line.text)) {
            error_ = kInvalidUtf8;
            return false;
        }
        note_clues(line.text);
        return true;
    }

    // Both clues stay set once found; they only feed no_row_hint.
    void note_clues(std::string_view line) {
        if (!clues_.lone_cr) {
            const std::size_t cr = line.find('\r');
            // A CR that is not the line's last character, e.g. a file using CR alone as line end,
            // which reads as one long line full of CRs.
            clues_.lone_cr = cr != std::string_view::npos && cr + 1 < line.size();
        }
        if (!clues_.semicolons && !line.empty() && line.front() != '#') {
            // Comment lines are left out so a header with semicolons does not count.
            clues_.semicolons = std::count(line.begin(), line.end(), ';') > std::count(line.begin(), line.end(), ',');
        }
    }

    std::istream& in_;
    // Reused for every fresh line so the buffers swap with the row's text rather than being
    // allocated again.
    PhysicalLine line_;
    // A deque, since held lines are inserted at the front and taken from there.
    std::deque<PhysicalLine> replay_;  // lines read ahead for a quote that never closed
    // Set for good once a look-ahead hit the end of the input.
    bool texts_never_close_ = false;
    // Counts only lines from the stream, so numbers start at 1 and replayed lines keep theirs.
    std::size_t lines_read_ = 0;
    LineClues clues_;
    std::string error_;
};

// ---------------------------------------------------------------------------------------------
// Applying rows

// Why a row was not applied. `ColumnTitles` marks a section's column-title row, which is
// neither applied nor ignored.
enum class Skip : std::uint8_t {
    None, ColumnTitles, BeforeFirstTitle, UnknownSection, Unterminated, UnclosedQuote, BadQuoting, TooFewFields,
    BadKey, BadNumber
};

// The outcome of one row; column is used only by BadQuoting, BadKey and BadNumber.
struct RowOutcome {
    Skip skip = Skip::None;
    std::size_t column = 0;  // from 0: the badly quoted field, the key or the number
};

// The fields of one data row. A number that does not read marks the row bad: nothing of it is
// applied.
class Row {
public:
    // Views the caller's field strings; they must outlive the Row, as take_row's vector does.
    explicit Row(std::span<const std::string> fields) : fields_(fields) {}

    const std::string& text(std::size_t i) const { return fields_[i]; }

    template <class T>
    std::optional<T> key(std::size_t i) const {
        // Unlike number, a key that does not read does not mark the row bad; the caller reports
        // BadKey instead.
        return parse_decimal<T>(fields_[i]);
    }

    template <class T>
    T number(std::size_t i) {
        // On failure only the first bad column is kept and zero is returned, so the fill goes on
        // and update discards the whole copy afterwards.
        const std::optional<T> value = parse_decimal<T>(fields_[i]);
        if (!value) {
            if (!bad_column_) bad_column_ = i;
            return T{};
        }
        return *value;
    }

    // Any nonzero number is on, e.g. "2"; an unreadable field gives off and marks the row bad.
    bool switch_on(std::size_t i) { return number<std::uint64_t>(i) != 0; }

    // A code taken as read when it lies in [low, high], else `otherwise`.
    template <class E>
    E code(std::size_t i, unsigned low, unsigned high, E otherwise) {
        // Read as a uint8_t; a readable value outside [low, high] gives the fallback without
        // marking the row bad, e.g. Mode "9" with range 0-7 becomes USB.
        const std::uint8_t value = number<std::uint8_t>(i);
        if (value < low || value > high) return otherwise;
        return static_cast<E>(value);
    }

    std::optional<std::size_t> bad_column() const { return bad_column_; }

private:
    std::span<const std::string> fields_;
    std::optional<std::size_t> bad_column_;
};

// Linear search; with duplicate keys the first record matches. A key that did not read gives null,
// which update turns into BadKey.
template <class Record, class Key>
Record* find_record(std::span<Record> records, Key Record::*key, std::optional<Key> wanted) {
    if (!wanted) return nullptr;
    const auto it = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.*key == *wanted; });
    return it == records.end() ? nullptr : &*it;
}

// Positions 1-3 of a band's pairs or registers.
template <std::unsigned_integral T>
std::optional<std::size_t> position_1_to_3(std::optional<T> index) {
    // E.g. "2" gives position 1; 0, 4 or an unreadable index give nothing, and the caller reports
    // BadKey for column 1.
    if (!index || *index < 1 || *index > 3) return std::nullopt;
    return static_cast<std::size_t>(*index - 1);
}

// Fills a copy of the record from the row and keeps it only when every number read.
template <class Record, class Fill>
RowOutcome update(Record* record, std::size_t key_column, Row& row, Fill fill) {
    // A null record means the key matched nothing: the row is ignored with the key's column.
    if (record == nullptr) return {Skip::BadKey, key_column};
    Record updated = *record;
    fill(updated);
    // Any unreadable number leaves the stored record as it was: a row applies fully or not at all.
    if (const auto column = row.bad_column()) return {Skip::BadNumber, *column};
    *record = std::move(updated);
    return {};
}

RowOutcome apply_memory(Row& row, std::span<MemoryChannel> memories) {
    // Channel in column 0 selects the record; every other column is read by position in the
    // MEMORIES column order.
    return update(find_record(memories, &MemoryChannel::Channel, row.key<std::uint16_t>(0)), 0, row,
                  [&](MemoryChannel& m) {
                      m.Name = row.text(1);
                      m.FrequencyHz = row.number<std::uint64_t>(2);
                      m.Mode = row.code(3, 0, 7, OperatingMode::USB);
                      // Filter codes outside 1-3 fall back to 1.
                      m.Filter = row.code<std::uint8_t>(4, 1, 3, 1);
                      m.DataMode = row.switch_on(5);
                      m.Duplex = static_cast<DuplexMode>(row.number<std::uint8_t>(6));
                      m.OffsetHz = row.number<std::uint64_t>(7);
                      m.ToneMode = row.code(8, 0, 2, ToneMode::Off);
                      m.ToneHz = row.number<std::uint16_t>(9);
                      m.TSqlHz = row.number<std::uint16_t>(10);
                      m.Skip = row.switch_on(11);
                      // Derived, not read: a channel whose frequency is 0 is marked blank.
                      m.Blank = m.FrequencyHz == 0;
                  });
}

RowOutcome apply_band_edge(Row& row, std::span<BandEdge> edges) {
    return update(find_record(edges, &BandEdge::Slot, row.key<std::uint8_t>(0)), 0, row, [&](BandEdge& e) {
        e.Enabled = row.switch_on(1);
        e.Description = row.text(2);
        e.LowerHz = row.number<std::uint64_t>(3);
        e.UpperHz = row.number<std::uint64_t>(4);
    });
}

RowOutcome apply_scope_edge(Row& row, std::span<ScopeBand> bands) {
    // Two keys: band number in column 0 and edge index 1-3 in column 1.
    ScopeBand* band = find_record(bands, &ScopeBand::BandNumber, row.key<std::uint8_t>(0));
    if (band == nullptr) return {Skip::BadKey, 0};
    const auto position = position_1_to_3(row.key<std::uint64_t>(1));
    if (!position) return {Skip::BadKey, 1};
    // The record is never null here, so BadKey with column 1 cannot come from update.
    return update(&band->edges[*position], 1, row, [&](EdgePair& pair) {
        pair.LowerHz = row.number<std::uint64_t>(2);
        pair.UpperHz = row.number<std::uint64_t>(3);
    });
}

RowOutcome apply_preset(Row& row, std::span<DataPreset> presets) {
    return update(find_record(presets, &DataPreset::Slot, row.key<std::uint8_t>(0)), 0, row, [&](DataPreset& p) {
        p.Name = row.text(1);
        p.DataModSource = row.code(2, 0, 4, DataModSource::Usb);
        p.UsbModLevel = row.number<std::uint8_t>(3);
        p.FilterBwHz = row.number<std::uint32_t>(4);
        p.AgcSpeed = static_cast<AgcSpeed>(row.number<std::uint8_t>(5));
        p.ForceFlatEq = row.switch_on(6);
    });
}

RowOutcome apply_dsp_filter(Row& row, DspFilterSets& sets) {
    // Exact, case-sensitive match, so "ssb" is an unknown key.
    const auto word = std::find(kDspModeWords.begin(), kDspModeWords.end(), row.text(0));
    if (word == kDspModeWords.end()) return {Skip::BadKey, 0};
    const auto mode = static_cast<std::size_t>(word - kDspModeWords.begin());
    return update(&sets[mode], 0, row, [&](DspFilterSet& set) {
        // AM and FM keep their shape out of the file: their column is not read.
        if (dsp_mode_has_shape(mode)) set.Shape = row.code(1, 1, 1, FilterShape::Sharp);
        set.FIL1_Hz = row.number<std::uint32_t>(2);
        set.FIL2_Hz = row.number<std::uint32_t>(3);
        set.FIL3_Hz = row.number<std::uint32_t>(4);
    });
}

RowOutcome apply_advanced(Row& row, AdvancedSettings& advanced) {
    // Linear search over kAdvancedKeys by exact name in column 0.
    const auto key = std::find_if(kAdvancedKeys.begin(), kAdvancedKeys.end(),
                                  [&](const AdvancedKey& k) { return k.key == row.text(0); });
    if (key == kAdvancedKeys.end()) return {Skip::BadKey, 0};
    // The whole AdvancedSettings is copied for one row, but only the matched member changes.
    return update(&advanced, 0, row, [&](AdvancedSettings& settings) {
        std::visit(
            [&](auto member) {
                auto& field = settings.*member;
                using T = std::remove_reference_t<decltype(field)>;
                // The member's own type sets how the value parses, e.g. an int8_t field accepts a
                // value only when it fits that type's parse.
                if constexpr (std::is_same_v<T, bool>) {
                    field = row.switch_on(1);
                } else {
                    field = row.number<T>(1);
                }
            },
            key->field);
    });
}

RowOutcome apply_band_stack(Row& row, std::span<BandStack> stacks) {
    // Band code in column 0, register position 1-3 in column 1.
    BandStack* band = find_record(stacks, &BandStack::BandCode, row.key<std::uint8_t>(0));
    if (band == nullptr) return {Skip::BadKey, 0};
    const auto position = position_1_to_3(row.key<std::uint8_t>(1));
    if (!position) return {Skip::BadKey, 1};
    // The register keeps its own stack index: the file's selects it by position.
    return update(&band->registers[*position], 1, row, [&](StackRegister& r) {
        r.FrequencyHz = row.number<std::uint64_t>(2);
        r.Mode = row.code(3, 0, 7, OperatingMode::USB);
        r.DataMode = row.switch_on(4);
        r.Filter = row.code<std::uint8_t>(5, 1, 3, 1);
        r.ToneMode = row.code(6, 0, 2, ToneMode::Off);
        r.RepeaterToneHz = row.number<std::uint16_t>(7);
        r.TSqlHz = row.number<std::uint16_t>(8);
    });
}

RowOutcome apply_rtty_decoder(Row& row, RttyDecoderSettings& settings) {
    // A keyless single-row section: each data row overwrites the whole record, so with several
    // rows the last readable one wins.
    return update(&settings, 0, row, [&](RttyDecoderSettings& d) {
        d.MarkHz = row.number<std::uint16_t>(0);
        d.ShiftHz = row.number<std::uint16_t>(1);
        d.KeyingPolarityRev = row.switch_on(2);
        d.DecodeUsos = row.switch_on(3);
        d.AutoCrLf = row.switch_on(4);
        d.TwinPeakFilter = row.switch_on(5);
        const std::uint8_t stamp = row.number<std::uint8_t>(6);
        // Only 1 and 2 are kept; any other readable value, 0 included, means Off.
        d.TimeStampMode = stamp == 1 || stamp == 2 ? static_cast<TimeStampMode>(stamp) : TimeStampMode::Off;
        d.SdLogging = row.switch_on(7);
        d.LogFormat = row.code(8, 0, 1, LogFormat::Text);
    });
}

RowOutcome apply_key_assignments(Row& row, KeyAssignments& assignments) {
    return update(&assignments, 0, row, [&](KeyAssignments& k) {
        k.MicUpKey = row.code(0, 0, 13, KeyFunction::VfoUpDown);
        k.MicDownKey = row.code(1, 0, 13, KeyFunction::VfoUpDown);
        k.MicSpeed = static_cast<MicSpeed>(row.number<std::uint8_t>(2));
        k.VoxBehavior = row.code(3, 0, 1, VoxBehavior::Toggle);
        k.AutoTuneEnabled = row.switch_on(4);
        k.MultiDialRole = row.code(5, 0, 6, MultiDialRole::Standard);
        k.TunerLongPushBypass = row.switch_on(6);
    });
}

RowOutcome apply_sd_recorder(Row& row, SdRecorderSettings& settings) {
    return update(&settings, 0, row, [&](SdRecorderSettings& s) {
        s.RecMode = row.code(0, 0, 2, RecMode::TxRx);
        // A range of 0-0 accepts only code 0; anything else readable becomes SquelchOpen.
        s.RxCondition = row.code(1, 0, 0, RxCondition::SquelchOpen);
        s.FileSplit = row.switch_on(2);
        s.PttAutoRec = row.switch_on(3);
        s.PrevRecBuffer = row.switch_on(4);
        s.PlayerAutoMonitor = row.switch_on(5);
        s.ExtraPathRec = row.switch_on(6);
    });
}

RowOutcome apply_row(Section section, Row& row, const CsvConfigTargets& c) {
    switch (section) {
        case Section::Metadata:
            // Metadata fields are text only, so this row can never fail with BadNumber.
            return update(&c.metadata, 0, row, [&](ConfigMetadata& m) {
                m.Callsign = row.text(0);
                m.ProfileName = row.text(1);
                m.Notes = row.text(2);
                m.LastSaved = row.text(3);
            });
        case Section::Memories: return apply_memory(row, c.memories);
        case Section::BandEdges: return apply_band_edge(row, c.band_edges);
        case Section::CwMemories:
            return update(find_record(c.cw_memories, &CwMemory::Slot, row.key<std::uint8_t>(0)), 0, row,
                          [&](CwMemory& m) {
                              m.Name = row.text(1);
                              m.Text = row.text(2);
                          });
        case Section::RttyMemories:
            return update(find_record(c.rtty_memories, &RttyMemory::Slot, row.key<std::uint8_t>(0)), 0, row,
                          [&](RttyMemory& m) { m.Text = row.text(1); });
        case Section::VoiceMemories:
            return update(find_record(c.voice_memories, &VoiceMemory::Slot, row.key<std::uint8_t>(0)), 0, row,
                          [&](VoiceMemory& m) { m.Title = row.text(1); });
        case Section::ScopeFixedEdges: return apply_scope_edge(row, c.scope_bands);
        case Section::PresetsData: return apply_preset(row, c.data_presets);
        case Section::DspFilters: return apply_dsp_filter(row, c.dsp_filter_sets);
        case Section::AdvancedSettings: return apply_advanced(row, c.advanced);
        case Section::BandStackingRegisters: return apply_band_stack(row, c.band_stacks);
        case Section::RttyDecoderSettings: return apply_rtty_decoder(row, c.rtty_decoder);
        case Section::KeyAssignments: return apply_key_assignments(row, c.key_assignments);
        case Section::SdRecorderSettings: return apply_sd_recorder(row, c.sd_recorder);
        case Section::None: return {Skip::BeforeFirstTitle};
        case Section::Unrecognised: return {Skip::UnknownSection};
    }
    // Reached only for a value outside the enum's named cases.
    return {Skip::UnknownSection};
}

Section section_titled(std::string_view title) {
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        // Exact match on the trimmed line, so "[memories]" is Unrecognised.
        if (kSections[i].title == title) return static_cast<Section>(i);
    }
    return Section::Unrecognised;
}

// Splits a row into `fields`; the first badly quoted field, if any.
std::optional<std::size_t> split_row(std::string_view row, std::vector<std::string>& fields) {
    // E.g. "1, \"a\" ,b" gives 1, a, b; "a," gives a and an empty last field; an empty row gives
    // one empty field.
    fields.clear();
    std::optional<std::size_t> badly_quoted;
    std::size_t pos = 0;
    while (auto field = next_csv_field(row, pos)) {
        // Only the first badly quoted field is kept, by its index from 0.
        if (!field->well_formed && !badly_quoted) badly_quoted = fields.size();
        fields.push_back(std::move(field->value));
        pos = field->next;
    }
    return badly_quoted;
}

// Everything short of applying a data row of `section`.
RowOutcome take_row(Section section, const SourceRow& row, std::string_view trimmed,
                    std::vector<std::string>& fields, const CsvConfigTargets& config) {
    // Outside a known section the row is not split, so reason_text never reads `fields` for these
    // outcomes.
    if (section == Section::None || section == Section::Unrecognised) {
        // A column-title row is no data row, whatever title stands above it.
        const bool titles = std::any_of(kSections.begin(), kSections.end(),
                                        [&](const SectionFormat& known) { return known.columns == trimmed; });
        if (titles) return {Skip::ColumnTitles};
        return {section == Section::None ? Skip::BeforeFirstTitle : Skip::UnknownSection};
    }
    const SectionFormat& format = format_of(section);
    const std::optional<std::size_t> badly_quoted = split_row(trimmed, fields);
    const std::size_t columns = column_count(format);
    // A column-title row is one whose first field is the section's first column title with at
    // least the full column count, e.g. a row starting with Slot under CW_MEMORIES; a quoting
    // fault makes it data.
    if (fields.size() >= columns && fields.front() == title_word(format) && !badly_quoted && !row.unclosed_quote) {
        return {Skip::ColumnTitles};
    }
    // A last line without its line end may have been cut anywhere, inside a number too.
    if (!row.terminated) return {Skip::Unterminated};
    // The checks run in this order, so a row with several faults reports the first of them.
    if (row.unclosed_quote) return {Skip::UnclosedQuote};
    if (badly_quoted) return {Skip::BadQuoting, *badly_quoted};
    // Extra fields beyond the column count are never read and do not make the row ignored.
    if (fields.size() < columns) return {Skip::TooFewFields};
    Row data(fields);
    return apply_row(section, data, config);
}

// A field's value as a reason quotes it: short, on one line.
std::string quoted_value(std::string_view value) {
    // Longer values are cut to 24 bytes before the ellipsis is added.
    constexpr std::size_t kLongest = 24;
    std::string shown(value.substr(0, kLongest));
    if (value.size() > kLongest) {
        while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.pop_back();
        if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0) shown.pop_back();
        shown += "…";
    }
    // Line breaks and tabs become spaces so the reason stays on one line.
    std::replace_if(shown.begin(), shown.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return fmt::format("« {} »", shown);
}

// The title of the unknown section that rows stand under.
struct UnknownTitle {
    std::string text;
    std::size_t line = 0;
};

// Builds the message for an ignored row; columns are shown from 1 and the line is the row's first
// line.
std::string reason_text(const RowOutcome& outcome, const SourceRow& row, std::span<const std::string> fields,
                        std::size_t columns, const UnknownTitle& unknown) {
    const std::size_t line = row.line;
    const std::size_t column = outcome.column + 1;
    switch (outcome.skip) {
        case Skip::BeforeFirstTitle: return fmt::format("ligne {} avant le premier titre de section", line);
        case Skip::UnknownSection:
            // Names the unknown title and its line, not the row's own line.
            return fmt::format("section inconnue {} à la ligne {}", quoted_value(unknown.text), unknown.line);
        case Skip::Unterminated: return fmt::format("ligne {} sans fin de ligne : fichier tronqué ?", line);
        case Skip::UnclosedQuote: return fmt::format("guillemet non fermé à la ligne {}", line);
        case Skip::BadQuoting: return fmt::format("texte mal délimité en colonne {} à la ligne {}", column, line);
        case Skip::TooFewFields:
            // The field count gets a plural ending when it is above one, e.g. "3 champs".
            return fmt::format("{} champ{} au lieu de {} à la ligne {}", fields.size(), fields.size() > 1 ? "s" : "",
                               columns, line);
        case Skip::BadKey:
            return fmt::format("clé inconnue {} en colonne {} à la ligne {}", quoted_value(fields[outcome.column]),
                               column, line);
        case Skip::BadNumber:
            return fmt::format("nombre illisible {} en colonne {} à la ligne {}", quoted_value(fields[outcome.column]),
                               column, line);
        case Skip::None:
        // Never asked for: ReportTally asks only for ignored rows, and column-title rows are never
        // counted.
        case Skip::ColumnTitles: break;
    }
    return {};
}

// The counts of a read, by section: the fourteen, then the unknown ones, then the rows before
// the first title.
class ReportTally {
public:
    // The two extra groups follow the fourteen known sections in groups_.
    static constexpr std::size_t kUnknown = kSectionCount;
    static constexpr std::size_t kBeforeFirstTitle = kSectionCount + 1;

    static std::size_t group_of(Section section) {
        if (section == Section::Unrecognised) return kUnknown;
        if (section == Section::None) return kBeforeFirstTitle;
        return static_cast<std::size_t>(section);
    }

    // Counts a row; `reason` is asked for only when the group has none yet.
    template <class Reason>
    void count(std::size_t group, const RowOutcome& outcome, std::string_view title, Reason&& reason) {
        CsvSectionReport& report = groups_[group];
        // A group with no counted row yet is seen for the first time.
        if (report.applied == 0 && report.ignored == 0) {
            order_.push_back(group);
            report.kind = group == kUnknown ? CsvSectionKind::Unknown
                                            : (group == kBeforeFirstTitle ? CsvSectionKind::BeforeFirstTitle
                                                                          : CsvSectionKind::Known);
            report.title = std::string(title);
        }
        if (outcome.skip == Skip::None) {
            ++report.applied;
            return;
        }
        ++report.ignored;
        // The reason is formatted only for a group's first ignored row; later ones cost only a
        // count.
        if (report.first_reason.empty()) {
            report.first_reason = reason();
            // The overall first reason is the first ignored row of the whole file.
            if (first_reason_.empty()) first_reason_ = report.first_reason;
        }
    }

    // Callable on an rvalue only, since it moves the group reports out; the totals are summed over
    // the groups used.
    CsvReadReport report() && {
        CsvReadReport report;
        report.first_reason = std::move(first_reason_);
        for (const std::size_t group : order_) {
            report.applied += groups_[group].applied;
            report.ignored += groups_[group].ignored;
            report.sections.push_back(std::move(groups_[group]));
        }
        return report;
    }

private:
    // Fourteen known sections, then the unknown group and the before-first-title group.
    std::array<CsvSectionReport, kSectionCount + 2> groups_{};
    std::vector<std::size_t> order_;
    std::string first_reason_;
};

// Why a file gave no row at all, as far as its lines tell.
std::string no_row_hint(const CsvReadReport& report, const LineClues& clues, bool known_title_seen) {
    // Checked first: with CR-only line ends the whole file is one line, so no other clue means
    // much.
    if (clues.lone_cr) return "fins de ligne CR seules ?";
    if (!known_title_seen) return clues.semicolons ? "aucune section reconnue : séparateur ';' ?" : "aucune section reconnue";
    // Semicolons with a known title: the first reason is kept and the separator hint added to it.
    if (clues.semicolons) return fmt::format("{} : séparateur ';' ?", report.first_reason);
    if (!report.first_reason.empty()) return report.first_reason;
    // A known title was seen but no row was ignored or applied: the file has no data rows.
    return "aucune ligne de données";
}

Result<CsvReadReport> read_rows(std::istream& in, const CsvConfigTargets& config) {
    LineReader reader(in);
    ReportTally tally;
    Section section = Section::None;
    UnknownTitle unknown;
    bool known_title_seen = false;
    SourceRow row;
    std::vector<std::string> fields;
    // `section` stays in force until the next title line, known or not.
    while (reader.next(row)) {
        const std::string_view trimmed = trim_white_space(row.text);
        // Blank and comment lines are neither applied nor counted.
        if (trimmed.empty() || trimmed.front() == '#') continue;
        if (is_title_line(trimmed)) {
            section = section_titled(trimmed);
            if (section == Section::Unrecognised) {
                // Every unknown section shares one group; later unknown titles replace the text
                // used in new reasons.
                unknown = {std::string(trimmed), row.line};
            } else {
                known_title_seen = true;
            }
            continue;
        }
        // Cleared because take_row leaves `fields` untouched outside a known section, and the
        // reason must not show a previous row's fields.
        fields.clear();
        const RowOutcome outcome = take_row(section, row, trimmed, fields, config);
        // Column-title rows are not counted at all.
        if (outcome.skip == Skip::ColumnTitles) continue;
        const std::size_t group = ReportTally::group_of(section);
        // The before-first-title group has no title.
        const std::string_view title =
            group < kSectionCount ? format_of(section).title
                                  : (group == ReportTally::kUnknown ? std::string_view(unknown.text) : "");
        const std::size_t columns = group < kSectionCount ? column_count(format_of(section)) : 0;
        tally.count(group, outcome, title, [&] { return reason_text(outcome, row, fields, columns, unknown); });
    }
    // A read error fails the whole read, even after rows were applied; read_csv then keeps the
    // caller's records unchanged.
    if (!reader.error().empty()) return fail(fmt::format("Erreur de lecture de ligne : {}", reader.error()));
    CsvReadReport report = std::move(tally).report();
    // A file that applies no row at all is a failure, with the likely cause in the message.
    if (report.applied == 0) {
        return fail(fmt::format("aucune ligne appliquée ({})", no_row_hint(report, reader.clues(), known_title_seen)));
    }
    return report;
}

template <class Record>
void move_records(std::vector<Record>& from, std::span<Record> to) {
    std::move(from.begin(), from.end(), to.begin());
}

}  // namespace

CsvConfigView CsvConfig::view() const {
    // The members are listed in the view's field order.
    return {memories,    band_edges,   cw_memories,     rtty_memories, voice_memories,
            scope_bands, data_presets, dsp_filter_sets, advanced,      band_stacks,
            rtty_decoder, key_assignments, sd_recorder, metadata};
}

CsvConfigTargets CsvConfig::targets() {
    return {memories,    band_edges,   cw_memories,     rtty_memories, voice_memories,
            scope_bands, data_presets, dsp_filter_sets, advanced,      band_stacks,
            rtty_decoder, key_assignments, sd_recorder, metadata};
}

std::string escape_csv_text(std::string_view text) {
    // Only quotes are doubled; the caller adds the surrounding quotes, and commas or line breaks
    // stay as they are inside them. E.g. say "hi" becomes say ""hi"".
    std::string escaped;
    escaped.reserve(text.size() + 2);
    for (const char c : text) {
        escaped.push_back(c);
        if (c == '"') escaped.push_back('"');
    }
    return escaped;
}

std::optional<CsvField> next_csv_field(std::string_view row, std::size_t pos) {
    // A position equal to the size still yields an empty field, so a trailing comma gives an empty
    // last field.
    if (pos > row.size()) return std::nullopt;
    const std::size_t start = skip_white_space(row, pos);
    CsvField field;
    // White space before an opening quote is skipped, so " \"a\"" is read as quoted.
    if (start < row.size() && row[start] == '"') {
        const std::size_t close = scan_quoted_text(row, start + 1, &field.value);
        if (close == std::string_view::npos) {
            field.next = kCsvRowEnd;
            // An unclosed text takes the rest of the row as its value and is marked not well
            // formed.
            field.well_formed = false;
        } else {
            // Text between the closing quote and the comma is not part of the value.
            const QuotedFieldEnd end = after_closing_quote(row, close);
            field.next = end.next;
            field.well_formed = end.clean;
        }
        return field;
    }
    field.next = after_comma(row, start);
    // The value ends just before the comma, or at the row's end.
    const std::size_t end = field.next == kCsvRowEnd ? row.size() : field.next - 1;
    // Unquoted values are trimmed; a quote inside them is kept as text.
    field.value = trim_white_space(row.substr(start, end - start));
    return field;
}

namespace {

Status write_lines(const CsvConfigView& config, LineWriter::Sink sink) {
    LineWriter w(std::move(sink));
    // The header lines start with '#', which the reader skips as comments.
    const std::string rule = "# " + std::string(76, '=');
    w.line("{}", rule);
    w.line("# IC-7300 Configuration File - Version 10.0.0");
    w.line("# Généré automatiquement par varnolt");
    w.line("{}", rule);
    w.line("");
    // All fourteen sections are always written, in enum order, with one blank line between them.
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        if (i > 0) w.line("");
        write_section(w, static_cast<Section>(i), config);
    }
    return w.finish();
}

}  // namespace

Status write_csv(std::ostream& out, const CsvConfigView& config) {
    // errno is cleared before each write so a failing write reports its own code.
    Status written = write_lines(config, [&out](std::string_view bytes) -> Status {
        errno = 0;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return fail(errno_description(errno));
        return {};
    });
    // A sink failure returns before the flush.
    if (!written) return written;
    errno = 0;
    // Bytes still buffered in the stream can fail only here, so the final flush is checked too.
    out.flush();
    if (!out) return fail(fmt::format("Erreur d'écriture CSV : {}", errno_description(errno)));
    return {};
}

Status write_csv(const std::filesystem::path& path, const CsvConfigView& config) {
    // The content is written through the replacement; the target at `path` changes only when
    // replace succeeds after every block was written and finish succeeded.
    Result<FileReplacement> replacement = FileReplacement::begin(path);
    if (!replacement) return fail(fmt::format("Impossible de créer le fichier CSV : {}", replacement.error()));
    Status done = write_lines(config, [&](std::string_view bytes) { return replacement->write(bytes); });
    if (done) {
        if (Status finished = replacement->finish(); !finished) {
            done = fail(fmt::format("Erreur d'écriture CSV : {}", finished.error()));
        }
    }
    if (done) {
        if (Status replaced = replacement->replace(); !replaced) {
            done = fail(fmt::format("Impossible de remplacer le fichier CSV : {}", replaced.error()));
        }
    }
    if (done) return {};
    // Taken before discard so the message can still name the temporary file.
    const std::filesystem::path temporary = replacement->temporary();
    // When discarding also fails, both errors are reported together.
    if (Status removed = replacement->discard(); !removed) {
        return fail(fmt::format("{} ; fichier temporaire {} non supprimé : {}", done.error(), path_text(temporary),
                                removed.error()));
    }
    return done;
}

Result<CsvReadReport> read_csv(std::istream& in, const CsvConfigTargets& config) {
    // Owned copies of every target; rows are applied to these, never to the caller's records
    // directly.
    CsvConfig copy;
    copy.memories.assign(config.memories.begin(), config.memories.end());
    copy.band_edges.assign(config.band_edges.begin(), config.band_edges.end());
    copy.cw_memories.assign(config.cw_memories.begin(), config.cw_memories.end());
    copy.rtty_memories.assign(config.rtty_memories.begin(), config.rtty_memories.end());
    copy.voice_memories.assign(config.voice_memories.begin(), config.voice_memories.end());
    copy.scope_bands.assign(config.scope_bands.begin(), config.scope_bands.end());
    copy.data_presets.assign(config.data_presets.begin(), config.data_presets.end());
    copy.dsp_filter_sets = config.dsp_filter_sets;
    copy.advanced = config.advanced;
    copy.band_stacks.assign(config.band_stacks.begin(), config.band_stacks.end());
    copy.rtty_decoder = config.rtty_decoder;
    copy.key_assignments = config.key_assignments;
    copy.sd_recorder = config.sd_recorder;
    copy.metadata = config.metadata;

    Result<CsvReadReport> report = read_rows(in, copy.targets());
    // On failure the copy is dropped and the caller's records stay as they were.
    if (!report) return report;

    // Success: each record moves back into the caller's spans, whose sizes equal the copies'.
    move_records(copy.memories, config.memories);
    move_records(copy.band_edges, config.band_edges);
    move_records(copy.cw_memories, config.cw_memories);
    move_records(copy.rtty_memories, config.rtty_memories);
    move_records(copy.voice_memories, config.voice_memories);
    move_records(copy.scope_bands, config.scope_bands);
    move_records(copy.data_presets, config.data_presets);
    config.dsp_filter_sets = copy.dsp_filter_sets;
    config.advanced = copy.advanced;
    move_records(copy.band_stacks, config.band_stacks);
    config.rtty_decoder = copy.rtty_decoder;
    config.key_assignments = copy.key_assignments;
    config.sd_recorder = copy.sd_recorder;
    config.metadata = std::move(copy.metadata);
    return report;
}

Result<CsvReadReport> read_csv(const std::filesystem::path& path, const CsvConfigTargets& config) {
    // Declared before `in`, so it is destroyed after the stream that uses it.
    std::array<char, 8192> buffer{};
    std::ifstream in;
    // Set before open so the stream uses this buffer from its first read.
    in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    errno = 0;
    // Binary mode hands CR bytes to the reader unchanged; LineReader removes the CR of CRLF itself
    // and notes lone CRs.
    in.open(path, std::ios::in | std::ios::binary);
    if (!in.is_open()) return fail(fmt::format("Impossible d'ouvrir le fichier CSV : {}", errno_description(errno)));
    return read_csv(in, config);
}

}  // namespace varnolt
