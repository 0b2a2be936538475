/*
 * Writes a radio configuration to a sectioned CSV file and reads one back into existing records.
 * write_csv emits comment lines, then the 14 sections in table order, each as a bracketed title, a
 * column-title row and data rows, with LineWriter holding back the first stream error until
 * finish. read_csv pulls logical lines from LineReader, which joins quoted texts spread over line
 * breaks, tracks the current section from title lines, splits each row with next_csv_field and
 * hands it to apply_row. Rows only update records that already exist, matched by their key, and
 * unreadable values fall back to fixed defaults.
 */
#include "csv_engine.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <concepts>
#include <array>
#include <deque>
#include <cerrno>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>
#include <variant>
#include <vector>

#include "util/text.hpp"

namespace varnolt {

namespace {

// The sections in file order; the last two are the reader's states outside any known section.
enum class Section : std::uint8_t {
    // format_of indexes kSections by this value, so the first 14 enumerators must keep the table's
    // order; None and Unrecognised lie past the table's end and are never passed to format_of.
    Metadata, Memories, BandEdges, CwMemories, RttyMemories, VoiceMemories, ScopeFixedEdges, PresetsData,
    DspFilters, AdvancedSettings, BandStackingRegisters, RttyDecoderSettings, KeyAssignments,
    SdRecorderSettings, None, Unrecognised
};
// write_csv casts each index below this count to a Section, so it must equal the number of real
// sections and the size of kSections.
inline constexpr std::size_t kSectionCount = 14;

// One section's title line and column-title row, written as they stand and used on reading to
// count the required fields.
struct SectionFormat {
    std::string_view title;
    std::string_view columns;
    bool has_title_word;  // the column-title row is told apart by its first word
};

// The order here is both the file order on writing and the enum order used for lookups.
constexpr std::array<SectionFormat, kSectionCount> kSections{{
    {"[METADATA]", "Callsign,ProfileName,Notes,LastSaved", true},
    {"[MEMORIES]", "Channel,Name,FrequencyHz,Mode,Filter,DataMode,Duplex,OffsetHz,ToneMode,ToneHz,TSqlHz,Skip", true},
    {"[BAND_EDGES]", "Slot,Enabled,Description,LowerHz,UpperHz", true},
    {"[CW_MEMORIES]", "Slot,Name,Text", true},
    {"[RTTY_MEMORIES]", "Slot,Text", true},
    {"[VOICE_MEMORIES]", "Slot,Title", true},
    {"[SCOPE_FIXED_EDGES]", "BandNumber,EdgeIndex,LowerHz,UpperHz", true},
    {"[PRESETS_DATA]", "Slot,Name,DataModSource,UsbModLevel,FilterBwHz,AgcSpeed,ForceFlatEq", true},
    {"[DSP_FILTERS]", "Mode,Shape,FIL1_Hz,FIL2_Hz,FIL3_Hz", true},
    {"[ADVANCED_SETTINGS]", "Key,Value", false},
    {"[BAND_STACKING_REGISTERS]",
     "BandCode,StackIndex,FrequencyHz,Mode,DataMode,Filter,ToneMode,RepeaterToneHz,TSqlHz", true},
    {"[RTTY_DECODER_SETTINGS]",
     "MarkHz,ShiftHz,KeyingPolarityRev,DecodeUsos,AutoCrLf,TwinPeakFilter,TimeStampMode,SdLogging,LogFormat", true},
    {"[KEY_ASSIGNMENTS]",
     "MicUpKey,MicDownKey,MicSpeed,VoxBehavior,AutoTuneEnabled,MultiDialRole,TunerLongPushBypass", true},
    {"[SD_RECORDER_SETTINGS]",
     "RecMode,RxCondition,FileSplit,PttAutoRec,PrevRecBuffer,PlayerAutoMonitor,ExtraPathRec", true},
}};

// No bounds check: only the 14 real sections may be passed.
const SectionFormat& format_of(Section section) { return kSections[static_cast<std::size_t>(section)]; }

// A data row needs at least as many fields as its section has columns.
std::size_t column_count(const SectionFormat& format) {
    // Counts commas plus one: "Slot,Name,Text" has two commas, so 3 columns.
    return static_cast<std::size_t>(std::count(format.columns.begin(), format.columns.end(), ',')) + 1;
}

std::string_view title_word(const SectionFormat& format) {
    // The columns up to the first comma, or all of them when there is none: "Slot,Text" gives
    // "Slot".
    return format.columns.substr(0, format.columns.find(','));
}

// Index i names dsp_filter_sets[i]: the same word is written as a row's first field and looked up
// on reading.
constexpr std::array<std::string_view, kDspModeCount> kDspModeWords{"SSB", "CW", "RTTY", "AM", "FM"};

// Only these three modes keep a filter shape in the file.
bool dsp_mode_has_shape(std::size_t mode) { return mode <= static_cast<std::size_t>(DspMode::RTTY); }

using AdvancedField =
    std::variant<std::int8_t AdvancedSettings::*, std::uint8_t AdvancedSettings::*, std::uint16_t AdvancedSettings::*,
                 std::uint32_t AdvancedSettings::*, std::int32_t AdvancedSettings::*, bool AdvancedSettings::*>;

// Ties a key name in the file to the AdvancedSettings member it fills.
struct AdvancedKey {
    std::string_view key;
    AdvancedField field;
    std::int64_t fallback;  // switches: 0 off, 1 on
};

using A = AdvancedSettings;
// Rows are written in this order; on reading a key is found by a linear search on its exact name,
// and fallback is used only when the key's value cannot be read, while a key missing from the file
// leaves its member unchanged.
const std::array<AdvancedKey, 62> kAdvancedKeys{{
    {"SSB_TX_Bass", &A::SSB_TX_Bass, 0},
    {"SSB_TX_Treble", &A::SSB_TX_Treble, 0},
    {"SSB_RX_Bass", &A::SSB_RX_Bass, 0},
    {"SSB_RX_Treble", &A::SSB_RX_Treble, 0},
    {"AM_TX_Bass", &A::AM_TX_Bass, 0},
    {"AM_TX_Treble", &A::AM_TX_Treble, 0},
    {"AM_RX_Bass", &A::AM_RX_Bass, 0},
    {"AM_RX_Treble", &A::AM_RX_Treble, 0},
    {"FM_TX_Bass", &A::FM_TX_Bass, 0},
    {"FM_TX_Treble", &A::FM_TX_Treble, 0},
    {"FM_RX_Bass", &A::FM_RX_Bass, 0},
    {"FM_RX_Treble", &A::FM_RX_Treble, 0},
    {"RTTY_RX_Bass", &A::RTTY_RX_Bass, 0},
    {"RTTY_RX_Treble", &A::RTTY_RX_Treble, 0},
    {"CW_Pitch_Hz", &A::CW_Pitch_Hz, 600},
    {"Beep_Level", &A::Beep_Level, 50},
    {"TBW_Selected", &A::TBW_Selected, 1},
    {"USB_AF_Out_Level", &A::USB_AF_Out_Level, 50},
    {"USB_MOD_Level", &A::USB_MOD_Level, 50},
    {"ACC_AF_Out_Level", &A::ACC_AF_Out_Level, 50},
    {"ACC_MOD_Level", &A::ACC_MOD_Level, 50},
    {"USB_Send", &A::USB_Send, 0},
    {"USB_Keying_CW", &A::USB_Keying_CW, 0},
    {"USB_Keying_RTTY", &A::USB_Keying_RTTY, 0},
    {"CIV_Transceive", &A::CIV_Transceive, 1},
    {"CIV_Baud_Rate", &A::CIV_Baud_Rate, 19200},
    {"CIV_USB_Port_Unlink", &A::CIV_USB_Port_Unlink, 1},
    {"CIV_USB_Echo_Back", &A::CIV_USB_Echo_Back, 0},
    {"RF_Power", &A::RF_Power, 100},
    {"Mic_Gain", &A::Mic_Gain, 50},
    {"Compressor_On", &A::Compressor_On, 0},
    {"Compressor_Level", &A::Compressor_Level, 5},
    {"Drive_Gain", &A::Drive_Gain, 50},
    {"Monitor_On", &A::Monitor_On, 0},
    {"Monitor_Level", &A::Monitor_Level, 50},
    {"VOX_On", &A::VOX_On, 0},
    {"VOX_Gain", &A::VOX_Gain, 50},
    {"VOX_Delay_ms", &A::VOX_Delay_ms, 500},
    {"Anti_VOX", &A::Anti_VOX, 50},
    {"CW_Break_In", &A::CW_Break_In, 1},
    {"CW_Break_In_Delay_ms", &A::CW_Break_In_Delay_ms, 250},
    {"NR_On", &A::NR_On, 0},
    {"NR_Level", &A::NR_Level, 8},
    {"NB_On", &A::NB_On, 0},
    {"NB_Level", &A::NB_Level, 50},
    {"NB_Depth", &A::NB_Depth, 5},
    {"NB_Width", &A::NB_Width, 50},
    {"Preamp", &A::Preamp, 1},
    {"Attenuator_dB", &A::Attenuator_dB, 0},
    {"FM_Repeater_Offset_28M_Hz", &A::FM_Repeater_Offset_28M_Hz, 100000},
    {"FM_Repeater_Offset_50M_Hz", &A::FM_Repeater_Offset_50M_Hz, 500000},
    {"Auto_Repeater", &A::Auto_Repeater, 0},
    {"Split_Mode", &A::Split_Mode, 0},
    {"Quick_Split", &A::Quick_Split, 1},
    {"Split_Offset_Hz", &A::Split_Offset_Hz, 0},
    {"Split_Lock", &A::Split_Lock, 0},
    {"Tuner_Auto_Start", &A::Tuner_Auto_Start, 0},
    {"PTT_Tune", &A::PTT_Tune, 0},
    {"Dial_Auto_TS", &A::Dial_Auto_TS, 1},
    {"LCD_Backlight", &A::LCD_Backlight, 80},
    {"Meter_Peak_Hold", &A::Meter_Peak_Hold, 1},
    {"Screen_Saver_min", &A::Screen_Saver_min, 0},
}};

// Enums are written as their numeric value.
template <class E>
unsigned code(E value) {
    return static_cast<unsigned>(value);
}

// A non-template overload, so it is preferred over the template for bool arguments and writes 1 or
// 0.
unsigned code(bool value) { return value ? 1U : 0U; }

// The system's description of the failure that left `errno` set.
std::string errno_description(int error) {
    // An error of 0 is reported as EIO, so a failure that left errno unset still gets a
    // description.
    return std::generic_category().message(error != 0 ? error : EIO);
}

// ---------------------------------------------------------------------------------------------
// Writing

class LineWriter {
public:
    // Formats whole lines into a reused buffer and writes each at once; after the first failure
    // every later line is dropped, so the errno kept is the one of the first failing write and
    // finish reports it.
    explicit LineWriter(std::ostream& out) : out_(out) {}

