/*
 * Tests the CSV reader and writer against whole configurations held in memory. Each test builds a
 * CsvConfig (numbered, factory, reader baseline or awkward), then either writes it with write_csv
 * or feeds read_csv a crafted or altered text. It then compares every block through same_config,
 * so a stray change anywhere shows. Reader cases pair a file text with the edit it should make to
 * a baseline, the applied and ignored row counts and the first reason. Damage and round-trip tests
 * start from the writer's own output and alter titles, rows, line ends or quoting before reading
 * it back. Writer tests check the layout, the exact bytes of a golden file, and how replacing a
 * file on disk behaves when it fails or when permissions get in the way.
 */
#include "csv_engine/csv_engine.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "platform/path_text.hpp"
#include "support/csv_config.hpp"
#include "support/csv_text.hpp"
#include "support/ordinary_user.hpp"
#include "support/spreadsheet_save.hpp"
#include "support/temp_path.hpp"

// GCC 12 warns about members left out of designated initializers, and clang about those left out
// at the end of the read cases; leaving them at their defaults is the point of the records below.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace varnolt {
namespace {

using test_support::CsvConfig;
using test_support::make_factory_config;
using test_support::make_numbered_config;

// Appends to the shared report instead of failing at once, so a single same_config call names
// every block that differs. A size mismatch is reported alone and stops the element loop, because
// indices would no longer pair the same records. Otherwise each unequal position is named with its
// index, for example "memories[4] differs", using the element type's operator==.
template <class List>
void compare_list(const char* name, const List& actual, const List& expected, std::string& report) {
    if (actual.size() != expected.size()) {
        report += fmt::format("{}: {} records instead of {}\n", name, actual.size(), expected.size());
        return;
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (!(actual[i] == expected[i])) report += fmt::format("{}[{}] differs\n", name, i);
    }
}

// Counterpart of compare_list for blocks that hold one struct. It relies only on that struct's
// operator==, so a field that operator leaves out is never compared here.
template <class Record>
void compare_record(const char* name, const Record& actual, const Record& expected, std::string& report) {
    if (!(actual == expected)) report += fmt::format("{} differs\n", name);
}

::testing::AssertionResult same_config(const CsvConfig& actual, const CsvConfig& expected) {
    // Covers the fourteen blocks the file carries and gathers every difference into one
    // AssertionResult, so EXPECT_TRUE prints which blocks differ. A block added to CsvConfig needs
    // a line here, or a change to it would never make a test fail.
    std::string report;
    compare_list("memories", actual.memories, expected.memories, report);
    compare_list("band_edges", actual.band_edges, expected.band_edges, report);
    compare_list("cw_memories", actual.cw_memories, expected.cw_memories, report);
    compare_list("rtty_memories", actual.rtty_memories, expected.rtty_memories, report);
    compare_list("voice_memories", actual.voice_memories, expected.voice_memories, report);
    compare_list("scope_bands", actual.scope_bands, expected.scope_bands, report);
    compare_list("data_presets", actual.data_presets, expected.data_presets, report);
    compare_list("dsp_filter_sets", actual.dsp_filter_sets, expected.dsp_filter_sets, report);
    compare_record("advanced", actual.advanced, expected.advanced, report);
    compare_list("band_stacks", actual.band_stacks, expected.band_stacks, report);
    compare_record("rtty_decoder", actual.rtty_decoder, expected.rtty_decoder, report);
    compare_record("key_assignments", actual.key_assignments, expected.key_assignments, report);
    compare_record("sd_recorder", actual.sd_recorder, expected.sd_recorder, report);
    compare_record("metadata", actual.metadata, expected.metadata, report);
    // An empty report means every list and record compared equal.
    if (report.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << report;
}

// Writes the configuration into a string through the stream overload, so no file is involved. A
// failing status is recorded as a non-fatal failure, and the text the stream received is still
// returned for the caller to use.
std::string written(const CsvConfig& config) {
    std::ostringstream out;
    const Status status = write_csv(out, config.view());
    EXPECT_TRUE(status.ok()) << status.error();
    return out.str();
}

using testing::lines_of;

// A scratch folder, removed with its contents at the end of the test.
class TempDir {
public:
    // current_test_info() is only non-null while a test runs, so a TempDir must be built inside a
    // test body. The folder name carries the test's name. Anything left at that path is removed
    // before the folder is created, so each test starts from an empty folder and file_names sees
    // only what the test made.
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = testing::unique_temp_path(fmt::format("varnolt_csv_{}", info->name()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // Uses the error_code overload so that a folder that cannot be removed does not throw out of a
    // destructor. Tests that take write permission away restore it first so this removal can
    // succeed.
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Lets tests write dir / "config.csv" for a path inside the folder.
    std::filesystem::path operator/(const char* name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }
    // Every name in the folder, hidden ones included, sorted.
    std::vector<std::string> file_names() const {
        std::vector<std::string> names;
        // directory_iterator never yields "." or "..", so only real entries are listed. That lets
        // tests prove no temporary file was left beside the one they wrote.
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        // Sorted because directory iteration order is unspecified and differs between file
        // systems.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// Reads in binary mode so CR bytes, a byte-order mark and non-ASCII bytes are compared exactly,
// which the golden-file and replacement checks need. If the file cannot be opened, inserting the
// unopened buffer puts nothing into the string stream, so the result is empty.
std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every one of the 62 values differs from its default and fallback, and most from each other; each
// lies in what its field holds, at an end of it where it has ends.
AdvancedSettings awkward_advanced() {
    // Aggregate initialisation follows the declaration order of AdvancedSettings, so this list
    // must be kept in step with that order. Writing -2147483647 - 1 gives the lowest 32-bit int
    // without a literal 2147483648 that would not fit in int. The row count of the advanced
    // section in the writer tests (62) matches the number of values here.
    return {-5, -4, -3, -2, -1, 1, 2, 3, 4, 5, -2, 2, -5, 5,
            900, 11, 2, 12, 13, 14, 15, 2, 1, 2, false, 115200, false, true,
            16, 17, true, 10, 18, true, 19, true, 20, 1200, 21, 2, 1000, true, 15, true, 22,
            10, 100, 2, 18, 1700000, 1000000, 2, true, false, -2147483647 - 1, true, true, true, 2, 25,
            false, 30};
}

// ---------------------------------------------------------------------------------------------
// Reader

// Values that differ from every fallback, so that a fallback taken shows in the result.
CsvConfig reader_baseline() {
    // Starts from the numbered configuration and moves at least one record in nearly every block
    // away from its values. A read that should leave a field alone then shows a value that no
    // fallback or default would produce.
    CsvConfig c = make_numbered_config();
    MemoryChannel& m1 = c.memories[0];
    // Channel 1 has almost every field away from its default. A row for it that was applied only
    // in part, or applied at all when it should have been ignored, therefore shows in the
    // comparison.
    m1 = {.Channel = 1, .Name = "old", .FrequencyHz = 14074000, .Mode = OperatingMode::CW, .Filter = 2,
          .DataMode = true, .Duplex = DuplexMode::Plus, .OffsetHz = 600000, .ToneMode = ToneMode::Tone,
          .ToneHz = 1000, .TSqlHz = 1100, .Skip = true, .Blank = true};
    c.memories[4].FrequencyHz = 0;  // channel 5: empty, its blank flag not yet set
    for (auto& m : c.memories) {
        // Gives every other channel its own frequency, so a row that lands on the wrong index is
        // caught. For example, channel 7 gets 3000007 and channel 101 gets 3000101.
        if (m.Channel != 1 && m.Channel != 5) m.FrequencyHz = 3000000u + m.Channel;
    }
    c.band_edges[1] = {.Slot = 2, .Enabled = true, .Description = "old", .LowerHz = 1, .UpperHz = 2};
    // The first edge pair of the third scope band, set away from zero so an edge row written to
    // the wrong band or pair shows.
    c.scope_bands[2].edges[0] = {5, 6};
    c.data_presets[0] = {.Slot = 1, .Name = "P", .DataModSource = DataModSource::Mic, .UsbModLevel = 10,
                         .FilterBwHz = 500, .AgcSpeed = AgcSpeed::Slow, .ForceFlatEq = false};
    // All five filter sets become Soft with 10, 20 and 30 Hz. The DSP case can then see which mode
    // rows landed, and that a shape cell the reader skips leaves Soft in place.
    for (auto& set : c.dsp_filter_sets) set = {FilterShape::Soft, 10, 20, 30};
    c.advanced = awkward_advanced();
    c.band_stacks[0].registers[0] = {.StackIndex = 1, .FrequencyHz = 1850000, .Mode = OperatingMode::LSB,
                                     .DataMode = true, .Filter = 3, .ToneMode = ToneMode::TSql,
                                     .RepeaterToneHz = 1000, .TSqlHz = 1100};
    c.rtty_decoder = {1275, 850, true, false, false, false, TimeStampMode::Local, true, LogFormat::Baudot};
    c.key_assignments = {KeyFunction::VoiceT4, KeyFunction::CwM1, MicSpeed::Fast, VoxBehavior::Menu,
                         false, MultiDialRole::CwPitch, false};
    c.sd_recorder = {RecMode::RxOnly, RxCondition::Always, false, true, false, false, true};
    c.metadata = {"OLD", "old profile", "old notes", "2000-01-01 00:00:00"};
    return c;
}

// One case for AppliesEachCaseToTheRecords. When error is non-empty, the read must fail and only
// the message and the unchanged configuration are checked. Such cases therefore use unchanged as
// their change, and their counts are not compared.
struct ReadCase {
    const char* name;
    std::string file;
    std::function<void(CsvConfig&)> change;  // what the file changes in the baseline
    // Counts of data rows applied and ignored over the whole file, titles, comments and blank
    // lines not included.
    std::size_t applied = 0;
    std::size_t ignored = 0;
    std::string first_reason;  // of the first ignored row
    std::string error;         // empty: the read succeeds; otherwise nothing changes
};

// The twelve column titles of a memory row without the Select and Split columns. Under them, cells
// past the twelfth are never read, as the fifteen-field case shows.
const char kMemoryTitles[] = "Channel,Name,FrequencyHz,Mode,Filter,DataMode,Duplex,OffsetHz,ToneMode,ToneHz,TSqlHz,Skip\n";

// Change used by cases whose file must leave the baseline exactly as it was.
void unchanged(CsvConfig&) {}

// Builds the reader's error for a line that is not UTF-8, with its 1-based physical line number.
// Any such line fails the whole read, so these cases also expect every block unchanged.
std::string not_utf8(int line) {
    return fmt::format("Erreur de lecture de ligne : ligne {} : texte non UTF-8 (enregistrez le fichier en UTF-8)", line);
}

// Each case is read into a fresh baseline of its own. Line numbers in reasons count physical lines
// from 1, and first_reason is the reason of the first ignored row in file order.
std::vector<ReadCase> read_cases() {
    const std::string mem = std::string("[MEMORIES]\n") + kMemoryTitles;
    return {
        {"an empty file applies nothing", "", unchanged, 0, 0, "",
         "aucune ligne appliquée (aucune section reconnue)"},
        {"comments and blank lines only", "# comment\n\n   \n\t# indented comment\n  \r\n", unchanged, 0, 0, "",
         "aucune ligne appliquée (aucune section reconnue)"},
        {"rows before the first title are ignored",
         "1,\"X\",7000000,0,1,0,0,0,0,885,885,0\n[MEMORIES]\nChannel,Name,FrequencyHz,Mode,Filter,DataMode,Duplex,OffsetHz,ToneMode,ToneHz,TSqlHz,Skip\n2,\"A\",7000000,0,1,0,0,0,0,885,885,0\n",
         [](CsvConfig& c) {
             // The aggregate replaces the whole record, so fields it leaves out take
             // MemoryChannel's member defaults. The row's remaining cells must read as those
             // defaults for the case to pass. The line before the first title is the one ignored
             // row.
             c.memories[1] = {.Channel = 2, .Name = "A", .FrequencyHz = 7000000, .Mode = OperatingMode::LSB};
         },
         1, 1, "ligne 1 avant le premier titre de section"},
        {"titles differing in letter case or inner blanks name no section",
         "[memories]\n1,\"X\",7000000,0,1,0,0,0,0,885,885,0\n[ MEMORIES ]\n1,\"X\",7000000,0,1,0,0,0,0,885,885,0\n",
         unchanged, 0, 2, "", "aucune ligne appliquée (aucune section reconnue)"},
        {"an unrecognised title ends the current section, a repeated title starts it again",
         mem + "2,\"A\",7000000,0,1,0,0,0,0,885,885,0\n[OTHER]\n3,\"B\",7000000,0,1,0,0,0,0,885,885,0\n"
               "[MEMORIES]\nChannel,Name,FrequencyHz,Mode,Filter,DataMode,Duplex,OffsetHz,ToneMode,ToneHz,TSqlHz,Skip\n4,\"C\",7000000,0,1,0,0,0,0,885,885,0\n",
         [](CsvConfig& c) {
             // The [OTHER] title ends the memory rows, so channel 3 keeps its baseline. The
             // repeated [MEMORIES] with its own column-title row resumes, and channel 4 applies.
             c.memories[1] = {.Channel = 2, .Name = "A", .FrequencyHz = 7000000, .Mode = OperatingMode::LSB};
             c.memories[3] = {.Channel = 4, .Name = "C", .FrequencyHz = 7000000, .Mode = OperatingMode::LSB};
         },
         2, 1, "section inconnue « [OTHER] » à la ligne 4"},
        {"a row of 11 fields is ignored, one of 15 is applied without the cells beyond its titles",
         mem + "2,\"A\",7000000,0,1,0,0,0,0,885,885\n3,\"B\",7100000,0,1,0,0,0,0,885,885,1,2,1,extra\n",
         [](CsvConfig& c) {
             // The twelfth cell sets Skip. The cells 2, 1, 1 and "extra" lie past the twelve
             // titles and are not read, so the group and split come from the aggregate's defaults
             // rather than from those cells.
             c.memories[2] = {.Channel = 3, .Name = "B", .FrequencyHz = 7100000, .Mode = OperatingMode::LSB,
                              .Skip = true};
         },
         1, 1, "11 champs au lieu de 12 à la ligne 3"},
        {"fields beyond the columns are never read, a badly quoted one included",
         "[CW_MEMORIES]\nSlot,Name,Text\n1,\"A\",\"B\",\"x\"junk,more\n2,\"C\",\"D\"" + std::string(1000, ',') + "\n",
         [](CsvConfig& c) {
             // Each row is done once its third cell is read. The badly quoted fourth cell and the
             // run of a thousand empty cells are never examined, so both rows apply and none is
             // ignored.
             c.cw_memories[0] = {1, "A", "B"};
             c.cw_memories[1] = {2, "C", "D"};
         },
         2, 0, ""},
        {"bad or unknown channel keys are ignored; P1 is 100 in the file",
         mem + "P1,\"A\",1,0,1,0,0,0,0,885,885,0\n0,\"A\",1,0,1,0,0,0,0,885,885,0\n"
               "102,\"A\",1,0,1,0,0,0,0,885,885,0\n-1,\"A\",1,0,1,0,0,0,0,885,885,0\n"
               ",\"A\",1,0,1,0,0,0,0,885,885,0\n100,\"P1\",7000000,1,1,0,0,0,0,885,885,0\n"
               "+0101,\"P2\",7200000,1,1,0,0,0,0,885,885,0\n",
         [](CsvConfig& c) {
             // Channel 100 sits at index 99. P1 is refused as a key although the same text is
             // accepted as a name. Keys 0, 102, -1 and the empty one are ignored too, five in all,
             // while +0101 reads as 101.
             c.memories[99] = {.Channel = 100, .Name = "P1", .FrequencyHz = 7000000, .Mode = OperatingMode::USB};
             c.memories[100] = {.Channel = 101, .Name = "P2", .FrequencyHz = 7200000, .Mode = OperatingMode::USB};
         },
         2, 5, "clé inconnue « P1 » en colonne 1 à la ligne 3"},
        {"a row with a number that does not read is ignored whole; codes outside their set keep the record's",
         mem + "1,\"new\",14.1,9,0,x,x,x,x,x,x,x\n5,\"x\",0,1,1,0,0,0,0,885,885,\n6,\"ok\",0,9,0,2,7,0,7,885,885,0\n",
         [](CsvConfig& c) {
             // Row 1 fails on 14.1 and row 5 on its empty Skip cell, so both channels stay whole.
             // Row 6 applies its name and zero frequency, and a zero frequency sets Blank. Mode 9,
             // filter 0, data mode 2, duplex 7 and tone mode 7 lie outside their sets and leave
             // the baseline's values.
             MemoryChannel& m = c.memories[5];
             m.Name = "ok";
             m.FrequencyHz = 0;
             m.Blank = true;
         },
         1, 2, "nombre illisible « 14.1 » en colonne 3 à la ligne 3"},
        {"memory values taken as read, a duplex outside its set keeps the record's",
         mem + "2,\"Quinze_lettres!\",18446744073709551615,7,3,1,7,+0600000,2,0,65535,1\n"
               "3,\"x\",7000000,6,2,0,2,100,1,670,2541,0\n",
         [](CsvConfig& c) {
             // The largest uint64 frequency, TSqlHz 65535, ToneHz 0 and a leading + on the offset
             // are all taken as read. Duplex 7 is outside its set, so channel 2 keeps the duplex
             // it had.
             c.memories[1] = {.Channel = 2, .Name = "Quinze_lettres!", .FrequencyHz = 18446744073709551615u,
                              .Mode = OperatingMode::RTTY_R, .Filter = 3, .DataMode = true,
                              .OffsetHz = 600000, .ToneMode = ToneMode::TSql,
                              .ToneHz = 0, .TSqlHz = 65535, .Skip = true};
             // Without a Split column the split follows the shift: this row's duplex reads as Plus
             // with a non-zero offset, so Split comes out true.
             c.memories[2] = {.Channel = 3, .Name = "x", .FrequencyHz = 7000000, .Mode = OperatingMode::CW_R,
                              .Filter = 2, .Duplex = DuplexMode::Plus, .OffsetHz = 100, .ToneMode = ToneMode::Tone,
                              .ToneHz = 670, .TSqlHz = 2541, .Split = true};
         },
         2, 0, ""},
        {"two rows for the same channel: the later wins",
         mem + "2,\"first\",7000000,0,1,0,0,0,0,885,885,0\n2,\"second\",7100000,3,1,0,0,0,0,885,885,0\n",
         [](CsvConfig& c) {
             // The second row overwrites what the first wrote; both still count as applied.
             c.memories[1] = {.Channel = 2, .Name = "second", .FrequencyHz = 7100000, .Mode = OperatingMode::CW};
         },
         2, 0, ""},
        {"number syntax; a value beyond its field's type is outside its set, the rest of the row applied",
         "[ADVANCED_SETTINGS]\nKey,Value\nSSB_TX_Bass,+5\nSSB_TX_Treble,05\nSSB_RX_Bass,-3\nBeep_Level,-3\n"
         "Mic_Gain,5.0\nRF_Power,256\nAM_TX_Bass,200\nAM_TX_Treble,-128\nSplit_Offset_Hz,-2147483648\n"
         "CW_Pitch_Hz, 7 \nVOX_Gain,+\nNR_Level,1x\nVOX_Delay_ms,7 0\nAnti_VOX,0000000000000000000000042\n"
         "CIV_Baud_Rate,4294967296\n",
         [](CsvConfig& c) {
             // Fifteen rows: the five ignored are Beep_Level -3, Mic_Gain 5.0, VOX_Gain +,
             // NR_Level 1x and VOX_Delay_ms "7 0". The ten applied include RF_Power 256,
             // AM_TX_Bass 200, AM_TX_Treble -128 and CIV_Baud_Rate 4294967296. These lie beyond
             // what their fields hold and leave the value unchanged, yet the row counts. The same
             // -3 is readable for SSB_RX_Bass but not for Beep_Level, so the field decides whether
             // a sign reads.
             auto& a = c.advanced;
             a.SSB_TX_Bass = 5;
             a.SSB_TX_Treble = 5;
             a.SSB_RX_Bass = -3;
             a.Split_Offset_Hz = std::numeric_limits<std::int32_t>::min();
             // The blanks around 7 are trimmed before the number is read. The 25-digit Anti_VOX
             // value reads as 42 because leading zeros are not bounded.
             a.CW_Pitch_Hz = 7;
             a.Anti_VOX = 42;
         },
         10, 5, "nombre illisible « -3 » en colonne 2 à la ligne 6"},
        {"advanced rows: key alone, empty value, unknown key, switches",
         "[ADVANCED_SETTINGS]\nKey,Value\nRF_Power\nMic_Gain,\nrf_power,1\nCIV_Transceive,1\nQuick_Split,x\n"
         "Split_Mode,-1\n",
         [](CsvConfig& c) { c.advanced.CIV_Transceive = true; }, 1, 5, "1 champ au lieu de 2 à la ligne 3"},
        {"metadata: the column-title row again is no row, the title word as call sign is; any date text is taken",
         "[METADATA]\nCallsign,ProfileName,Notes,LastSaved\n\"Callsign\",\"ProfileName\",\"Notes\",\"LastSaved\"\n"
         "\"Callsign\",\"F, G\",\"\",\"pas une date\"\n",
         [](CsvConfig& c) { c.metadata = {"Callsign", "F, G", "", "pas une date"}; }, 1, 0, ""},
        {"a key-assignments title row in lower case names no column: the section is refused",
         "[KEY_ASSIGNMENTS]\nmicupkey,micdownkey,micspeed,voxbehavior,autotuneenabled,multidialrole,"
         "tunerlongpushbypass\n",
         unchanged, 0, 1, "",
         "aucune ligne appliquée (pas de ligne de titres de colonnes sous le titre de la ligne 1, valeurs actuelles "
         "gardées)"},
        {"key assignment ranges",
         "[KEY_ASSIGNMENTS]\nMicUpKey,MicDownKey,MicSpeed,VoxBehavior,AutoTuneEnabled,MultiDialRole,TunerLongPushBypass\n13,14,9,5,0,7,0\n",
         [](CsvConfig& c) {
             // Only the up key changes, to what code 13 reads as. Codes 14, 9, 5 and 7 keep the
             // baseline's values, and the row still counts once as applied.
             c.key_assignments = {KeyFunction::Disabled, KeyFunction::CwM1, MicSpeed::Fast, VoxBehavior::Menu,
                                  false, MultiDialRole::CwPitch, false};
         },
         1, 0, ""},
        {"band stacks: registers by position 1-3 only",
         "[BAND_STACKING_REGISTERS]\nBandCode,StackIndex,FrequencyHz,Mode,DataMode,Filter,ToneMode,RepeaterToneHz,TSqlHz\n1,0,1,1,1,1,1,1,1\n1,4,1,1,1,1,1,1,1\n1,x,1,1,1,1,1,1,1\n"
         "14,1,1,1,1,1,1,1,1\n2,2,3550000,7,1,3,2,1000,1100\n1,1,x,x,x,x,x,x,x\n",
         [](CsvConfig& c) {
             // Only the fifth data row (band 2, register 2) applies. Register indices 0, 4 and x,
             // band 14 (beyond the thirteen stacks) and a row of x values are each ignored, five
             // in all.
             c.band_stacks[1].registers[1] = {.StackIndex = 2, .FrequencyHz = 3550000, .Mode = OperatingMode::RTTY_R,
                                              .DataMode = true, .Filter = 3, .ToneMode = ToneMode::TSql,
                                              .RepeaterToneHz = 1000, .TSqlHz = 1100};
         },
         1, 5, "clé inconnue « 0 » en colonne 2 à la ligne 3"},
        {"scope edges: pair by position 1-3 only",
         "[SCOPE_FIXED_EDGES]\nBandNumber,EdgeIndex,LowerHz,UpperHz\n1,4,1,2\n1,0,1,2\n1,99999999999999999999999,1,2\n14,1,1,2\n2,3,100,200\n3,1,x,\n",
         [](CsvConfig& c) { c.scope_bands[1].edges[2] = {100, 200}; }, 1, 5,
         "clé inconnue « 4 » en colonne 2 à la ligne 3"},
        {"data presets: values outside what their fields hold keep the record's",
         "[PRESETS_DATA]\nSlot,Name,DataModSource,UsbModLevel,FilterBwHz,AgcSpeed,ForceFlatEq\n1,\"A\",x,x,x,x,x\n2,\"B\",5,101,2400,4,0\n3,\"C\",4,0,50,0,7\n5,\"D\",0,0,0,0,0\n",
         [](CsvConfig& c) {
             // Preset 2 takes its name and bandwidth, but source 5, level 101 and AGC 4 keep the
             // baseline's values. Preset 3's 7 is no switch value, so it keeps its flat-EQ flag.
             // Preset 1 fails on x, and slot 5 is beyond the four presets.
             const DataPreset kept = c.data_presets[1];
             c.data_presets[1] = {2, "B", kept.DataModSource, kept.UsbModLevel, 2400, kept.AgcSpeed, false};
             c.data_presets[2] = {3, "C", DataModSource::MicUsb, 0, 50, AgcSpeed::Off, c.data_presets[2].ForceFlatEq};
         },
         2, 2, "nombre illisible « x » en colonne 3 à la ligne 3"},
        {"DSP filters: mode words, shapes, the AM and FM shape column not read",
         "[DSP_FILTERS]\nMode,Shape,FIL1_Hz,FIL2_Hz,FIL3_Hz\nSSB,1,1,2,3\nCW,x,1,1,1\nRTTY,2,4,5,6\n"
         "AM,x,7,8,9\nssb,0,9,9,9\n",
         [](CsvConfig& c) {
             // SSB, RTTY and AM apply. The CW row fails on x in its Shape cell, and "ssb" in lower
             // case names no mode, so CW keeps 10/20/30. AM's x is never read because AM takes no
             // shape from the file, and it keeps Soft.
             c.dsp_filter_sets[0] = {FilterShape::Soft, 1, 2, 3};
             c.dsp_filter_sets[2] = {FilterShape::Soft, 4, 5, 6};
             c.dsp_filter_sets[3] = {FilterShape::Soft, 7, 8, 9};
         },
         3, 2, "nombre illisible « x » en colonne 2 à la ligne 4"},
        {"RTTY decoder values",
         "[RTTY_DECODER_SETTINGS]\nMarkHz,ShiftHz,KeyingPolarityRev,DecodeUsos,AutoCrLf,TwinPeakFilter,TimeStampMode,SdLogging,LogFormat\n1615,200,0,1,0,1,7,0,2\n",
         [](CsvConfig& c) {
             // The four switches take the row's 0 and 1 cells. TimeStampMode 7 and LogFormat 2
             // come out as the baseline's values.
             c.rtty_decoder = {1615, 200, false, true, false, true, TimeStampMode::Local, false, LogFormat::Baudot};
         },
         1, 0, ""},
        {"SD recorder values",
         "[SD_RECORDER_SETTINGS]\nRecMode,RxCondition,FileSplit,PttAutoRec,PrevRecBuffer,PlayerAutoMonitor,ExtraPathRec\n3,5,0,1,0,1,1\n",
         [](CsvConfig& c) { c.sd_recorder = {RecMode::RxOnly, RxCondition::Always, false, true, false, true, true}; },
         1, 0, ""},
        {"band edges: unknown slot, quoted and unquoted texts",
         "[BAND_EDGES]\nSlot,Enabled,Description,LowerHz,UpperHz\n31,1,\"x\",1,2\n2,x,\"  spaced  \",x,x\n3,5, plain text ,10,20\n",
         [](CsvConfig& c) { c.band_edges[2] = {3, c.band_edges[2].Enabled, "plain text", 10, 20}; }, 1, 2,
         "clé inconnue « 31 » en colonne 1 à la ligne 3"},
        {"keyer and voice texts",
         "[CW_MEMORIES]\nSlot,Name,Text\n1,\"Nom, virgule\",\"Il dit \"\"73\"\"\"\n9,\"x\",\"y\"\n[RTTY_MEMORIES]\nSlot,Text\n2,\"RY\"\n"
         "[VOICE_MEMORIES]\nSlot,Title\n8,\"Titre\"\n",
         [](CsvConfig& c) {
             // A doubled quote inside quotes reads as one quote, and a comma inside quotes stays
             // in the text. Slot 9 is past the eight CW memories and is the ignored row.
             c.cw_memories[0] = {1, "Nom, virgule", "Il dit \"73\""};
             c.rtty_memories[1] = {2, "RY"};
             c.voice_memories[7] = {8, "Titre"};
         },
         3, 1, "clé inconnue « 9 » en colonne 1 à la ligne 4"},
        {"quoting the writer never produces",
         "[CW_MEMORIES]\nSlot,Name,Text\n1,\"A\" junk ,\"B\"\n2,ab\"c,\"d\"\n3,\"unterminated\n",
         [](CsvConfig& c) { c.cw_memories[1] = {2, "ab\"c", "d"}; }, 1, 2,
         "texte mal délimité en colonne 2 à la ligne 3"},
        {"CR LF line ends",
         "[METADATA]\r\nCallsign,ProfileName,Notes,LastSaved\r\n\"A\",\"B\",\"C\",\"D\"\r\n[MEMORIES]\r\nChannel,Name,FrequencyHz,Mode,Filter,DataMode,Duplex,OffsetHz,ToneMode,ToneHz,TSqlHz,Skip\r\n2,\"A\",7000000,3,1,0,0,0,0,885,885,1\r\n",
         [](CsvConfig& c) {
             c.metadata = {"A", "B", "C", "D"};
             // The CR before each LF is dropped, so CR LF files read exactly like LF ones.
             c.memories[1] = {.Channel = 2, .Name = "A", .FrequencyHz = 7000000, .Mode = OperatingMode::CW,
                              .Skip = true};
         },
         2, 0, ""},
        {"CR line ends alone make one line that names no section",
         "[MEMORIES]\r2,\"A\",7000000,3,1,0,0,0,0,885,885,1\r3,\"B\",7000000,3,1,0,0,0,0,885,885,1\r", unchanged, 0,
         1, "", "aucune ligne appliquée (fins de ligne CR seules ?)"},
        {"a semicolon separator: titles padded with it still open their section, rows are one field",
         "[MEMORIES];;;;;;;;;;;\nChannel;Name;FrequencyHz;Mode;Filter;DataMode;Duplex;OffsetHz;ToneMode;ToneHz;TSqlHz;"
         "Skip\n2;\"A\";7000000;3;1;0;0;0;0;885;885;1\n",
         unchanged, 0, 2, "", "aucune ligne appliquée (pas de ligne de titres de colonnes sous le titre de la ligne 1, valeurs actuelles "
         "gardées : séparateur ';' ?)"},
        {"a tab separator is named as such",
         "[MEMORIES]\nChannel\tName\tFrequencyHz\tMode\tFilter\tDataMode\tDuplex\tOffsetHz\tToneMode\tToneHz\t"
         "TSqlHz\tSkip\n2\tA; B\t7000000\t3\t1\t0\t0\t0\t0\t885\t885\t1\n",
         unchanged, 0, 2, "", "aucune ligne appliquée (pas de ligne de titres de colonnes sous le titre de la ligne 1, "
         "valeurs actuelles gardées : fichier séparé par des tabulations ?)"},
        {"a semicolon separator under clean titles gives rows of one field",
         "[MEMORIES]\n2;\"A\";7000000;3;1;0;0;0;0;885;885;1\n", unchanged, 0, 1, "",
         "aucune ligne appliquée (pas de ligne de titres de colonnes sous le titre de la ligne 1, valeurs actuelles "
         "gardées : séparateur ';' ?)"},
        {"a byte-order mark before the first title is skipped",
         "\xEF\xBB\xBF[METADATA]\nCallsign,ProfileName,Notes,LastSaved\n\"A\",\"B\",\"C\",\"D\"\n", [](CsvConfig& c) { c.metadata = {"A", "B", "C", "D"}; },
         1, 0, ""},
        {"a byte-order mark before a comment is skipped",
         "\xEF\xBB\xBF# commentaire\n[VOICE_MEMORIES]\nSlot,Title\n1,\"A\"\n", [](CsvConfig& c) { c.voice_memories[0].Title = "A"; },
         1, 0, ""},
        {"a byte-order mark before a later title starts that section",
         "[METADATA]\nCallsign,ProfileName,Notes,LastSaved\n\"A\",\"B\",\"C\",\"D\"\n\xEF\xBB\xBF[MEMORIES]\n" + std::string(kMemoryTitles) +
             "2,\"M\",7000000,3,1,0,0,0,0,885,885,0\n",
         [](CsvConfig& c) {
             // A byte-order mark in the middle of a file, as two files joined end to end leave it,
             // is skipped and the title after it still opens its section.
             c.metadata = {"A", "B", "C", "D"};
             c.memories[1] = {.Channel = 2, .Name = "M", .FrequencyHz = 7000000, .Mode = OperatingMode::CW};
         },
         2, 0, ""},
        {"a byte-order mark before a later title in quotes and empty cells",
         "[VOICE_MEMORIES]\nSlot,Title\n1,\"A\"\n\xEF\xBB\xBF\"[CW_MEMORIES]\",,\nSlot,Name,Text\n2,\"N\",\"T\"\n",
         [](CsvConfig& c) {
             // The mark stands before the opening quote of the title. The quoted title followed
             // only by empty cells still opens [CW_MEMORIES].
             c.voice_memories[0].Title = "A";
             c.cw_memories[1] = {2, "N", "T"};
         },
         2, 0, ""},
        {"a byte-order mark before a data row, a column-title row and a comment",
         "[VOICE_MEMORIES]\n\xEF\xBB\xBFSlot,Title\n1,\"A\"\n\xEF\xBB\xBF" "2,\"B\"\n\xEF\xBB\xBF# 3,\"C\"\n",
         [](CsvConfig& c) {
             // Marks before the column titles, a data row and a comment are all dropped. The third
             // line stays a comment, so only two rows apply.
             c.voice_memories[0].Title = "A";
             c.voice_memories[1].Title = "B";
         },
         2, 0, ""},
        {"a byte-order mark inside a quoted text is part of the text",
         "[VOICE_MEMORIES]\nSlot,Title\n1,\"A\n\xEF\xBB\xBF[CW_MEMORIES]\"\n",
         [](CsvConfig& c) { c.voice_memories[0].Title = "A\n\xEF\xBB\xBF[CW_MEMORIES]"; }, 1, 0, ""},
        {"titles in quotes or followed by empty cells, lines of empty cells",
         "\"[METADATA]\",,,\n,,,\n \"Callsign\",\"ProfileName\",\"Notes\",\"LastSaved\" \n\"A\",\"B\",\"C\",\"D\",,,\n"
         "[MEMORIES] , , \n , ,\t,\n" + std::string(kMemoryTitles) + "2,,7000000,3,1,0,0,0,0,885,885,1,,\n\" [VOICE_MEMORIES] \"\n,\nSlot,Title\n3,\"V\"\n",
         [](CsvConfig& c) {
             // Titles in quotes or padded with empty cells open their sections, and lines of only
             // empty cells are skipped. The memory row's empty name cell gives an empty name, and
             // its two trailing empty cells lie past the columns.
             c.metadata = {"A", "B", "C", "D"};
             c.memories[1] = {.Channel = 2, .FrequencyHz = 7000000, .Mode = OperatingMode::CW, .Skip = true};
             c.voice_memories[2].Title = "V";
         },
         3, 0, ""},
        {"comments in quotes or followed by empty cells",
         "# commentaire,,,\n\"# commentaire, cité\",,\n[VOICE_MEMORIES]\nSlot,Title\n\"# pas un commentaire\",\"x\"\n"
         "2,\"# titre\"\n",
         [](CsvConfig& c) { c.voice_memories[1].Title = "# titre"; }, 1, 1,
         "clé inconnue « # pas un commentaire » en colonne 1 à la ligne 5"},
        {"a text in quotes that begins as no title or as a comment, beside a text, is a data row",
         "[METADATA]\nCallsign,ProfileName,Notes,LastSaved\n\"[F4ABC]\",\"\",\"\",\"\"\n[VOICE_MEMORIES]\nSlot,Title\n\"# x\",\"\"\n1,\"# y\"\n",
         [](CsvConfig& c) {
             // The quoted [F4ABC] stands beside other cells, so it is a call sign, not a title.
             // The quoted "# x" in the key column is a key, not a comment, and its row is ignored
             // as unknown.
             c.metadata = {"[F4ABC]", "", "", ""};
             c.voice_memories[0].Title = "# y";
         },
         2, 1, "clé inconnue « # x » en colonne 1 à la ligne 6"},
        {"Unicode white space is trimmed from lines and fields",
         "\u3000[METADATA]\u00A0\nCallsign,ProfileName,Notes,LastSaved\n\u2003\"A\"\u2009,\" B \",C\u202F,\"D\"\u205F\n",
         [](CsvConfig& c) { c.metadata = {"A", " B ", "C", "D"}; }, 1, 0, ""},
        {"a quoted text continues over line ends",
         "[METADATA]\nCallsign,ProfileName,Notes,LastSaved\n\"Q0ZZZ\",\"Profil\",\"ligne 1\n# pas un commentaire\n[PAS_UN_TITRE]\n\r\n\",\"2026\"\n"
         "[MEMORIES]\nChannel,Name,FrequencyHz,Mode,Filter,DataMode,Duplex,OffsetHz,ToneMode,ToneHz,TSqlHz,Skip\n2,\"A\",7000000,3,1,0,0,0,0,885,885,0\n",
         [](CsvConfig& c) {
             // Inside quotes, line ends, a line starting with # and a bracketed line are all text.
             // The CR of the CR LF inside the notes is kept as well.
             c.metadata = {"Q0ZZZ", "Profil", "ligne 1\n# pas un commentaire\n[PAS_UN_TITRE]\n\r\n", "2026"};
             c.memories[1] = {.Channel = 2, .Name = "A", .FrequencyHz = 7000000, .Mode = OperatingMode::CW};
         },
         2, 0, ""},
        {"a quote that never closes ignores its row; the rows after it are still read",
         "[CW_MEMORIES]\nSlot,Name,Text\n1,\"A\",\"open text\nsecond line\n2,B,C\n[VOICE_MEMORIES]\nSlot,Title\n3,Titre\n",
         [](CsvConfig& c) {
             c.cw_memories[1] = {2, "B", "C"};
             c.voice_memories[2] = {3, "Titre"};
         },
         2, 2, "guillemet non fermé à la ligne 3"},
        {"a name without its closing quote does not swallow the next row's name",
         mem + "1,\"SANS FIN,7000000,3,1,0,0,0,0,885,885,0\n2,\"A\",7100000,3,1,0,0,0,0,885,885,0\n"
               "3,\"B\",7200000,3,1,0,0,0,0,885,885,0\n",
         [](CsvConfig& c) {
             c.memories[1] = {.Channel = 2, .Name = "A", .FrequencyHz = 7100000, .Mode = OperatingMode::CW};
             c.memories[2] = {.Channel = 3, .Name = "B", .FrequencyHz = 7200000, .Mode = OperatingMode::CW};
         },
         2, 1, "guillemet non fermé à la ligne 3"},
        {"several quotes that never close: each row is ignored",
         "[CW_MEMORIES]\nSlot,Name,Text\n1,\"A\",\"open\n2,B,C\n3,\"D\",\"E\n[VOICE_MEMORIES]\nSlot,Title\n3,Titre\n",
         [](CsvConfig& c) {
             c.cw_memories[1] = {2, "B", "C"};
             c.voice_memories[2] = {3, "Titre"};
         },
         2, 2, "guillemet non fermé à la ligne 3"},
        {"a quote left open in the only row: nothing is applied",
         "[METADATA]\nCallsign,ProfileName,Notes,LastSaved\n\"Q0ZZZ\",\"Profil\",\"notes sans fin\n2026\n", unchanged, 0, 2, "",
         "aucune ligne appliquée (guillemet non fermé à la ligne 3)"},
        // Rows that stand inside a text another row above left open: each is read with its own
        // quotes, as if the row above were not there.
        {"a row inside an open text whose own text closes cleanly below is joined",
         "[CW_MEMORIES]\nSlot,Name,Text\n1,\"A\",\"open\n2,a\"b,\"c\nd\",x\n3,\"B\",\"C\"\n",
         [](CsvConfig& c) {
             c.cw_memories[1] = {2, "a\"b", "c\nd"};
             c.cw_memories[2] = {3, "B", "C"};
         },
         2, 1, "guillemet non fermé à la ligne 3"},
        {"a row inside an open text whose own text closes badly below stays alone",
         "[CW_MEMORIES]\nSlot,Name,Text\n1,\"A\",\"open\n2,a\",7,\"x\ny\"z\n3,\"B\",\"C\"\n",
         [](CsvConfig& c) { c.cw_memories[2] = {3, "B", "C"}; }, 1, 3, "guillemet non fermé à la ligne 3"},
        {"a row inside an open text, already badly quoted on its own line, is joined",
         "[CW_MEMORIES]\nSlot,Name,Text\n1,\"A\",\"open\n2,\"a\"b,\"c\nd\",x\n3,\"B\",\"C\"\n",
         [](CsvConfig& c) { c.cw_memories[2] = {3, "B", "C"}; }, 1, 2, "guillemet non fermé à la ligne 3"},
        {"rows inside an open text that closes nowhere are each ignored at their own line",
         "[CW_MEMORIES]\nSlot,Name,Text\n1,\"A\",\"open\n2,a\",7,\"x\n3,B,C\n",
         [](CsvConfig& c) { c.cw_memories[2] = {3, "B", "C"}; }, 1, 2, "guillemet non fermé à la ligne 3"},
        {"a line that is not UTF-8 after an open quote: nothing is applied",
         "[CW_MEMORIES]\nSlot,Name,Text\n1,\"A\",\"open text\n2,B,C\n[VOICE_MEMORIES]\nSlot,Title\n3,Titre\n4,\"\xFF\"\n5,Apres\n", unchanged, 0, 0,
         "", not_utf8(8)},
        {"a line that is not UTF-8 stops the reading; nothing is applied",
         mem + "2,\"A\",7000000,3,1,0,0,0,0,885,885,0\n3,\"\xFF\",7000000,3,1,0,0,0,0,885,885,0\n"
               "4,\"C\",7000000,3,1,0,0,0,0,885,885,0\n",
         unchanged, 0, 0, "", not_utf8(4)},
        {"an encoded surrogate is not UTF-8", "[METADATA]\nCallsign,ProfileName,Notes,LastSaved\n\"\xED\xA0\x80\",\"B\",\"C\",\"D\"\n", unchanged, 0, 0, "",
         not_utf8(3)},
        {"a name in Windows-1252", "[VOICE_MEMORIES]\r\nSlot,Title\r\n1,\"A\"\r\n2,\"R\xE9p\xE9teur\"\r\n", unchanged, 0, 0, "",
         not_utf8(4)},
        {"UTF-16 with its byte-order mark", std::string("\xFF\xFE[\0V\0", 6), unchanged, 0, 0, "", not_utf8(1)},
        // The program's own files hold every section and end with a line end: a file that lacks a
        // section may have been cut, and its last line with it.
        {"a last line without its line end, in a file that lacks sections, may be cut: refused",
         mem + "2,\"A\",7000000,3,1,0,0,0,0,885,885,0\r\n3,\"B\",7000000,3,1,0,0,0,0,885,885,0,1,1",
         [](CsvConfig& c) {
             // Channel 3's row has no line end, and the file holds no section but memories, so the
             // row may have been cut and is refused. Channel 2 above it applies.
             c.memories[1] = {.Channel = 2, .Name = "A", .FrequencyHz = 7000000, .Mode = OperatingMode::CW};
         },
         1, 1, "dernière ligne sans fin de ligne à la ligne 4 : fichier coupé ?"},
        {"a last row over two lines without its line end is refused as well",
         "[VOICE_MEMORIES]\r\nSlot,Title\r\n2,\"U\"\r\n3,\"deux\nlignes\"", [](CsvConfig& c) { c.voice_memories[1].Title = "U"; },
         1, 1, "dernière ligne sans fin de ligne à la ligne 4 : fichier coupé ?"},
        {"a last line that ends with CR alone lost only its LF: applied",
         "[VOICE_MEMORIES]\r\nSlot,Title\r\n2,\"U\"\r\n3,\"V\"\r", [](CsvConfig& c) {
             // A final CR alone counts as a line end, so the last row applies.
             c.voice_memories[1].Title = "U";
             c.voice_memories[2].Title = "V";
         },
         2, 0, ""},
        {"a title or comment last without its line end loses nothing",
         "[VOICE_MEMORIES]\nSlot,Title\n2,\"U\"\n[KEY_ASSIGNMENTS]", [](CsvConfig& c) { c.voice_memories[1].Title = "U"; }, 1, 0,
         ""},
    };
}

// Each case runs in an immediately invoked lambda, so an ASSERT failure returns from that case
// only and the loop goes on to the next case.
TEST(CsvReader, AppliesEachCaseToTheRecords) {
    for (const ReadCase& test : read_cases()) [&] {
        SCOPED_TRACE(test.name);
        CsvConfig actual = reader_baseline();
        CsvConfig expected = reader_baseline();
        // The expected configuration is the baseline put through the case's change; the actual one
        // only ever goes through read_csv.
        test.change(expected);
        std::istringstream in(test.file);
        // Reads through the stream overload into the records actual.targets() hands out, so no
        // file is involved.
        const Result<CsvReadReport> read = read_csv(in, actual.targets());
        if (test.error.empty()) {
            ASSERT_TRUE(read.ok()) << read.error();
            EXPECT_EQ(read->applied, test.applied);
            EXPECT_EQ(read->ignored, test.ignored);
            EXPECT_EQ(read->first_reason, test.first_reason);
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error(), test.error);
        }
        // Checked on both paths: a failed read must leave every block as the baseline had it.
        EXPECT_TRUE(same_config(actual, expected));
    }();
}

// The select-memory group and the split are the last memory columns. A row without them (every
// file written before they existed, and such a file a spreadsheet padded with empty cells) keeps
// the record's group and is split exactly when it transmits shifted. A cell there that holds no
// group 0-3 or split 0-1 (notes typed there) keeps the record's value and is counted; the row is
// applied. Fields beyond the last column are ignored.
TEST(CsvReader, TheGroupAndTheSplitAreTheLastMemoryColumns) {
    // Rows for channels 2 to 12 cover the last two columns in every shape: both present, both
    // absent, one present, empty, "+01", values beyond 0-3 or 0-1, free text, cells past Split,
    // and an unreadable frequency.
    const std::string file =
        "[MEMORIES]\n"
        "Channel,Name,FrequencyHz,Mode,Filter,DataMode,Duplex,OffsetHz,ToneMode,ToneHz,TSqlHz,Skip,Select,Split\n"
        "2,\"A\",7000000,0,1,0,0,0,0,885,885,0,3,1\n"
        "3,\"B\",7000000,0,1,0,1,600000,0,885,885,0\n"
        "4,\"C\",7000000,0,1,0,0,0,0,885,885,0,1\n"
        "5,\"D\",7000000,0,1,0,2,100,0,885,885,0,1,\n"
        "6,\"E\",7000000,0,1,0,0,0,0,885,885,0,,\n"
        "7,\"F\",7000000,0,1,0,1,600000,0,885,885,0,+01,0\n"
        "8,\"G\",7000000,0,1,0,0,0,0,885,885,0,7,oui\n"
        "9,\"H\",7000000,0,1,0,1,600000,0,885,885,0,à revoir,\"relais, HS\"\n"
        "10,\"I\",7000000,0,1,0,0,0,0,885,885,0,1,1,notes,encore\n"
        "11,\"J\",x,0,1,0,0,0,0,885,885,0,notes,notes\n"
        "12,\"K\",7000000,0,1,0,2,0,0,885,885,0,x\n";
    // position is the memory index, one below the channel number; expected gives the group, split
    // and name each row must leave.
    const struct {
        std::size_t position;
        std::uint8_t select;
        bool split;
        const char* name;  // the row was applied when the name is the file's
    } expected[] = {{1, 3, true, "A"},  {2, 2, true, "B"},  {3, 1, false, "C"}, {4, 1, true, "D"},
                    {5, 2, false, "E"}, {6, 1, false, "F"}, {7, 2, true, "G"}, {8, 2, false, "H"},
                    {9, 1, true, "I"},  {10, 2, true, "old"}, {11, 2, false, "K"}};
    // Every tested channel starts with the name "old" and group 2, so both a kept group and an
    // ignored row show in the checks below.
    CsvConfig config = reader_baseline();
    for (const auto& e : expected) {
        config.memories[e.position].Name = "old";
        config.memories[e.position].Select = 2;
        // G is split on one frequency and H not beside its offset: unreadable split cells keep both.
        config.memories[e.position].Split = e.position == 7 || e.position == 10;
    }
    std::istringstream in(file);
    const Result<CsvReadReport> read = read_csv(in, config.targets());
    ASSERT_TRUE(read.ok()) << read.error();
    // Ten rows apply. Only channel 11's row is ignored, for its unreadable frequency, even though
    // notes fill its group and split cells.
    EXPECT_EQ(read->applied, 10u);
    EXPECT_EQ(read->ignored, 1u);
    EXPECT_EQ(read->first_reason, "nombre illisible « x » en colonne 3 à la ligne 12");
    for (const auto& e : expected) {
        SCOPED_TRACE(e.position + 1);
        EXPECT_EQ(config.memories[e.position].Select, e.select);
        EXPECT_EQ(config.memories[e.position].Split, e.split);
        EXPECT_EQ(config.memories[e.position].Name, e.name);
    }
    // The ignored row's notes are not counted: the row itself is reported. A number names what its
    // field holds; a cell that holds no number has none.
    EXPECT_EQ(read->refused_values,
              (std::vector<CsvRefusedValue>{{"[MEMORIES]", "canal 8, Select", "7", "0…3", 9},
                                            {"[MEMORIES]", "canal 8, Split", "oui", "", 9},
                                            {"[MEMORIES]", "canal 9, Select", "à revoir", "", 10},
                                            {"[MEMORIES]", "canal 9, Split", "relais, HS", "", 10},
                                            {"[MEMORIES]", "canal 12, Select", "x", "", 13}}));
    EXPECT_EQ(read->refused_value_count, 5u);
}

// The report keeps one entry per section in file order: the rows before any title, each known
// title, and each unknown title line on its own. A repeated known title adds to its first entry,
// which is why the voice memories show three applied rows.
TEST(CsvReader, CountsRowsBySectionInTheOrderTheFileReachesThem) {
    const std::string file = std::string("2,\"X\"\n[VOICE_MEMORIES]\nSlot,Title\n1,\"A\"\n9,\"B\"\n[memories]\n1,\"C\"\n") +
                             "[BAND_EDGES]\nSlot,Enabled,Description,LowerHz,UpperHz\n2,1,\"D\",1,2\n" +
                             "[OTHER]\n3\n[VOICE_MEMORIES]\nSlot,Title\n2,\"E\"\n3,x\"\n";
    CsvConfig config = reader_baseline();
    std::istringstream in(file);
    const Result<CsvReadReport> read = read_csv(in, config.targets());
    ASSERT_TRUE(read.ok()) << read.error();
    const auto summary = [](const CsvSectionReport& s) {
        // Kind is printed as its integer, so the expected strings below depend on the order of
        // CsvSectionKind's enumerators.
        return fmt::format("{}|{}@{}|{}|{}|{}", static_cast<int>(s.kind), s.title, s.line, s.applied, s.ignored,
                           s.first_reason);
    };
    std::vector<std::string> sections;
    for (const CsvSectionReport& section : read->sections) sections.push_back(summary(section));
    // Each unknown title line counts its own rows.
    EXPECT_EQ(sections, (std::vector<std::string>{
                            "3|@0|0|1|ligne 1 avant le premier titre de section",
                            "0|[VOICE_MEMORIES]@0|3|1|clé inconnue « 9 » en colonne 1 à la ligne 5",
                            "1|[memories]@6|0|1|section inconnue « [memories] » à la ligne 6",
                            "0|[BAND_EDGES]@0|1|0|",
                            "1|[OTHER]@11|0|1|section inconnue « [OTHER] » à la ligne 11",
                        }));
    EXPECT_EQ(read->applied, 4u);
    EXPECT_EQ(read->ignored, 4u);
    EXPECT_EQ(read->first_reason, "ligne 1 avant le premier titre de section");
    // The unquoted cell x" keeps its quote as part of the text.
    EXPECT_EQ(config.voice_memories[2].Title, "x\"");
}

// Nothing exists at the path, so the open fails with the system's reason and no block changes.
TEST(CsvReader, ReportsAFileThatCannotBeOpened) {
    TempDir dir;
    CsvConfig config = reader_baseline();
    const Result<CsvReadReport> read = read_csv(dir / "absent.csv", config.targets());
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "Impossible d'ouvrir le fichier CSV : fichier ou dossier introuvable");
    EXPECT_TRUE(same_config(config, reader_baseline()));
}

#ifndef _WIN32
// The path dir / "." names the folder itself. The expected message shows the reader getting past
// the open and failing when it reads the first line.
TEST(CsvReader, ReportsASystemReadFailure) {
    TempDir dir;
    CsvConfig config = reader_baseline();
    const Result<CsvReadReport> read = read_csv(dir / ".", config.targets());
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "Erreur de lecture de ligne : c'est un dossier, pas un fichier");
}
#endif

// One splitting case: the row text, the field values expected, and badly_quoted, the index of the
// first field not well formed, or -1.
struct SplitCase {
    std::string row;
    std::vector<std::string> fields;
    int badly_quoted = -1;  // the first field that is not well formed
};

// Drives next_csv_field as the reader does. Each call starts at pos and returns the field with the
// position after it, and an empty result ends the row, so "a,,c," yields four fields, the last one
// empty. Text after a closing quote is dropped and marks the field badly quoted, while a quote
// inside an unquoted field stays in it.
TEST(CsvSplitting, CutsRowsIntoFields) {
    const std::vector<SplitCase> cases{
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c,", {"a", "", "c", ""}},
        {",", {"", ""}},
        {"\"x,y\",\"say \"\"hi\"\"\"", {"x,y", "say \"hi\""}},
        {"  a  ,\t\"  b  \"  ,c", {"a", "  b  ", "c"}},
        {"\"\",\"\"\"\"", {"", "\""}},
        {"c,\"a\"b,c", {"c", "a", "c"}, 1},
        {"a\"b,c", {"a\"b", "c"}},
        {"1,\"open,still open", {"1", "open,still open"}, 1},
        {"\"line\nbreak\",2", {"line\nbreak", "2"}},
        {"\u00A0\"q\",\u3000z\u3000", {"q", "z"}},
    };
    for (const SplitCase& test : cases) {
        SCOPED_TRACE(test.row);
        std::vector<std::string> fields;
        int badly_quoted = -1;
        std::size_t pos = 0;
        // The loop ends when the optional holds no field.
        while (auto field = next_csv_field(test.row, pos)) {
            if (!field->well_formed && badly_quoted < 0) badly_quoted = static_cast<int>(fields.size());
            fields.push_back(field->value);
            pos = field->next;
        }
        EXPECT_EQ(fields, test.fields);
        EXPECT_EQ(badly_quoted, test.badly_quoted);
    }
}

// Only doubles quotes: the four quotes of the last input become eight and x stays. Commas and line
// ends are left as they are, and no surrounding quotes are added.
TEST(CsvSplitting, EscapingDoublesEveryQuoteAndNothingElse) {
    EXPECT_EQ(escape_csv_text(""), "");
    EXPECT_EQ(escape_csv_text("a, b\nc"), "a, b\nc");
    EXPECT_EQ(escape_csv_text("\"x\"\"\""), "\"\"x\"\"\"\"\"\"");
}

// ---------------------------------------------------------------------------------------------
// Writer

TEST(CsvWriter, LaysOutTheFourteenSections) {
    // The layout test uses the numbered configuration with fixed metadata, so the line counts
    // below hold for any values.
    CsvConfig config = make_numbered_config();
    config.metadata = {"Q0ZZZ", "Profil", "Notes", "2026-01-01 00:00:00"};
    const std::string text = written(config);
    ASSERT_FALSE(text.empty());
    // The file ends with exactly one LF, holds no CR at all, and has no empty line at its end.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.substr(text.size() - 2), "\n\n");

    const std::vector<std::string> lines = lines_of(text);
    // A rule of "# " and 76 equals signs makes a 78-character line.
    const std::string rule = "# " + std::string(76, '=');
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], rule);
    EXPECT_EQ(lines[0].size(), 78u);
    EXPECT_EQ(lines[1], "# IC-7300 Configuration File - Version 10.0.0");
    EXPECT_EQ(lines[2], "# Généré automatiquement par varnolt");
    EXPECT_EQ(lines[3], rule);
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "[METADATA]");

    // Each section: title, column titles, data rows, then an empty line (none after the last).
    const std::vector<std::pair<std::string, std::size_t>> sections{
        {"[METADATA]", 1},        {"[MEMORIES]", 101},         {"[BAND_EDGES]", 30},
        {"[CW_MEMORIES]", 8},     {"[RTTY_MEMORIES]", 8},      {"[VOICE_MEMORIES]", 8},
        {"[SCOPE_FIXED_EDGES]", 39}, {"[PRESETS_DATA]", 4},    {"[DSP_FILTERS]", 5},
        {"[ADVANCED_SETTINGS]", 62}, {"[BAND_STACKING_REGISTERS]", 39}, {"[RTTY_DECODER_SETTINGS]", 1},
        {"[KEY_ASSIGNMENTS]", 1}, {"[SD_RECORDER_SETTINGS]", 1},
    };
    std::size_t at = 5;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const auto& [title, rows] = sections[s];
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at], title);
        at += 2 + rows;
        if (s + 1 < sections.size()) {
            ASSERT_LT(at, lines.size());
            EXPECT_EQ(lines[at], "") << "after " << title;
            ++at;
        }
    }
    // There must be exactly as many lines as the sections account for, so neither a stray row nor
    // a trailing blank line can slip in.
    EXPECT_EQ(at, lines.size());
    // The file ends on the SD recorder row of the numbered configuration.
    EXPECT_EQ(lines.back(), "0,1,1,0,1,1,0");
}