    template <class... Args>
    void line(fmt::format_string<Args...> format, Args&&... args) {
        // Already failed: skipping keeps the first error's errno from being overwritten.
        if (error_ != 0) return;
        buffer_.clear();
        fmt::format_to(std::back_inserter(buffer_), format, std::forward<Args>(args)...);
        buffer_.push_back('\n');
        // Cleared so that check sees only an errno set by this write; a failure with errno still 0
        // is recorded as EIO.
        errno = 0;
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        check();
    }

    // The flush runs only while no error is recorded, and its own failure is recorded the same
    // way; either failure becomes the one returned message.
    Status finish() {
        if (error_ == 0) {
            errno = 0;
            out_.flush();
            check();
        }
        if (error_ != 0) return fail(fmt::format("Erreur d'écriture CSV : {}", errno_description(error_)));
        return {};
    }

private:
    // The stream state decides whether the step failed; errno only chooses the description.
    void check() {
        if (!out_) error_ = errno != 0 ? errno : EIO;
    }

    std::ostream& out_;
    std::string buffer_;
    // 0 while every write has succeeded, otherwise the errno of the first failure.
    int error_ = 0;
};

// Writes the title and column-title rows, then the data rows; each format string must list the
// fields in the same order as the section's columns, since reading takes them by position. A
// collection that is empty leaves the section with its two heading rows only.
void write_section(LineWriter& w, Section section, const CsvConfigView& c) {
    const SectionFormat& format = format_of(section);
    w.line("{}", format.title);
    w.line("{}", format.columns);
    switch (section) {
        case Section::Metadata:
            // Texts are quoted with their quotes doubled; numbers and codes are written bare.
            w.line("\"{}\",\"{}\",\"{}\",\"{}\"", escape_csv_text(c.metadata.Callsign),
                   escape_csv_text(c.metadata.ProfileName), escape_csv_text(c.metadata.Notes),
                   escape_csv_text(c.metadata.LastSaved));
            break;
        case Section::Memories:
            for (const MemoryChannel& m : c.memories) {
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
                    // EdgeIndex is written one-based, and reading maps 1-3 back to positions 0-2
                    // through position_1_to_3.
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
            for (std::size_t mode = 0; mode < kDspModeCount; ++mode) {
                const DspFilterSet& set = c.dsp_filter_sets[mode];
                // Modes without a shape write 0 in the Shape column; reading ignores that column
                // for them.
                w.line("{},{},{},{},{}", kDspModeWords[mode], dsp_mode_has_shape(mode) ? code(set.Shape) : 0U,
                       set.FIL1_Hz, set.FIL2_Hz, set.FIL3_Hz);
            }
            break;
        case Section::AdvancedSettings:
            for (const AdvancedKey& key : kAdvancedKeys) {
                std::visit(
                    [&](auto member) {
                        // value is declared const, so the bool test below compares against const
                        // bool.
                        const auto value = c.advanced.*member;
                        if constexpr (std::is_same_v<decltype(value), const bool>) {
                            w.line("{},{}", key.key, code(value));
                        } else {
                            // Every other member type is an 8-, 16- or 32-bit integer, all held
                            // exactly by int64 and so printed as a decimal number.
                            w.line("{},{}", key.key, static_cast<std::int64_t>(value));
                        }
                    },
                    key.field);
            }
            break;
        case Section::BandStackingRegisters:
            for (const BandStack& band : c.band_stacks) {
                for (const StackRegister& r : band.registers) {
                    // StackIndex comes from the register's own field, while reading places a row
                    // by that column as position 1-3; a StackIndex outside 1-3 is skipped when
                    // read back.
                    w.line("{},{},{},{},{},{},{},{},{}", band.BandCode, r.StackIndex, r.FrequencyHz, code(r.Mode),
                           code(r.DataMode), r.Filter, code(r.ToneMode), r.RepeaterToneHz, r.TSqlHz);
                }
            }
            break;
        case Section::RttyDecoderSettings: {
            const RttyDecoderSettings& d = c.rtty_decoder;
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
        // write_csv never passes these; they are listed so the switch covers every enumerator.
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
    // Appends the text between quotes piece by piece. For the row ab""c",x from 0: the quote at 2
    // is doubled, so "ab" and one quote are appended and the scan resumes at 4; the quote at 5 is
    // followed by a comma, so "c" is appended and 5 is returned.
    while (pos < row.size()) {
        const std::size_t quote = row.find('"', pos);
        const std::size_t end = quote == std::string_view::npos ? row.size() : quote;
        if (out != nullptr) out->append(row.substr(pos, end - pos));
        // No closing quote: the rest of the row is already appended and the text runs to the row's
        // end.
        if (quote == std::string_view::npos) break;
        // A quote that is the row's last character always closes the text.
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
    // A position at or past the end means no comma follows.
    const std::size_t comma = pos < row.size() ? row.find(',', pos) : std::string_view::npos;
    return comma == std::string_view::npos ? kCsvRowEnd : comma + 1;
}

// Where the scan of a row that may continue over line ends stands.
struct QuoteScan {
    // Kept across the lines a row is joined over, so each new line is scanned from where the last
    // one stopped instead of from the row's start.
    std::size_t pos = 0;
    bool inside_text = false;
};

// Advances the scan over `row`; true when the row ends outside any quoted text.
bool row_is_complete(std::string_view row, QuoteScan& scan) {
    while (true) {
        if (scan.inside_text) {
            // Resumes inside the open text; when it does not close, pos is set to the end so the
            // next call, after a line break and the next line are appended, resumes exactly at
            // that break.
            const std::size_t close = scan_quoted_text(row, scan.pos, nullptr);
            if (close == std::string_view::npos) {
                scan.pos = row.size();
                return false;
            }
            scan.inside_text = false;
            // Text between a closing quote and the next comma is passed over, as next_csv_field
            // does on reading.
            scan.pos = after_comma(row, close + 1);
        } else {
            const std::size_t start = skip_white_space(row, scan.pos);
            // A field is quoted only when its first non-blank character is a quote; quotes later
            // in an unquoted field are plain characters and never open a text.
            if (start < row.size() && row[start] == '"') {
                scan.inside_text = true;
                scan.pos = start + 1;
                continue;
            }
            scan.pos = after_comma(row, start);
        }
        // The row is complete once a field ends with no comma after it.
        if (scan.pos == kCsvRowEnd) return true;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading lines

constexpr std::string_view kInvalidUtf8 = "stream did not contain valid UTF-8";

// Tested on the trimmed line; "[]" also counts as a title and leads to the Unrecognised state.
bool is_title_line(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// Only data rows are joined over line breaks, so an odd quote in a comment or title line never
// swallows the lines after it.
bool is_data_row(std::string_view trimmed) {
    return !trimmed.empty() && trimmed.front() != '#' && !is_title_line(trimmed);
}

class LineReader {
public:
    // Hands out logical lines: physical lines, with a data row whose quoted text is still open at
    // a line end joined to the lines that follow.
    explicit LineReader(std::istream& in) : in_(in) {}

    // The next line; a data row whose quoted text holds line breaks is joined over them.
    // False at the end of the input or on an error (then `error()` is not empty). A line that
    // cannot be read ends the lines only once every line before it has been handed out.
    bool next(std::string& line) {
        if (!physical_line(line)) return false;
        // Trimming is only for the test; the line keeps its own white space.
        if (is_data_row(trim_white_space(line))) {
            QuoteScan scan;
            if (!row_is_complete(line, scan)) join_quoted_text(line, scan);
        }
        // Removed after joining, so only the row's final CR goes; CRs before the joined line
        // breaks stay inside the quoted text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    const std::string& error() const { return error_; }

private:
    // Appends the lines that follow until the open quoted text closes. A quote that never closes:
    // the text ends with its own line, and the lines after it are read again as they stand, so
    // that no later row is lost.
    void join_quoted_text(std::string& line, QuoteScan& scan) {
        // Once a text has stayed open to the end, every later line has been scanned inside a
        // text without closing it: no later open text can close either. Looking ahead again
        // would read the rest of the file once per such row.
        if (texts_never_close_) return;
        // Kept so the row can be cut back to its own first line if the text never closes.
        const std::size_t first_length = line.size();
        // Copies of the lines read ahead, to be handed out again on that failure.
        std::vector<std::string> held;
        std::string continuation;
        // May take lines from replay_ as well as from the stream; each is appended after an LF,
        // which then stands in the quoted text.
        while (physical_line(continuation)) {
            line.push_back('\n');
            line += continuation;
            held.push_back(std::move(continuation));
            if (row_is_complete(line, scan)) return;
        }
        // Reached at the end of input or on a read error; with the error, the held lines are still
        // replayed before next returns false.
        texts_never_close_ = true;
        line.resize(first_length);
        // Put in front because any lines taken from replay_ during the loop came from its front;
        // inserting them there restores the file order.
        replay_.insert(replay_.begin(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
    }

    // One line up to its LF (removed), checked for UTF-8.
    bool physical_line(std::string& line) {
        // Replayed lines come first, even after an error has been recorded.
        if (!replay_.empty()) {
            line = std::move(replay_.front());
            replay_.pop_front();
            return true;
        }
        // After an error nothing more is read from the stream.
        if (!error_.empty()) return false;
        // Cleared so the description reflects this read; an errno left at 0 is described as EIO.
        errno = 0;
        std::getline(in_, line);
        if (in_.bad()) {
            error_ = errno_description(errno);
            return false;
        }
        // Failure without bad means nothing was extracted: the input has ended. A last line
        // without an LF still succeeds here.
        if (in_.fail()) return false;
        // An invalid line is not handed out and ends reading with kInvalidUtf8.
        if (!is_valid_utf8(line)) {
            error_ = kInvalidUtf8;
            return false;
        }
        return true;
    }

    std::istream& in_;
    std::deque<std::string> replay_;  // lines read ahead for a quote that never closed
    // Set once an open text has run to the end of input; later open texts are then left on their
    // own line without reading ahead.
    bool texts_never_close_ = false;
    // Empty while no read has failed.
    std::string error_;
};

// ---------------------------------------------------------------------------------------------
// Applying rows

class Row {
public:
    // Refers to the fields without owning them, so the vector must outlive the Row. Indexes are
    // unchecked: read_csv only builds a Row when there are at least as many fields as the section
    // has columns.
    explicit Row(std::span<const std::string> fields) : fields_(fields) {}

    const std::string& text(std::size_t i) const { return fields_[i]; }

    template <class T>
    std::optional<T> number(std::size_t i) const {
        return parse_decimal<T>(fields_[i]);
    }

    template <class T>
    T number_or(std::size_t i, T fallback) const {
        return number<T>(i).value_or(fallback);
    }

    bool switch_or(std::size_t i, bool fallback) const {
        // Any non-zero number turns the switch on: "2" gives true; a field that is not a number
        // gives the fallback.
        const auto value = number<std::uint64_t>(i);
        return value ? *value != 0 : fallback;
    }

    // A code taken as read when it lies in [low, high], else the fallback.
    template <class E>
    E code_or(std::size_t i, unsigned low, unsigned high, E fallback) const {
        // Out of range gives the fixed fallback, not the record's previous value: code_or(3, 0, 7,
        // OperatingMode::USB) on "9" gives USB.
        const auto value = number<std::uint8_t>(i);
        if (!value || *value < low || *value > high) return fallback;
        return static_cast<E>(*value);
    }

private:
    std::span<const std::string> fields_;
};

// The first record whose key equals the wanted value, or null when the key field was unreadable or
// matches none; callers then skip the row, so rows never add records and of duplicate keys only
// the first record is reached.
template <class Record, class Key>
Record* find_record(std::span<Record> records, Key Record::*key, std::optional<Key> wanted) {
    if (!wanted) return nullptr;
    const auto it = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.*key == *wanted; });
    return it == records.end() ? nullptr : &*it;
}

// Positions 1-3 of a band's pairs or registers.
template <std::unsigned_integral T>
std::optional<std::size_t> position_1_to_3(std::optional<T> index) {
    // Index 2 gives position 1; 0, 4 or an unreadable index give nullopt and the row is skipped.
    if (!index || *index < 1 || *index > 3) return std::nullopt;
    return static_cast<std::size_t>(*index - 1);
}

void apply_memory(const Row& row, std::span<MemoryChannel> memories) {
    // Only a channel already present in memories is updated; rows for other channels are dropped.
    MemoryChannel* m = find_record(memories, &MemoryChannel::Channel, row.number<std::uint16_t>(0));
    if (m == nullptr) return;
    m->Name = row.text(1);
    // An unreadable frequency keeps the current one; every other field falls back to a fixed
    // default.
    m->FrequencyHz = row.number_or<std::uint64_t>(2, m->FrequencyHz);
    m->Mode = row.code_or(3, 0, 7, OperatingMode::USB);
    m->Filter = row.code_or<std::uint8_t>(4, 1, 3, 1);
    m->DataMode = row.switch_or(5, false);
    m->Duplex = static_cast<DuplexMode>(row.number_or<std::uint8_t>(6, 0));
    m->OffsetHz = row.number_or<std::uint64_t>(7, 0);
    m->ToneMode = row.code_or(8, 0, 2, ToneMode::Off);
    m->ToneHz = row.number_or<std::uint16_t>(9, 885);
    m->TSqlHz = row.number_or<std::uint16_t>(10, 885);
    m->Skip = row.switch_or(11, false);
    // Recomputed from the frequency just applied: a row with frequency 0 marks the channel blank.
    m->Blank = m->FrequencyHz == 0;
}

void apply_band_edge(const Row& row, std::span<BandEdge> edges) {
    // Every field but the key is overwritten, unreadable numbers becoming 0.
    BandEdge* e = find_record(edges, &BandEdge::Slot, row.number<std::uint8_t>(0));
    if (e == nullptr) return;
    e->Enabled = row.switch_or(1, false);
    e->Description = row.text(2);
    e->LowerHz = row.number_or<std::uint64_t>(3, 0);
    e->UpperHz = row.number_or<std::uint64_t>(4, 0);
}

void apply_scope_edge(const Row& row, std::span<ScopeBand> bands) {
    ScopeBand* band = find_record(bands, &ScopeBand::BandNumber, row.number<std::uint8_t>(0));
    // Both the band number and a position 1-3 are needed; either missing drops the row.
    const auto position = position_1_to_3(row.number<std::uint64_t>(1));
    if (band == nullptr || !position) return;
    EdgePair& pair = band->edges[*position];
    pair.LowerHz = row.number_or<std::uint64_t>(2, 0);
    pair.UpperHz = row.number_or<std::uint64_t>(3, 0);
}

void apply_preset(const Row& row, std::span<DataPreset> presets) {
    DataPreset* p = find_record(presets, &DataPreset::Slot, row.number<std::uint8_t>(0));
    if (p == nullptr) return;
    p->Name = row.text(1);
    p->DataModSource = row.code_or(2, 0, 4, DataModSource::Usb);
    p->UsbModLevel = row.number_or<std::uint8_t>(3, 50);
    p->FilterBwHz = row.number_or<std::uint32_t>(4, 3000);
    p->AgcSpeed = static_cast<AgcSpeed>(row.number_or<std::uint8_t>(5, 1));
    p->ForceFlatEq = row.switch_or(6, true);
}

void apply_dsp_filter(const Row& row, DspFilterSets& sets) {
    // The mode word must match exactly, case included; unknown words drop the row.
    const auto word = std::find(kDspModeWords.begin(), kDspModeWords.end(), row.text(0));
    if (word == kDspModeWords.end()) return;
    const auto mode = static_cast<std::size_t>(word - kDspModeWords.begin());
    DspFilterSet& set = sets[mode];
    // Only code 1 is taken as read; any other or unreadable value gives Sharp. Modes without a
    // shape leave theirs untouched.
    if (dsp_mode_has_shape(mode)) set.Shape = row.code_or(1, 1, 1, FilterShape::Sharp);
    set.FIL1_Hz = row.number_or<std::uint32_t>(2, 3000);
    set.FIL2_Hz = row.number_or<std::uint32_t>(3, 2400);
    set.FIL3_Hz = row.number_or<std::uint32_t>(4, 1800);
}

void apply_advanced(const Row& row, AdvancedSettings& advanced) {
    // A key that appears in several rows ends with the last row's value; unknown keys, including
    // the column-title row "Key,Value", are ignored.
    const auto key = std::find_if(kAdvancedKeys.begin(), kAdvancedKeys.end(),
                                  [&](const AdvancedKey& k) { return k.key == row.text(0); });
    if (key == kAdvancedKeys.end()) return;
    std::visit(
        [&](auto member) {
            // T is the member's own type, so the value is parsed with that type's range.
            auto& field = advanced.*member;
            using T = std::remove_reference_t<decltype(field)>;
            if constexpr (std::is_same_v<T, bool>) {
                field = row.switch_or(1, key->fallback != 0);
            } else {
                // An unreadable value gives the table fallback: Beep_Level with "abc" becomes 50.
                field = row.number_or<T>(1, static_cast<T>(key->fallback));
            }
        },
        key->field);
}

void apply_band_stack(const Row& row, std::span<BandStack> stacks) {
    // Registers are placed by the StackIndex column, position 1-3, not by their order in the file.
    BandStack* band = find_record(stacks, &BandStack::BandCode, row.number<std::uint8_t>(0));
    const auto position = position_1_to_3(row.number<std::uint8_t>(1));
    if (band == nullptr || !position) return;
    StackRegister& r = band->registers[*position];
    // An unreadable frequency keeps the register's current one.
    r.FrequencyHz = row.number_or<std::uint64_t>(2, r.FrequencyHz);
    r.Mode = row.code_or(3, 0, 7, OperatingMode::USB);
    r.DataMode = row.switch_or(4, false);
    r.Filter = row.code_or<std::uint8_t>(5, 1, 3, 1);
    r.ToneMode = row.code_or(6, 0, 2, ToneMode::Off);
    r.RepeaterToneHz = row.number_or<std::uint16_t>(7, 885);
    r.TSqlHz = row.number_or<std::uint16_t>(8, 885);
}

void apply_rtty_decoder(const Row& row, RttyDecoderSettings& d) {
    // A single-row section: each row found overwrites every setting.
    d.MarkHz = row.number_or<std::uint16_t>(0, 2125);
    d.ShiftHz = row.number_or<std::uint16_t>(1, 170);
    d.KeyingPolarityRev = row.switch_or(2, false);
    d.DecodeUsos = row.switch_or(3, true);
    d.AutoCrLf = row.switch_or(4, true);
    d.TwinPeakFilter = row.switch_or(5, true);
    const auto stamp = row.number<std::uint8_t>(6);
    // An unreadable field gives Utc, 1 or 2 are taken as read, and any other number, 0 included,
    // gives Off.
    d.TimeStampMode = !stamp ? TimeStampMode::Utc
                             : (*stamp == 1 || *stamp == 2 ? static_cast<TimeStampMode>(*stamp) : TimeStampMode::Off);
    d.SdLogging = row.switch_or(7, false);
    d.LogFormat = row.code_or(8, 0, 1, LogFormat::Text);
}

void apply_key_assignments(const Row& row, KeyAssignments& k) {
    k.MicUpKey = row.code_or(0, 0, 13, KeyFunction::VfoUpDown);
    k.MicDownKey = row.code_or(1, 0, 13, KeyFunction::VfoUpDown);
    k.MicSpeed = static_cast<MicSpeed>(row.number_or<std::uint8_t>(2, 1));
    k.VoxBehavior = row.code_or(3, 0, 1, VoxBehavior::Toggle);
    k.AutoTuneEnabled = row.switch_or(4, true);
    k.MultiDialRole = row.code_or(5, 0, 6, MultiDialRole::Standard);
    k.TunerLongPushBypass = row.switch_or(6, true);
}

void apply_sd_recorder(const Row& row, SdRecorderSettings& s) {
    s.RecMode = row.code_or(0, 0, 2, RecMode::TxRx);
    // Only code 0 is accepted; anything else gives SquelchOpen.
    s.RxCondition = row.code_or(1, 0, 0, RxCondition::SquelchOpen);
    s.FileSplit = row.switch_or(2, true);
    s.PttAutoRec = row.switch_or(3, false);
    s.PrevRecBuffer = row.switch_or(4, true);
    s.PlayerAutoMonitor = row.switch_or(5, true);
    s.ExtraPathRec = row.switch_or(6, false);
}

// Dispatches a row of the current section to its target; for single-record sections such as
// metadata, a later row overwrites an earlier one.
void apply_row(Section section, const Row& row, const CsvConfigTargets& c) {
    switch (section) {
        case Section::Metadata:
            c.metadata.Callsign = row.text(0);
            c.metadata.ProfileName = row.text(1);
            c.metadata.Notes = row.text(2);
            c.metadata.LastSaved = row.text(3);
            break;
        case Section::Memories: apply_memory(row, c.memories); break;
        case Section::BandEdges: apply_band_edge(row, c.band_edges); break;
        case Section::CwMemories:
            // A slot that is unreadable or not present drops the row.
            if (CwMemory* m = find_record(c.cw_memories, &CwMemory::Slot, row.number<std::uint8_t>(0))) {
                m->Name = row.text(1);
                m->Text = row.text(2);
            }
            break;
        case Section::RttyMemories:
            if (RttyMemory* m = find_record(c.rtty_memories, &RttyMemory::Slot, row.number<std::uint8_t>(0))) {
                m->Text = row.text(1);
            }
            break;
        case Section::VoiceMemories:
            if (VoiceMemory* m = find_record(c.voice_memories, &VoiceMemory::Slot, row.number<std::uint8_t>(0))) {
                m->Title = row.text(1);
            }
            break;
        case Section::ScopeFixedEdges: apply_scope_edge(row, c.scope_bands); break;
        case Section::PresetsData: apply_preset(row, c.data_presets); break;
        case Section::DspFilters: apply_dsp_filter(row, c.dsp_filter_sets); break;
        case Section::AdvancedSettings: apply_advanced(row, c.advanced); break;
        case Section::BandStackingRegisters: apply_band_stack(row, c.band_stacks); break;
        case Section::RttyDecoderSettings: apply_rtty_decoder(row, c.rtty_decoder); break;
        case Section::KeyAssignments: apply_key_assignments(row, c.key_assignments); break;
        case Section::SdRecorderSettings: apply_sd_recorder(row, c.sd_recorder); break;
        case Section::None:
        case Section::Unrecognised:
            break;
    }
}

// Matched exactly, brackets and case included; an unknown title gives Unrecognised, so its rows
// are skipped instead of being read into the previous section.
Section section_titled(std::string_view title) {
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        if (kSections[i].title == title) return static_cast<Section>(i);
    }
    return Section::Unrecognised;
}

// The vector is reused from row to row. The loop ends only when next_csv_field gets a position
// past the row's end, so it relies on kCsvRowEnd lying beyond any row length; a trailing comma
// yields one last empty field: "a," gives "a" and "".
void split_row(std::string_view row, std::vector<std::string>& fields) {
    fields.clear();
    std::size_t pos = 0;
    while (auto field = next_csv_field(row, pos)) {
        fields.push_back(std::move(field->value));
        pos = field->next;
    }
}

}  // namespace

// Doubles each quote and adds no surrounding quotes, which the callers write: a"b becomes a""b.
// Commas and line breaks are left as they are; inside quotes the reader keeps them.
std::string escape_csv_text(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + 2);
    for (const char c : text) {
        escaped.push_back(c);
        if (c == '"') escaped.push_back('"');
    }
    return escaped;
}

std::optional<CsvField> next_csv_field(std::string_view row, std::size_t pos) {
    // A position just at the end still yields an empty field; only one past the end stops.
    if (pos > row.size()) return std::nullopt;
    const std::size_t start = skip_white_space(row, pos);
    CsvField field;
    // A quoted value keeps its inner white space with doubled quotes made single; a quote left
    // open takes the rest of the row and ends it.
    if (start < row.size() && row[start] == '"') {
        // Text between the closing quote and the comma is not part of the value.
        const std::size_t close = scan_quoted_text(row, start + 1, &field.value);
        field.next = close == std::string_view::npos ? kCsvRowEnd : after_comma(row, close + 1);
        return field;
    }
    field.next = after_comma(row, start);
    // The comma's own position, or the row's end for the last field; the unquoted value is
    // trimmed.
    const std::size_t end = field.next == kCsvRowEnd ? row.size() : field.next - 1;
    field.value = trim_white_space(row.substr(start, end - start));
    return field;
}

Status write_csv(std::ostream& out, const CsvConfigView& config) {
    LineWriter w(out);
    // "# " followed by 76 '=' signs.
    const std::string rule = "# " + std::string(76, '=');
    w.line("{}", rule);
    w.line("# IC-7300 Configuration File - Version 10.0.0");
    w.line("# Généré automatiquement par varnolt");
    w.line("{}", rule);
    w.line("");
    // Sections are separated by one blank line; reading skips blank and '#' lines.
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        if (i > 0) w.line("");
        write_section(w, static_cast<Section>(i), config);
    }
    return w.finish();
}

// Binary mode writes each '\n' as it stands; trunc replaces an existing file.
Status write_csv(const std::filesystem::path& path, const CsvConfigView& config) {
    std::ofstream out;
    errno = 0;
    out.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return fail(fmt::format("Impossible de créer le fichier CSV : {}", errno_description(errno)));
    Status written = write_csv(out, config);
    errno = 0;
    out.close();
    // A write error is reported before any error from closing.
    if (!written.ok()) return written;
    // Closing flushes what remains, so a failure there is still a write error.
    if (out.fail()) return fail(fmt::format("Erreur d'écriture CSV : {}", errno_description(errno)));
    return {};
}

// Reads line by line while the current section persists until the next title; rows before any
// title or under an unknown title are skipped. A read error is returned after the rows before it
// have already been applied to the targets.
Status read_csv(std::istream& in, const CsvConfigTargets& config) {
    LineReader reader(in);
    Section section = Section::None;
    std::string line;
    std::vector<std::string> fields;
    while (reader.next(line)) {
        const std::string_view trimmed = trim_white_space(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        if (is_title_line(trimmed)) {
            section = section_titled(trimmed);
            continue;
        }
        if (section == Section::None || section == Section::Unrecognised) continue;
        const SectionFormat& format = format_of(section);
        split_row(trimmed, fields);
        // Rows with too few fields are dropped without error; extra fields are ignored.
        if (fields.size() < column_count(format)) continue;
        // The column-title row is recognised only by its first field; a data row whose first field
        // equals that word is skipped too.
        if (format.has_title_word && fields.front() == title_word(format)) continue;
        apply_row(section, Row(fields), config);
    }
    if (!reader.error().empty()) return fail(fmt::format("Erreur de lecture de ligne : {}", reader.error()));
    return {};
}

Status read_csv(const std::filesystem::path& path, const CsvConfigTargets& config) {
    // Declared before the stream so it outlives it; the stream reads through this buffer once it
    // is installed.
    std::array<char, 8192> buffer{};
    std::ifstream in;
    // Installed before open, while the file buffer is not yet in use.
    in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    errno = 0;
    // Binary mode keeps CRs, which LineReader strips from each row's end.
    in.open(path, std::ios::in | std::ios::binary);
    if (!in.is_open()) return fail(fmt::format("Impossible d'ouvrir le fichier CSV : {}", errno_description(errno)));
    return read_csv(in, config);
}

}  // namespace varnolt