// Checks by whole-line membership, so this test fixes field order and formatting but not the order
// of rows.
TEST(CsvWriter, WritesFieldsAsNumbersAndQuotedTexts) {
    CsvConfig config = make_numbered_config();
    // Channel 100 at index 99, with a name holding quotes and every field set, including group 3
    // and split.
    config.memories[99] = {.Channel = 100, .Name = "P1 \"x\"", .FrequencyHz = 7000000, .Mode = OperatingMode::CW_R,
                           .Filter = 2, .DataMode = true, .Duplex = DuplexMode::Minus, .OffsetHz = 600000,
                           .ToneMode = ToneMode::Tone, .ToneHz = 885, .TSqlHz = 1000, .Skip = true, .Select = 3,
                           .Split = true};
    // Written as held: split off beside an offset, split on for a simplex channel.
    config.memories[97] = {.Channel = 98, .FrequencyHz = 29620000, .Duplex = DuplexMode::Minus, .OffsetHz = 100000};
    config.memories[98] = {.Channel = 99, .FrequencyHz = 7074000, .Split = true};
    config.dsp_filter_sets[3].Shape = FilterShape::Soft;  // AM keeps no shape in the file
    config.dsp_filter_sets[0].Shape = FilterShape::Soft;
    config.advanced.SSB_TX_Bass = -5;
    config.advanced.Split_Offset_Hz = -1500;
    config.advanced.CIV_Transceive = false;
    const std::vector<std::string> lines = lines_of(written(config));
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // Quotes inside the name are doubled within its surrounding quotes. The fourteen fields end
    // with the group and the split.
    EXPECT_TRUE(has("100,\"P1 \"\"x\"\"\",7000000,6,2,1,1,600000,1,885,1000,1,3,1"));
    // An empty name is still written in quotes, and the split is written off although the channel
    // has an offset.
    EXPECT_TRUE(has("98,\"\",29620000,0,1,0,1,100000,0,885,885,0,0,0"));
    // A simplex channel written with split on, as the record holds it.
    EXPECT_TRUE(has("99,\"\",7074000,0,1,0,0,0,0,885,885,0,0,1"));
    EXPECT_TRUE(has("SSB,1,3000,2400,1800"));
    // AM's record shape is Soft, yet its row carries 0 while SSB's Soft is written as 1.
    EXPECT_TRUE(has("AM,0,3000,2400,1800"));
    EXPECT_TRUE(has("SSB_TX_Bass,-5"));
    EXPECT_TRUE(has("Split_Offset_Hz,-1500"));
    EXPECT_TRUE(has("CIV_Transceive,0"));
    EXPECT_TRUE(has("Key,Value"));
    // The last scope edge pair and the last band-stack register, band 13 at index 3, both with
    // zero frequencies in the numbered configuration.
    EXPECT_TRUE(has("13,3,0,0"));
    EXPECT_TRUE(has("13,3,0,0,0,1,0,885,885"));
}

// Every field differs from the numbered configuration it is read into.
CsvConfig awkward_config() {
    // Texts that test the writer's quoting and the reader's line, comment and title detection.
    // They include commas, quotes, blanks at the ends, empty text, embedded LF and CR LF,
    // non-ASCII text, a leading #, bracketed text and a lone line break.
    const std::vector<std::string> texts{
        "a, b, c",          "il dit \"73\"",  "  blancs aux bouts  ", "\"",    "",
        ",,,",              "ligne 1\nligne 2", "fin CR\r\nsuite",    "é ü 😀", "# pas un commentaire",
        "[PAS_UN_TITRE]",   "\"\"\"",         "\n",                   " \" , \" ",
    };
    std::size_t t = 0;
    // Cycles through the fourteen texts in call order, so the order of text() calls below fixes
    // which field gets which text.
    const auto text = [&] { return texts[t++ % texts.size()]; };
    CsvConfig c = make_numbered_config();
    for (std::size_t i = 0; i < c.memories.size(); ++i) {
        MemoryChannel& m = c.memories[i];
        m.Name = text();
        // Index 3 gets zero, which makes it blank, and index 4 the largest uint64. The rest get
        // 1800000 plus 1000 per index, for example 1820000 at index 20.
        m.FrequencyHz = i == 3 ? 0 : (i == 4 ? std::numeric_limits<std::uint64_t>::max() : 1800000 + i * 1000);
        // Enum codes are cast straight from i % 8 and i % 3, so the round trip only passes while
        // each enum holds those codes.
        m.Mode = static_cast<OperatingMode>(i % 8);
        m.Filter = static_cast<std::uint8_t>(1 + i % 3);
        m.DataMode = i % 2 == 1;
        m.Duplex = static_cast<DuplexMode>(i % 3);
        // Offsets above 32 bits, for example 1000000000005 at index 5, so any narrowing in the
        // writer or reader shows.
        m.OffsetHz = 1000000000000u + i;
        m.ToneMode = static_cast<ToneMode>(i % 3);
        m.ToneHz = static_cast<std::uint16_t>(670 + i);
        m.TSqlHz = static_cast<std::uint16_t>(2541 - i);
        m.Skip = i % 2 == 0;
        // Blank follows the zero frequency, as the reader sets it when it reads 0.
        m.Blank = m.FrequencyHz == 0;
        m.Select = static_cast<std::uint8_t>(i % 4);
        m.Split = i % 5 < 2;  // beside every duplex, shifted or not
    }
    for (std::size_t i = 0; i < c.band_edges.size(); ++i) {
        // Slots are kept so each row keeps its key; even indices are enabled.
        c.band_edges[i] = {c.band_edges[i].Slot, i % 2 == 0, text(), 100000 + i, 200000 + i};
    }
    for (auto& m : c.cw_memories) m = {m.Slot, text(), text()};
    for (auto& m : c.rtty_memories) m.Text = text();
    for (auto& m : c.voice_memories) m.Title = text();
    for (std::size_t b = 0; b < c.scope_bands.size(); ++b) {
        // Band b, pair e gets b*100+e+1 to b*100+e+50; for example band 2, pair 1 gives 202 and
        // 251.
        for (std::size_t e = 0; e < 3; ++e) c.scope_bands[b].edges[e] = {b * 100 + e + 1, b * 100 + e + 50};
    }
    for (std::size_t i = 0; i < c.data_presets.size(); ++i) {
        DataPreset& p = c.data_presets[i];
        // Sources 4, 1, 4, 3, levels 0, 33, 66, 99, bandwidths 50 to 200 and AGC codes 3 down to 0
        // for the four presets; odd indices force flat EQ.
        p = {p.Slot, text(), static_cast<DataModSource>(i % 2 == 0 ? 4 : i), static_cast<std::uint8_t>(i * 33),
             static_cast<std::uint32_t>(50 * (i + 1)), static_cast<AgcSpeed>(3 - i), i % 2 == 1};
    }
    // The last two shapes do not survive the file, so round-trip checks take them from the target
    // instead.
    c.dsp_filter_sets = {{{FilterShape::Soft, 1, 2, 3},
                          {FilterShape::Soft, 4, 5, 6},
                          {FilterShape::Soft, 7, 8, 9},
                          {FilterShape::Sharp, 10, 11, 12},
                          {FilterShape::Sharp, 13, 14, 15}}};
    c.advanced = awkward_advanced();
    for (std::size_t b = 0; b < c.band_stacks.size(); ++b) {
        for (std::size_t r = 0; r < 3; ++r) {
            const std::size_t i = b * 3 + r;
            StackRegister& reg = c.band_stacks[b].registers[r];
            // Register i over all bands gets 50000000000 + i, above 32 bits, with modes counting
            // down from 7 and filters from 3.
            reg.FrequencyHz = 50000000000u + i;
            reg.Mode = static_cast<OperatingMode>(7 - i % 8);
            reg.DataMode = i % 2 == 0;
            reg.Filter = static_cast<std::uint8_t>(3 - i % 3);
            reg.ToneMode = static_cast<ToneMode>(2 - i % 3);
            reg.RepeaterToneHz = static_cast<std::uint16_t>(1000 + i);
            reg.TSqlHz = static_cast<std::uint16_t>(2000 + i);
        }
    }
    c.rtty_decoder = {1275, 850, true, false, false, false, TimeStampMode::Local, true, LogFormat::Baudot};
    c.key_assignments = {KeyFunction::Tone1750, KeyFunction::Disabled, MicSpeed::Fast, VoxBehavior::Menu,
                         false, MultiDialRole::DriveGain, false};
    c.sd_recorder = {RecMode::TxOnly, RxCondition::Always, false, true, false, false, true};
    // The call sign has blanks at both ends and the notes hold a [METADATA] line and a # line.
    // Only quoting keeps those lines from being read as a title or a comment.
    c.metadata = {" Q0ZZZ/P ", "Profil \"DX\", 2026",
                  "Notes\nsur plusieurs lignes,\n\"citées\"\n\n# et un dièse\n[METADATA]\n", "2026-01-01 00:00:00"};
    return c;
}

// The data rows of a configuration of the factory's list lengths.
constexpr std::size_t kRowsWritten = 1 + 101 + 30 + 8 + 8 + 8 + 39 + 4 + 5 + 62 + 39 + 1 + 1 + 1;

TEST(CsvRoundTrip, ReadsBackEveryWrittenField) {
    // Writes to a real file and reads it back into the numbered configuration; every row must
    // apply and none be ignored.
    TempDir dir;
    const CsvConfig source = awkward_config();
    const Status status = write_csv(dir / "config.csv", source.view());
    ASSERT_TRUE(status.ok()) << status.error();

    CsvConfig target = make_numbered_config();
    const Result<CsvReadReport> read = read_csv(dir / "config.csv", target.targets());
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->applied, kRowsWritten);
    EXPECT_EQ(read->ignored, 0u) << read->first_reason;
    // AM and FM keep their shape out of the file.
    CsvConfig expected = source;
    expected.dsp_filter_sets[3].Shape = target.dsp_filter_sets[3].Shape;
    expected.dsp_filter_sets[4].Shape = target.dsp_filter_sets[4].Shape;
    EXPECT_TRUE(same_config(target, expected));
}

// The file with each memory row cut of its last `drop` fields and followed by `tail`; its rows
// must hold no line break.
std::string memory_rows_changed(const std::string& file, std::size_t drop, std::string_view tail) {
    // Works line by line with getline, which is why no row may hold a line break. The section is
    // the last line that starts with "[", and only data rows under [MEMORIES] are edited. Each of
    // the drop passes removes the last field with its comma, so drop 2 turns "...,0,3,1" into
    // "...,0".
    std::istringstream in(file);
    std::string changed;
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("[")) section = line;
        if (section == "[MEMORIES]" && !line.empty() && !line.starts_with("[") && !line.starts_with("Channel,")) {
            // rfind(',') finds the last separator; the row must have at least drop commas.
            for (std::size_t i = 0; i < drop; ++i) line.erase(line.rfind(','));
            line += tail;
        }
        changed += line + "\n";
    }
    return changed;
}

// Every file the program wrote before the group and split columns, as written and as a spreadsheet
// user left it (notes in the next column, rows padded), reads as it did: every row applied, the
// group kept and the split that of the channel's offset.
TEST(CsvReader, OlderMemoryRowsKeepTheGroupAndSplitAsTheirOffsetSays) {
    // Factory memories get every duplex, offsets 0, 100000, 200000 and 300000, all four groups and
    // a split pattern. Both the kept-group rule and the split-from-offset rule are therefore
    // exercised.
    CsvConfig source = make_factory_config();
    for (std::size_t i = 0; i < source.memories.size(); ++i) {
        MemoryChannel& m = source.memories[i];
        m.Name = fmt::format("CH {}", i);
        m.Duplex = static_cast<DuplexMode>(i % 3);
        m.OffsetHz = (i % 4) * 100'000;
        m.Select = static_cast<std::uint8_t>(i % 4);
        m.Split = i % 5 < 2;
    }
    const std::string current = written(source);
    CsvConfig as_written = make_numbered_config();
    std::istringstream whole(current);
    // Reading the untouched export must reproduce the memories exactly before the rows are cut.
    ASSERT_TRUE(read_csv(whole, as_written.targets()).ok());
    ASSERT_EQ(as_written.memories, source.memories);
    // Newlines before the one that precedes [MEMORIES] number one less than the lines up to it.
    // The title, the column titles and channel 1's row follow, hence + 4.
    const std::size_t first_memory_line =
        static_cast<std::size_t>(std::count(current.begin(), current.begin() + current.find("\n[MEMORIES]\n"), '\n')) +
        4;
    const struct {
        const char* name;
        std::size_t drop;
        std::string_view tail;
        bool group_in_file;
        std::vector<CsvRefusedValue> first_refused;  // the first of 101 notes, else none
    } cases[] = {
        {"12 fields", 2, "", false, {}},
        {"12 fields padded", 2, ",,", false, {}},
        {"13 fields", 1, "", true, {}},
        {"13 fields padded", 1, ",", true, {}},
        {"12 fields and notes", 2, ",\"pas de tonalité, à vérifier\"", false,
         {{"[MEMORIES]", "canal 1, Select", "pas de tonalité, à vé…", "", first_memory_line}}},
        {"13 fields and notes", 1, ",QSY", true, {{"[MEMORIES]", "canal 1, Split", "QSY", "", first_memory_line}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvConfig config = make_numbered_config();
        for (std::size_t i = 0; i < config.memories.size(); ++i) {
            // Group (i + 1) % 4 always differs from the source's i % 4, so a kept group and a read
            // group cannot be mistaken for each other.
            config.memories[i].Select = static_cast<std::uint8_t>((i + 1) % 4);
            config.memories[i].Split = i % 2 == 0;
        }
        CsvConfig expected = as_written;
        for (std::size_t i = 0; i < expected.memories.size(); ++i) {
            MemoryChannel& m = expected.memories[i];
            // Without the group column, the record keeps the group it had.
            if (!c.group_in_file) m.Select = config.memories[i].Select;
            // Notes in the split column keep the channel's split; without the column it follows the offset.
            m.Split = c.tail == ",QSY" ? config.memories[i].Split
                                       : (m.Duplex == DuplexMode::Minus || m.Duplex == DuplexMode::Plus) && m.OffsetHz != 0;
        }
        std::istringstream in(memory_rows_changed(current, c.drop, c.tail));
        const Result<CsvReadReport> read = read_csv(in, config.targets());
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(read->applied, kRowsWritten);
        EXPECT_EQ(read->ignored, 0u) << read->first_reason;
        // Each of the 101 rows refuses its note once. All are counted, while refused_values holds
        // only kRefusedValuesNamed of them.
        EXPECT_EQ(read->refused_value_count, c.first_refused.empty() ? 0u : 101u);
        ASSERT_EQ(read->refused_values.size(), c.first_refused.empty() ? 0u : kRefusedValuesNamed);
        if (!c.first_refused.empty()) {
            EXPECT_EQ(read->refused_values.front(), c.first_refused.front());
        }
        EXPECT_TRUE(same_config(config, expected));
    }
}

TEST(CsvReader, AFailedReadChangesNoBlock) {
    // Every block has a row before the line that cannot be read.
    std::string text = written(awkward_config());
    // A comment line holding bytes that are not UTF-8 goes just before the last title, after every
    // other block's rows.
    text.insert(text.find("[SD_RECORDER_SETTINGS]"), "# \xC3\x28\n");
    CsvConfig config = reader_baseline();
    std::istringstream in(text);
    const Result<CsvReadReport> read = read_csv(in, config.targets());
    ASSERT_FALSE(read.ok());
    // Blocks whose rows came before the bad line keep the baseline too: a failed read applies
    // nothing.
    EXPECT_TRUE(same_config(config, reader_baseline()));
}

// The fourteen sections in file order, with the data rows written for the factory's list lengths.
struct WrittenSection {
    std::string_view title;
    std::size_t rows;
};
// Must follow the writer's section order; copy_block's case numbers and the sections report index
// into it.
constexpr WrittenSection kWrittenSections[] = {
    {"[METADATA]", 1},          {"[MEMORIES]", 101},          {"[BAND_EDGES]", 30},
    {"[CW_MEMORIES]", 8},       {"[RTTY_MEMORIES]", 8},       {"[VOICE_MEMORIES]", 8},
    {"[SCOPE_FIXED_EDGES]", 39}, {"[PRESETS_DATA]", 4},       {"[DSP_FILTERS]", 5},
    {"[ADVANCED_SETTINGS]", 62}, {"[BAND_STACKING_REGISTERS]", 39}, {"[RTTY_DECODER_SETTINGS]", 1},
    {"[KEY_ASSIGNMENTS]", 1},   {"[SD_RECORDER_SETTINGS]", 1},
};

// The block of section `section` (file order) of `from` put into `to`.
void copy_block(std::size_t section, const CsvConfig& from, CsvConfig& to) {
    // Case numbers follow kWrittenSections. FAIL in a void function records a fatal failure and
    // returns, so an unknown index stops the test.
    switch (section) {
        case 0: to.metadata = from.metadata; break;
        case 1: to.memories = from.memories; break;
        case 2: to.band_edges = from.band_edges; break;
        case 3: to.cw_memories = from.cw_memories; break;
        case 4: to.rtty_memories = from.rtty_memories; break;
        case 5: to.voice_memories = from.voice_memories; break;
        case 6: to.scope_bands = from.scope_bands; break;
        case 7: to.data_presets = from.data_presets; break;
        case 8: to.dsp_filter_sets = from.dsp_filter_sets; break;
        case 9: to.advanced = from.advanced; break;
        case 10: to.band_stacks = from.band_stacks; break;
        case 11: to.rtty_decoder = from.rtty_decoder; break;
        case 12: to.key_assignments = from.key_assignments; break;
        case 13: to.sd_recorder = from.sd_recorder; break;
        default: FAIL() << "no section " << section;
    }
}

// What reading the whole file of `source` into `target` gives: every written field, the AM and
// FM shapes kept out of the file.
CsvConfig read_whole(const CsvConfig& source, const CsvConfig& target) {
    // Built from the source rather than by reading, so tests compare against the values they
    // wrote.
    CsvConfig expected = source;
    expected.dsp_filter_sets[3].Shape = target.dsp_filter_sets[3].Shape;
    expected.dsp_filter_sets[4].Shape = target.dsp_filter_sets[4].Shape;
    return expected;
}

// 1-based line of the character at pos: the newlines before it plus one. A position just after the
// first newline gives 2.
std::size_t line_number_at(const std::string& text, std::size_t pos) {
    return static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n')) + 1;
}

// A title line as hands, spreadsheets and editors leave it. Either it still opens its section, or
// it opens an unknown one whose rows are all ignored; no row ever lands in another section.
TEST(CsvReader, ATitleLineOpensItsOwnSectionOrNoneAndNoOtherChanges) {
    // Lowers ASCII letters only. The cast to unsigned char keeps tolower defined for bytes above
    // 127, so UTF-8 bytes pass through unchanged.
    const auto ascii_lower = [](std::string_view title) {
        std::string lower(title);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower;
    };
    // Drops the closing bracket, so "[MEMORIES]" becomes "[MEMORIES".
    const auto unclosed = [](std::string_view title) { return std::string(title.substr(0, title.size() - 1)); };
    // opens tells whether the damaged line must still open its section; when false, its rows must
    // be ignored as an unknown section's.
    const struct {
        const char* name;
        std::function<std::string(std::string_view)> line;
        bool opens;
    } variants[] = {
        {"a note in the next cell", [](std::string_view t) { return std::string(t) + ",canaux HF"; }, true},
        {"a comment after the title", [](std::string_view t) { return std::string(t) + " # HF"; }, true},
        {"cells padded with semicolons", [](std::string_view t) { return std::string(t) + ";;;"; }, true},
        {"cells padded with commas", [](std::string_view t) { return std::string(t) + ",,,,"; }, true},
        {"zero-width spaces around it", [](std::string_view t) { return "\u200B" + std::string(t) + "\u200B"; }, true},
        {"a byte-order mark before it", [](std::string_view t) { return "\xEF\xBB\xBF" + std::string(t); }, true},
        {"a word joiner and a no-break space after it",
         [](std::string_view t) { return std::string(t) + "\u2060\u00A0"; }, true},
        {"in quotes, alone", [](std::string_view t) { return fmt::format("\"{}\",,,", t); }, true},
        {"in quotes beside a note", [](std::string_view t) { return fmt::format("\"{}\",\"canaux HF\"", t); }, true},
        {"in quotes beside a bare note", [](std::string_view t) { return fmt::format("\"{}\",canaux HF", t); }, true},
        {"in quotes beside quoted empty cells", [](std::string_view t) { return fmt::format("\"{}\",\"\",\"\"", t); },
         true},
        {"in quotes with a note in the same cell",
         [](std::string_view t) { return fmt::format("\"{} canaux HF\"", t); }, true},
        {"in quotes beside a note and padding",
         [](std::string_view t) { return fmt::format("\"{}\",\"canaux HF\",,,,", t); }, true},
        {"the closing bracket lost", unclosed, false},
        {"the closing bracket lost, a note beside it",
         [&](std::string_view t) { return unclosed(t) + ",canaux HF"; }, false},
        {"in quotes, the closing bracket lost, a note beside it",
         [&](std::string_view t) { return fmt::format("\"{}\",\"canaux HF\"", unclosed(t)); }, false},
        {"the other letter case", ascii_lower, false},
        {"the other letter case, a note beside it", [&](std::string_view t) { return ascii_lower(t) + ",canaux HF"; },
         false},
        {"a zero-width space inside the brackets",
         [](std::string_view t) { return "[\u200B" + std::string(t.substr(1)); }, false},
    };
    const CsvConfig source = awkward_config();
    const std::string file = written(source);
    const CsvConfig whole = read_whole(source, make_numbered_config());
    for (std::size_t section = 0; section < std::size(kWrittenSections); ++section) {
        const WrittenSection& written_section = kWrittenSections[section];
        // + 1 skips the newline before the title. A title not found gives npos + 1, which wraps to
        // 0 and trips the assertion below.
        const std::size_t at = file.find(fmt::format("\n{}\n", written_section.title)) + 1;
        ASSERT_NE(at, 0u);
        for (const auto& variant : variants) {
            SCOPED_TRACE(fmt::format("{}: {}", written_section.title, variant.name));
            std::string damaged = file;
            // Only the title's own characters are replaced; the line ends around it stay, so the
            // line count does not change.
            damaged.replace(at, written_section.title.size(), variant.line(written_section.title));
            CsvConfig config = make_numbered_config();
            std::istringstream in(damaged);
            const Result<CsvReadReport> read = read_csv(in, config.targets());
            ASSERT_TRUE(read.ok()) << read.error();
            CsvConfig expected = whole;
            if (variant.opens) {
                EXPECT_EQ(read->applied, kRowsWritten);
                EXPECT_EQ(read->ignored, 0u) << read->first_reason;
                EXPECT_TRUE(read->missing_sections.empty());
            } else {
                // The section's block keeps the numbered values, and every one of its rows counts
                // as ignored under an unknown section reported at the title's own line.
                copy_block(section, make_numbered_config(), expected);
                EXPECT_EQ(read->applied, kRowsWritten - written_section.rows);
                EXPECT_EQ(read->ignored, written_section.rows) << read->first_reason;
                // There is one report entry per title line, so the damaged one sits at the
                // section's own index.
                ASSERT_EQ(read->sections.size(), std::size(kWrittenSections));
                const CsvSectionReport& unknown = read->sections[section];
                EXPECT_EQ(unknown.kind, CsvSectionKind::Unknown);
                EXPECT_EQ(unknown.line, line_number_at(file, at));
                EXPECT_EQ(unknown.ignored, written_section.rows);
                EXPECT_EQ(read->missing_sections, std::vector<std::string>{std::string(written_section.title)});
            }
            EXPECT_TRUE(same_config(config, expected));
        }
    }
}

// The writer quotes the metadata row's texts: a call sign that begins with a section title comes
// back whole, beside anything; only one that is a title alone, the other texts empty, reads as that
// title and opens its section, the metadata keeping their values.
TEST(CsvRoundTrip, ACallSignThatBeginsWithATitleComesBackUnlessItIsATitleAlone) {
    // read_back is false only where the metadata row is a title alone with the other texts empty.
    const struct {
        const char* name;
        ConfigMetadata metadata;
        bool read_back;
    } cases[] = {
        {"a title and more", {"[MEMORIES] F4ABC", "", "", ""}, true},
        {"a title beside a profile name", {"[MEMORIES]", "Portable", "", ""}, true},
        {"a title beside a date", {"[SD_RECORDER_SETTINGS]", "", "", "2026-01-01 00:00:00"}, true},
        {"a title over two lines", {"[METADATA]\nF4ABC", "", "", ""}, true},
        {"a title beside notes that begin on the next line", {"[MEMORIES]", "", "\nQSL via bureau", ""}, true},
        {"a title beside a blank", {"[MEMORIES]", " ", "", ""}, true},
        {"another text in brackets alone", {"[F4ABC]", "", "", ""}, true},
        {"the title that follows alone", {"[MEMORIES]", "", "", ""}, false},
        {"a title alone between blanks", {" [CW_MEMORIES] ", "", "", ""}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvConfig source = awkward_config();
        // Only the metadata change from the awkward configuration; every other block must come
        // back whole either way.
        source.metadata = c.metadata;
        CsvConfig config = make_numbered_config();
        std::istringstream in(written(source));
        const Result<CsvReadReport> read = read_csv(in, config.targets());
        ASSERT_TRUE(read.ok()) << read.error();
        // No case ignores a row: a row that is a title alone opens a section instead of failing.
        EXPECT_EQ(read->ignored, 0u) << read->first_reason;
        CsvConfig expected = read_whole(source, make_numbered_config());
        if (c.read_back) {
            EXPECT_EQ(read->applied, kRowsWritten);
            EXPECT_TRUE(read->missing_sections.empty());
        } else {
            // The row reads as a title, so no metadata row is applied. The count drops by one, the
            // metadata keep the numbered values, and [METADATA] is named among the sections the
            // file lacks although its title line is there.
            expected.metadata = make_numbered_config().metadata;
            EXPECT_EQ(read->applied, kRowsWritten - 1);
            EXPECT_EQ(read->missing_sections, std::vector<std::string>{"[METADATA]"});
        }
        EXPECT_TRUE(same_config(config, expected));
    }
}

// Under the metadata's column titles, where its row is awaited, a line that is no row of it but a
// quoted title beside a note opens that title's section.
TEST(CsvReader, AQuotedTitleWhereTheMetadataRowIsAwaitedOpensItsSection) {
    const CsvConfig source = awkward_config();
    std::string file = written(source);
    // The metadata row, over all its lines.
    const std::size_t row = file.find('\n', file.find("\nCallsign,") + 1) + 1;
    // Erases through the newline that ends the metadata row, found as the one before the blank
    // line and [MEMORIES], leaving the blank line in place.
    file.erase(row, file.find("\n\n[MEMORIES]\n", row) + 1 - row);
    const std::size_t memories = file.find("\n[MEMORIES]\n") + 1;
    // 10 is the length of [MEMORIES]; the title becomes a quoted title beside a note.
    file.replace(memories, 10, "\"[MEMORIES]\",\"canaux HF\"");
    CsvConfig config = make_numbered_config();
    std::istringstream in(file);
    const Result<CsvReadReport> read = read_csv(in, config.targets());
    ASSERT_TRUE(read.ok()) << read.error();
    // The metadata row is gone, so one row fewer applies. Nothing is ignored, so the quoted title
    // line was taken as a title, not as a bad metadata row.
    EXPECT_EQ(read->applied, kRowsWritten - 1);
    EXPECT_EQ(read->ignored, 0u) << read->first_reason;
    EXPECT_EQ(read->missing_sections, std::vector<std::string>{"[METADATA]"});
    CsvConfig expected = read_whole(source, make_numbered_config());
    expected.metadata = make_numbered_config().metadata;
    EXPECT_TRUE(same_config(config, expected));
}

// The metadata, the RTTY decoder, the key assignments and the SD recorder hold one record: the
// first data row under the title is the one, whether it reads or not; any further one is named.
TEST(CsvReader, AOneRecordSectionTakesOnlyItsFirstRow) {
    const CsvConfig source = awkward_config();
    const std::string file = written(source);
    // One factory configuration for the file and the expected block: its metadata holds the time
    // it was made.
    const CsvConfig factory_config = make_factory_config();
    const std::string factory = written(factory_config);
    const CsvConfig whole = read_whole(source, make_numbered_config());
    // Indices 0, 11, 12 and 13 in kWrittenSections are the metadata, RTTY decoder, key assignments
    // and SD recorder, the sections of one record.
    for (const std::size_t section : {0u, 11u, 12u, 13u}) {
        const std::string_view title = kWrittenSections[section].title;
        // Just after the column-title row, before the row the file holds.
        const std::size_t column_titles = file.find(fmt::format("\n{}\n", title)) + title.size() + 2;
        const std::size_t first_row = file.find('\n', column_titles) + 1;
        const std::size_t factory_titles = factory.find(fmt::format("\n{}\n", title)) + title.size() + 2;
        const std::size_t factory_row = factory.find('\n', factory_titles) + 1;
        // The factory's row for the same section, with its line end, so it can be put before the
        // file's own row.
        const std::string inserted = factory.substr(factory_row, factory.find('\n', factory_row) + 1 - factory_row);
        // The inserted row takes this line, and the file's own row moves to the next one.
        const std::size_t line = line_number_at(file, first_row);
        const struct {
            const char* name;
            std::string first;
            bool from_factory;  // else the block keeps its value
            std::string first_reason;
        } cases[] = {
            {"another good row first", inserted, true,
             fmt::format("ligne en trop à la ligne {} : la section n'en tient qu'une", line + 1)},
            {"a row too short first", "1,2\n", false, fmt::format("2 champs au lieu de {{}} à la ligne {}", line)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(fmt::format("{}: {}", title, c.name));
            std::string text = file;
            text.insert(first_row, c.first);
            CsvConfig config = make_numbered_config();
            std::istringstream in(text);
            const Result<CsvReadReport> read = read_csv(in, config.targets());
            ASSERT_TRUE(read.ok()) << read.error();
            CsvConfig expected = whole;
            copy_block(section, c.from_factory ? factory_config : make_numbered_config(), expected);
            // A good extra row applies and the file's own row is ignored as one too many. A short
            // row is ignored but still takes the section's one place, so the file's row is also
            // ignored: two in all, and the block keeps its value.
            EXPECT_EQ(read->ignored, c.from_factory ? 1u : 2u);
            EXPECT_EQ(read->applied, kRowsWritten - (c.from_factory ? 0u : 1u));
            // Column counts of the one-record sections: metadata 4, RTTY decoder 9, the other two
            // 7. They fill the placeholder left in the short-row reason.
            const std::size_t columns = section == 0 ? 4 : (section == 11 ? 9 : 7);
            EXPECT_EQ(read->first_reason, fmt::format(fmt::runtime(c.first_reason), columns));
            EXPECT_TRUE(same_config(config, expected));
        }
    }
}

// A file cut short: what it holds is applied, what it lacks keeps its value and is named, and its
// last line is refused when no line end follows it (a cut may have shortened a number).
TEST(CsvReader, AFileCutShortAppliesItsWholeLinesAndNamesWhatItLacks) {
    const CsvConfig source = awkward_config();
    const std::string file = written(source);
    // Pins Beep_Level 11 and the SD row so the cut offsets below land where the case names say.
    ASSERT_NE(file.find("\nBeep_Level,11\n"), std::string::npos);
    ASSERT_TRUE(file.ends_with("\n2,0,0,1,0,0,1\n"));
    const std::vector<std::string> after_advanced{"[BAND_STACKING_REGISTERS]", "[RTTY_DECODER_SETTINGS]",
                                                  "[KEY_ASSIGNMENTS]", "[SD_RECORDER_SETTINGS]"};
    const auto memory_row = fmt::format("\n{},", source.memories[20].Channel);
    const struct {
        const char* name;
        std::size_t size;  // of the start of the file that is left
        std::string first_reason;
        std::vector<std::string> missing;
    } cases[] = {
        {"inside a Set Mode value", file.find("\nBeep_Level,11\n") + 13,
         "dernière ligne sans fin de ligne à la ligne {} : fichier coupé ?", after_advanced},
        {"inside a memory row", file.find(memory_row) + memory_row.size() + 3,
         "dernière ligne sans fin de ligne à la ligne {} : fichier coupé ?",
         {"[BAND_EDGES]", "[CW_MEMORIES]", "[RTTY_MEMORIES]", "[VOICE_MEMORIES]", "[SCOPE_FIXED_EDGES]",
          "[PRESETS_DATA]", "[DSP_FILTERS]", "[ADVANCED_SETTINGS]", "[BAND_STACKING_REGISTERS]",
          "[RTTY_DECODER_SETTINGS]", "[KEY_ASSIGNMENTS]", "[SD_RECORDER_SETTINGS]"}},
        {"at a line end", file.find("\nBeep_Level,11\n") + 1, "", after_advanced},
        {"inside the last row of a whole file", file.size() - 2, "nombre illisible «  » en colonne 7 à la ligne {}", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For "inside a Set Mode value", + 13 keeps "Beep_Level,1" of "Beep_Level,11". For "inside
        // the last row", size - 2 leaves the final row ending in an empty seventh cell.
        const std::string cut = file.substr(0, c.size);
        // The lines before the cut one, read alone, are what the cut file must give.
        const std::size_t whole_lines = cut.rfind('\n') + 1;
        CsvConfig expected = make_numbered_config();
        std::istringstream before_cut(cut.substr(0, whole_lines));
        // Reading only the whole lines gives the expected state, so the cut line must change
        // nothing.
        ASSERT_TRUE(read_csv(before_cut, expected.targets()).ok());

        CsvConfig config = make_numbered_config();
        std::istringstream in(cut);
        const Result<CsvReadReport> read = read_csv(in, config.targets());
        ASSERT_TRUE(read.ok()) << read.error();
        // A cut that falls at a line end leaves no partial line, so nothing is ignored.
        EXPECT_EQ(read->ignored, c.first_reason.empty() ? 0u : 1u);
        // The reason names the line that starts right after the last whole one.
        EXPECT_EQ(read->first_reason, fmt::format(fmt::runtime(c.first_reason), line_number_at(cut, whole_lines)));
        EXPECT_EQ(read->missing_sections, c.missing);
        EXPECT_TRUE(same_config(config, expected));
    }
    // The cut value is not taken: the level keeps its value, the one before it is the file's.
    CsvConfig config = make_numbered_config();
    std::istringstream in(file.substr(0, cases[0].size));
    ASSERT_TRUE(read_csv(in, config.targets()).ok());
    // The cut "1" is not taken because its line has no end; CW_Pitch_Hz, on a whole line before
    // it, is read.
    EXPECT_EQ(config.advanced.Beep_Level, make_numbered_config().advanced.Beep_Level);
    EXPECT_EQ(config.advanced.CW_Pitch_Hz, source.advanced.CW_Pitch_Hz);
}

// Path built from the VARNOLT_TEST_DATA_DIR macro; the golden file fixes the writer's exact bytes
// for the factory configuration.
const std::filesystem::path kGoldenFile = std::filesystem::path(VARNOLT_TEST_DATA_DIR) / "factory_config.csv";

TEST(CsvWriter, WritesTheFactoryConfigurationAsTheGoldenFile) {
    TempDir dir;
    CsvConfig config = make_factory_config();
    // LastSaved is fixed so the output does not depend on when the configuration was made.
    config.metadata.LastSaved = "2026-01-01 00:00:00";
    const Status status = write_csv(dir / "factory.csv", config.view());
    ASSERT_TRUE(status.ok()) << status.error();
    const std::string golden = file_bytes(kGoldenFile);
    // An unreadable golden file reads as empty and could only match an empty write, so it is ruled
    // out first.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(file_bytes(dir / "factory.csv"), golden);
}

TEST(CsvReader, ReadsTheGoldenFileIntoTheFactoryValues) {
    CsvConfig config = make_numbered_config();
    const Result<CsvReadReport> read = read_csv(kGoldenFile, config.targets());
    ASSERT_TRUE(read.ok()) << read.error();
    // Every row of the golden file applies, the same count as the writer produces.
    EXPECT_EQ(read->applied, kRowsWritten);
    EXPECT_EQ(read->ignored, 0u) << read->first_reason;

    // Names and range texts of bands and the AM and FM shapes are not in the file.
    CsvConfig expected = make_factory_config();
    expected.metadata.LastSaved = "2026-01-01 00:00:00";
    for (auto& band : expected.scope_bands) band.Name = band.RangeText = "";
    for (auto& band : expected.band_stacks) band.Name = "";
    expected.dsp_filter_sets[3].Shape = config.dsp_filter_sets[3].Shape;
    expected.dsp_filter_sets[4].Shape = config.dsp_filter_sets[4].Shape;
    EXPECT_TRUE(same_config(config, expected));
}

// The export as a spreadsheet or an editor saves it again reads as the export itself, row for row.
TEST(CsvReader, ReadsTheExportAsSpreadsheetsAndEditorsSaveIt) {
    using testing::Quoting;
    using testing::SavedAs;
    // how describes one way of saving the export again; notes_beside_titles adds a note after each
    // title before that saving.
    struct Variant {
        const char* name;
        SavedAs how;
        bool notes_beside_titles = false;  // typed in the cell beside each section title first
    };
    const std::vector<Variant> variants{
        {"an editor: no line end after the last line", {.final_line_end = false}},
        {"CR LF line ends", {.crlf = true}},
        {"CR LF, no line end after the last line", {.crlf = true, .final_line_end = false}},
        {"a byte-order mark", {.byte_order_mark = true}},
        {"rows padded with empty cells", {.padded = true}},
        {"every text in quotes", {.quoting = Quoting::EveryText}},
        {"quotes only where needed", {.quoting = Quoting::WhenNeeded}},
        {"CSV UTF-8 of a spreadsheet", {true, true, true, Quoting::WhenNeeded}},
        {"a spreadsheet quoting every text", {true, true, true, Quoting::EveryText}},
        {"all of it and no final line end", {true, true, true, Quoting::EveryText, false}},
        {"every text in quotes, a note beside each title", {.quoting = Quoting::EveryText}, true},
        {"a spreadsheet quoting every text, a note beside each title", {true, true, true, Quoting::EveryText}, true},
        {"quotes only where needed, a note beside each title", {.quoting = Quoting::WhenNeeded}, true},
    };
    // Puts ",notes N" after every title, N being the section's row count, for example
    // "[MEMORIES],notes 101". Each title must be present, or find gives npos and replace throws
    // out_of_range.
    const auto with_notes_beside_titles = [](std::string text) {
        for (const WrittenSection& section : kWrittenSections) {
            const std::string title = fmt::format("\n{}\n", section.title);
            text.replace(text.find(title), title.size(), fmt::format("\n{},notes {}\n", section.title, section.rows));
        }
        return text;
    };
    const std::vector<std::pair<const char*, CsvConfig>> sources{{"factory", make_factory_config()},
                                                                 {"awkward texts", awkward_config()}};
    for (const auto& [source_name, source] : sources) {
        const std::string exported = written(source);
        CsvConfig expected = make_numbered_config();
        std::istringstream original(exported);
        // The expected state is the export read as written, not the source, so only what the
        // saving changed is tested.
        ASSERT_TRUE(read_csv(original, expected.targets()).ok());
        for (const Variant& variant : variants) {
            SCOPED_TRACE(fmt::format("{}: {}", source_name, variant.name));
            const std::string saved =
                testing::saved_as(variant.notes_beside_titles ? with_notes_beside_titles(exported) : exported, variant.how);
            // Each saving must change the bytes, or the variant would test nothing.
            ASSERT_NE(saved, exported);
            if (variant.notes_beside_titles && variant.how.quoting == Quoting::EveryText) {
                // With every text quoted, both the title and its note end up in quotes, the form
                // this variant is meant to reach.
                ASSERT_NE(saved.find("\"[MEMORIES]\",\"notes 101\""), std::string::npos);
            }
            CsvConfig config = make_numbered_config();
            std::istringstream in(saved);
            const Result<CsvReadReport> read = read_csv(in, config.targets());
            ASSERT_TRUE(read.ok()) << read.error();
            EXPECT_EQ(read->applied, kRowsWritten);
            EXPECT_EQ(read->ignored, 0u) << read->first_reason;
            EXPECT_TRUE(same_config(config, expected));
        }
    }
}

// A small file as a spreadsheet saved it, every text quoted: the same values as the program's own form.
TEST(CsvReader, ReadsAFileSavedByASpreadsheetLikeTheProgramsOwn) {
    const std::string rule = "# " + std::string(76, '=');
    const std::string own = rule + "\n# IC-7300 Configuration File - Version 10.0.0\n# Généré automatiquement par varnolt\n" +
                            rule +
                            "\n\n[METADATA]\nCallsign,ProfileName,Notes,LastSaved\n"
                            "\"F4ABC\",\"Portable été\",\"Antenne \"\"long fil\"\", 41 m\",\"2026-03-14 09:30:00\"\n\n"
                            "[MEMORIES]\n" +
                            kMemoryTitles +
                            "1,\"Relais 10m\",29620000,5,1,0,1,100000,1,885,885,0\n"
                            "2,\"\",14100000,1,1,0,0,0,0,885,885,0\n101,\"P2\",7200000,1,1,0,0,0,0,885,885,1\n\n"
                            "[DSP_FILTERS]\nMode,Shape,FIL1_Hz,FIL2_Hz,FIL3_Hz\nSSB,1,2700,2400,1800\n\n"
                            "[ADVANCED_SETTINGS]\nKey,Value\nSSB_TX_Bass,-2\nSplit_Offset_Hz,-1500\n\n"
                            "[SD_RECORDER_SETTINGS]\n"
                            "RecMode,RxCondition,FileSplit,PttAutoRec,PrevRecBuffer,PlayerAutoMonitor,ExtraPathRec\n"
                            "2,0,1,1,0,1,0\n";
    CsvConfig expected = reader_baseline();
    std::istringstream in(own);
    const Result<CsvReadReport> own_read = read_csv(in, expected.targets());
    ASSERT_TRUE(own_read.ok()) << own_read.error();
    // Eight rows: the metadata, three memories, one DSP set, two advanced settings and the SD
    // recorder.
    ASSERT_EQ(own_read->applied, 8u);
    ASSERT_EQ(expected.metadata.Notes, "Antenne \"long fil\", 41 m");

    CsvConfig config = reader_baseline();
    const auto fixture = std::filesystem::path(VARNOLT_TEST_DATA_DIR) / "spreadsheet_saved.csv";
    // The fixture begins with a byte-order mark and a quoted comment line, in the form a
    // spreadsheet gave it.
    ASSERT_EQ(file_bytes(fixture).substr(0, 5), "\xEF\xBB\xBF\"#");
    const Result<CsvReadReport> read = read_csv(fixture, config.targets());
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->applied, 8u);
    EXPECT_EQ(read->ignored, 0u) << read->first_reason;
    EXPECT_TRUE(same_config(config, expected));
}

// Two files joined end to end (copy /b a.csv+b.csv), the second with its byte-order mark: its
// sections are read as sections again, so that it sets what it holds and the first file the rest.
TEST(CsvReader, TwoFilesJoinedEndToEndReadAsTheSecondOverTheFirst) {
    using testing::Quoting;
    using testing::SavedAs;
    const std::string own = written(awkward_config());
    const std::string spreadsheet =
        testing::saved_as(written(make_factory_config()), {true, true, true, Quoting::WhenNeeded});
    const std::string memories_only = "\xEF\xBB\xBF[MEMORIES]\r\n" + std::string(kMemoryTitles) +
                                      "2,\"JOINT\",7100000,3,1,0,0,0,0,885,885,0\r\n";
    const struct {
        const char* name;
        std::string first;
        std::string second;
        std::size_t rows;
    } cases[] = {
        {"the program's own file, then one a spreadsheet saved", own, spreadsheet, 2 * kRowsWritten},
        {"two files a spreadsheet saved", spreadsheet, spreadsheet, 2 * kRowsWritten},
        {"a file, then one of a single section", own, memories_only, kRowsWritten + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each second file begins with a byte-order mark, which lands in the middle of the joined
        // text.
        ASSERT_TRUE(c.second.starts_with("\xEF\xBB\xBF"));
        CsvConfig expected = reader_baseline();
        // The two files read one after the other into the same configuration, so the second
        // overrides only what it holds.
        for (const std::string* file : {&c.first, &c.second}) {
            std::istringstream alone(*file);
            ASSERT_TRUE(read_csv(alone, expected.targets()).ok());
        }
        CsvConfig config = reader_baseline();
        std::istringstream in(c.first + c.second);
        const Result<CsvReadReport> read = read_csv(in, config.targets());
        ASSERT_TRUE(read.ok()) << read.error();
        // Rows add up over both files; for example, a full file and a one-row file give
        // kRowsWritten + 1.
        EXPECT_EQ(read->applied, c.rows);
        EXPECT_EQ(read->ignored, 0u) << read->first_reason;
        EXPECT_TRUE(same_config(config, expected));
    }
}

TEST(CsvWriter, ReplacesAnExistingFileWithWhatTheStreamGets) {
    TempDir dir;
    const auto path = dir / "config.csv";
    // An old file much longer than a short write would be, so any of its bytes left after the new
    // text would show.
    std::ofstream(path, std::ios::binary) << std::string(100000, 'x');
    const CsvConfig config = awkward_config();
    const Status status = write_csv(path, config.view());
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(file_bytes(path), written(config));
    // No temporary file may remain beside the target.
    EXPECT_EQ(dir.file_names(), std::vector<std::string>{"config.csv"});
}

TEST(CsvWriter, ReportsAFileThatCannotBeCreated) {
    TempDir dir;
    // The folder "absent" does not exist, so the file cannot be created. The message quotes the
    // system's reason, which differs between Windows and POSIX.
    const Status status = write_csv(dir / "absent" / "config.csv", make_numbered_config().view());
    ASSERT_FALSE(status.ok());
#ifdef _WIN32
    EXPECT_EQ(status.error(), "Impossible de créer le fichier CSV : chemin introuvable");
#else
    EXPECT_EQ(status.error(), "Impossible de créer le fichier CSV : fichier ou dossier introuvable");
#endif
}

TEST(CsvWriter, ATargetThatCannotBeReplacedStaysAsItWas) {
    TempDir dir;
    const auto target = dir / "config.csv";
    // A directory holding a file stands at the target path, so the final replacement must fail.
    std::filesystem::create_directory(target);
    std::ofstream(target / "dedans.txt", std::ios::binary) << "gardé";
    const Status status = write_csv(target, make_numbered_config().view());
    ASSERT_FALSE(status.ok());
    // rfind from position 0 checks that the message starts with the prefix; the rest carries the
    // system's reason.
    EXPECT_EQ(status.error().rfind("Impossible de remplacer le fichier CSV : ", 0), 0u) << status.error();
    EXPECT_EQ(file_bytes(target / "dedans.txt"), "gardé");
    EXPECT_EQ(dir.file_names(), std::vector<std::string>{"config.csv"});
}

#ifndef _WIN32
// Files of this process may not grow beyond `bytes` while it lives: a write then fails midway, as
// on a full disk.
class FileSizeLimit {
public:
    // Lowers only the soft limit and keeps the hard one, so the destructor can raise it back.
    // SIGXFSZ is ignored so that going past the limit makes the write fail with an error instead
    // of ending the process.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit before the signal handler, the reverse of the order they were changed.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    // Not copyable: a copy's destructor would restore the limit and the handler a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_handler_)(int) = nullptr;
};

// The new text is over 8192 bytes, twice the 4096-byte limit, so the write fails partway. The old
// file must stay byte for byte and no temporary may remain.
TEST(CsvWriter, AWriteThatFailsMidwayLeavesTheOldFileWhole) {
    TempDir dir;
    const auto path = dir / "config.csv";
    const std::string old = written(make_factory_config());
    std::ofstream(path, std::ios::binary) << old;
    const CsvConfig config = awkward_config();
    ASSERT_GT(written(config).size(), 8192u);

    Status status;
    {
        // Scoped so the limit is lifted before anything else in the test writes.
        FileSizeLimit limit(4096);
        status = write_csv(path, config.view());
    }
    ASSERT_FALSE(status.ok());
    // The error names the write failure with the system's reason for a file grown past the limit.
    EXPECT_EQ(status.error(), "Erreur d'écriture CSV : fichier trop volumineux");
    EXPECT_EQ(file_bytes(path), old);
    EXPECT_EQ(dir.file_names(), std::vector<std::string>{"config.csv"});
}

// Writing through a symbolic link must keep the link as it is, replace the target's content, and
// keep the target's permissions (owner read and write, group read).
TEST(CsvWriter, KeepsThePermissionsOfTheFileItReplacesAndWritesThroughALink) {
    namespace fs = std::filesystem;
    TempDir dir;
    const auto real = dir / "reel.csv";
    const auto link = dir / "lien.csv";
    std::ofstream(real, std::ios::binary) << "ancien";
    const fs::perms chosen = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(real, chosen);
    fs::create_symlink(real, link);
    const CsvConfig config = make_numbered_config();
    const Status status = write_csv(link, config.view());
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(file_bytes(real), written(config));
    // perms::all masks off the set-id and sticky bits before comparing.
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, chosen);
    EXPECT_EQ(dir.file_names(), (std::vector<std::string>{"lien.csv", "reel.csv"}));
}

#endif

// The file is made read-only, and the write runs as an ordinary user, who cannot override that.
TEST(CsvWriter, LeavesAReadOnlyFileAsItIs) {
    TempDir dir;
    const auto path = dir / "config.csv";
    std::ofstream(path, std::ios::binary) << "protégé";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    testing::run_as_ordinary_user(
        [&] {
            // The write must fail without touching the old bytes or leaving a temporary beside
            // them.
            const Status status = write_csv(path, make_numbered_config().view());
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(status.error(), "Impossible de créer le fichier CSV : fichier en lecture seule (ôtez la lecture "
                                      "seule ou choisissez un autre nom)");
            EXPECT_EQ(file_bytes(path), "protégé");
            EXPECT_EQ(dir.file_names(), std::vector<std::string>{"config.csv"});
        },
        {dir.path(), path});
    // The folder goes with the test, also on Windows, where a read-only file cannot be deleted.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

#ifndef _WIN32
// A read-only file in a folder the user may not write to: making the file writable would not help,
// the export names the folder (where the temporary file goes) and changes nothing.
TEST(CsvWriter, IntoAFolderWithoutWritePermissionNamesTheFolder) {
    TempDir dir;
    const auto path = dir / "config.csv";
    std::ofstream(path, std::ios::binary) << "protégé";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    // The folder loses write permission, so no temporary file can be created beside the target
    // even if the file were writable.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    testing::run_as_ordinary_user(
        [&] {
            const Status status = write_csv(path, make_numbered_config().view());
            ASSERT_FALSE(status.ok());
            // The message names the folder by its absolute, normalised path, as path_text renders
            // it.
            EXPECT_EQ(status.error(), "Impossible de créer le fichier CSV : pas le droit d'écrire dans le dossier " +
                                          path_text(std::filesystem::absolute(dir.path()).lexically_normal()) +
                                          " (choisissez un autre dossier)");
            EXPECT_EQ(file_bytes(path), "protégé");
            EXPECT_EQ(dir.file_names(), std::vector<std::string>{"config.csv"});
        },
        {dir.path(), path});
    // Permissions are restored so TempDir's destructor can remove the folder and the file.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
#endif

}  // namespace
}  // namespace varnolt
