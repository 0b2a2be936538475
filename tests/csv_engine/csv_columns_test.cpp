// The reader takes every cell from the column its title names: columns moved, missing or added in a
// spreadsheet, records given twice or left out, codes outside their set and rows a spreadsheet
// saved as one quoted cell are either read as written or named.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "csv_engine/csv_engine.hpp"
#include "support/csv_config.hpp"
#include "support/csv_text.hpp"

namespace varnolt {
namespace {

using test_support::make_factory_config;
using test_support::make_numbered_config;

// Serialises a configuration the way an export would. A failed write is recorded as a test
// failure, but the stream's text is still returned.
std::string written(const CsvConfig& config) {
    std::ostringstream out;
    EXPECT_TRUE(write_csv(out, config.view()).ok());
    return out.str();
}

// Reads the text into the configuration's targets in place. The returned report carries the
// applied and ignored counts, the notices and the refused values that the tests compare.
Result<CsvReadReport> read_into(const std::string& text, CsvConfig& config) {
    std::istringstream in(text);
    return read_csv(in, config.targets());
}

using testing::cell_of;
using testing::column_at;
using testing::data_row;
using testing::joined_lines;
using testing::lines_of;
using testing::row_line;
using testing::section_lines;
using testing::titles_line;
using testing::titles_of;
using testing::with_added_column;
using testing::with_cell;
using testing::with_columns;
using testing::with_row_after;
using testing::with_rows;
using testing::with_titles_from;
using testing::without_column;
using testing::without_rows;

// A source whose every field differs from the numbered configuration it is read into.
CsvConfig distinct_source() {
    // Values cycle with the index so that neighbouring records differ too. A column read under the
    // wrong title, or a row applied to the wrong record, therefore shows in the comparison.
    CsvConfig c = make_factory_config();
    c.metadata.LastSaved = "2026-01-01 00:00:00";
    for (std::size_t i = 0; i < c.memories.size(); ++i) {
        MemoryChannel& m = c.memories[i];
        m.Name = fmt::format("M{}", i);
        m.FrequencyHz = 7'000'000 + i;
        // i % 7 + 1 runs 1…7, so channel 1 has code 1 and channel 8 has code 1 again, staying
        // inside the 0…7 that the code checks accept.
        m.Mode = static_cast<OperatingMode>(i % 7 + 1);
        m.Filter = static_cast<std::uint8_t>(i % 2 + 2);
        m.DataMode = true;
        m.Duplex = DuplexMode::Plus;
        m.OffsetHz = 600'000;
        m.ToneMode = static_cast<ToneMode>(i % 2 + 1);
        // Tone and TSQL differ from each other and from channel to channel. Swapping their columns
        // would change values if cells were taken by position rather than by title.
        m.ToneHz = static_cast<std::uint16_t>(670 + i);
        m.TSqlHz = static_cast<std::uint16_t>(1000 + i);
        m.Skip = true;
        m.Select = static_cast<std::uint8_t>(i % 3 + 1);
        m.Split = i % 2 == 0;
    }
    for (std::size_t b = 0; b < c.band_stacks.size(); ++b) {
        for (std::size_t r = 0; r < 3; ++r) {
            StackRegister& reg = c.band_stacks[b].registers[r];
            reg.Mode = OperatingMode::CW;
            reg.DataMode = true;
            reg.Filter = 3;
            reg.ToneMode = ToneMode::TSql;
        }
    }
    for (std::size_t i = 0; i < c.data_presets.size(); ++i) {
        DataPreset& p = c.data_presets[i];
        p.DataModSource = DataModSource::Acc;
        p.UsbModLevel = static_cast<std::uint8_t>(30 + i);
        p.FilterBwHz = 1200;
        p.AgcSpeed = i % 2 == 0 ? AgcSpeed::Mid : AgcSpeed::Slow;
        p.ForceFlatEq = false;
    }
    for (BandEdge& e : c.band_edges) e.Enabled = true;
    for (auto& set : c.dsp_filter_sets) set.Shape = FilterShape::Soft;
    c.rtty_decoder = {1275, 850, true, false, false, false, TimeStampMode::Local, true, LogFormat::Baudot};
    c.key_assignments = {KeyFunction::VoiceT4, KeyFunction::CwM1, MicSpeed::Fast, VoxBehavior::Menu,
                         false, MultiDialRole::CwPitch, false};
    c.sd_recorder = {RecMode::RxOnly, RxCondition::Always, false, true, false, false, true};
    // Flipping the factory value guarantees a difference whatever the factory holds.
    c.advanced.CIV_Transceive = !c.advanced.CIV_Transceive;
    c.advanced.Meter_Peak_Hold = !c.advanced.Meter_Peak_Hold;
    c.advanced.SSB_TX_Bass = -3;
    c.advanced.RTTY_RX_Bass = 2;
    c.advanced.TBW_Selected = 2;
    c.advanced.ACC_AF_Out_Level = 40;
    c.advanced.CIV_Baud_Rate = 9600;
    c.advanced.Mic_Gain = 40;
    c.advanced.Compressor_Level = 7;
    c.advanced.Drive_Gain = 40;
    c.advanced.NR_Level = 12;
    c.advanced.NB_Depth = 7;
    c.advanced.NB_Width = 30;
    c.advanced.Preamp = 2;
    c.advanced.Attenuator_dB = 12;
    c.advanced.Auto_Repeater = 2;
    c.advanced.Dial_Auto_TS = 2;
    c.advanced.Screen_Saver_min = 15;
    return c;
}

// What reading the whole file of `source` into the numbered configuration gives.
CsvConfig read_whole(const std::string& file) {
    // Every expectation starts from this result and then resets only the fields a case keeps, so a
    // case differs from the plain export only where it says.
    CsvConfig config = make_numbered_config();
    EXPECT_TRUE(read_into(file, config).ok());
    return config;
}

std::vector<std::string> notice_texts(const CsvReadReport& report) {
    std::vector<std::string> texts;
    // Title and text are joined with one space, matching expected strings such as "[MEMORIES]
    // colonne Skip absente…".
    for (const CsvNotice& notice : report.notices) texts.push_back(notice.title + " " + notice.text);
    return texts;
}

// Data rows of one export, one term per section in the order they are written: fourteen sections,
// 308 rows in all.
constexpr std::size_t kRowsWritten = 1 + 101 + 30 + 8 + 8 + 8 + 39 + 4 + 5 + 62 + 39 + 1 + 1 + 1;

// Columns moved keep every field; a known column missing keeps its field's values, named; a
// column of the user's own is ignored, named. Every other cell is read as the file holds it.
TEST(CsvColumns, EachCellIsReadByItsColumnsTitle) {
    const std::string file = written(distinct_source());
    const CsvConfig whole = read_whole(file);
    const CsvConfig target = make_numbered_config();
    // titles_line gives the line of a section's column titles; the section's bracketed title sits
    // one line above, hence the "- 1" used elsewhere.
    const auto line = [&](std::string_view title) { return titles_line(file, title); };
    const auto absent = [&](std::string_view title, std::string_view column) {
        return fmt::format("{} colonne {} absente des titres de la ligne {}, valeurs actuelles gardées", title, column,
                           line(title));
    };
    // The column in the notice counts from 1: a column added at index 14 is named as column 15.
    const auto unknown = [&](std::string_view title, std::string_view column, std::size_t at) {
        return fmt::format("{} colonne « {} » inconnue (colonne {} à la ligne {}) ignorée : le prochain export ne "
                           "la gardera pas",
                           title, column, at, line(title));
    };
    // Swaps two titles in the section's order and lays the section out in that order, so the
    // values move with their titles.
    const auto swapped = [&](std::string_view title, std::string a, std::string b) {
        std::vector<std::string> order = titles_of(file, title);
        std::iter_swap(std::find(order.begin(), order.end(), a), std::find(order.begin(), order.end(), b));
        return with_columns(file, title, order);
    };
    const auto reversed = [&](std::string_view title) {
        std::vector<std::string> order = titles_of(file, title);
        std::reverse(order.begin(), order.end());
        return with_columns(file, title, order);
    };
    // Rows from `from` on pasted from a sheet whose columns run in another order, their title row
    // above them: read by their own titles, and that title row named.
    const auto differing = [&](std::string_view title, std::size_t from) {
        // The notice names the line of the new title row, found as the line of data row `from`,
        // and the section's first title line.
        return fmt::format("{} titres de colonnes de la ligne {} différents de ceux de la ligne {} : les lignes qui "
                           "les suivent sont lues par ces titres",
                           title, row_line(file, title, from), line(title));
    };
    std::vector<std::string> tones_and_modes = titles_of(file, "[MEMORIES]");
    // Both swaps are applied to the one title order, which is then used only from row index 50,
    // that is channel 51.
    for (const auto& [a, b] : {std::pair{"ToneHz", "TSqlHz"}, std::pair{"Mode", "Filter"}}) {
        std::iter_swap(std::find(tones_and_modes.begin(), tones_and_modes.end(), a),
                       std::find(tones_and_modes.begin(), tones_and_modes.end(), b));
    }
    const std::string tones_and_modes_swapped = with_titles_from(file, "[MEMORIES]", 50, tones_and_modes);
    const struct {
        const char* name;
        std::string file;
        std::function<void(CsvConfig&)> kept;  // fields that keep the numbered configuration's values
        std::vector<std::string> notices;
    } cases[] = {
        {"memory tones swapped", swapped("[MEMORIES]", "ToneHz", "TSqlHz"), [](CsvConfig&) {}, {}},
        {"channels 51-101 under a title row of their own, tones, mode and filter swapped", tones_and_modes_swapped,
         [](CsvConfig&) {}, {differing("[MEMORIES]", 50)}},
        {"channels 51-101 under a title row of their own in reverse order",
         with_titles_from(file, "[MEMORIES]", 50, titles_of(reversed("[MEMORIES]"), "[MEMORIES]")), [](CsvConfig&) {},
         {differing("[MEMORIES]", 50)}},
        {"band stacks from the eighth band under a title row with filter and data mode swapped",
         with_titles_from(file, "[BAND_STACKING_REGISTERS]", 21,
                          titles_of(swapped("[BAND_STACKING_REGISTERS]", "Filter", "DataMode"),
                                   "[BAND_STACKING_REGISTERS]")),
         [](CsvConfig&) {}, {differing("[BAND_STACKING_REGISTERS]", 21)}},
        {"Set Mode values before their keys from the thirtieth",
         with_titles_from(file, "[ADVANCED_SETTINGS]", 29, titles_of(reversed("[ADVANCED_SETTINGS]"), "[ADVANCED_SETTINGS]")),
         [](CsvConfig&) {}, {differing("[ADVANCED_SETTINGS]", 29)}},
        {"the same title row again part-way: nothing to name",
         with_titles_from(file, "[MEMORIES]", 50, titles_of(file, "[MEMORIES]")), [](CsvConfig&) {}, {}},
        {"channels 51-101 under a title row without the skip column keep their skip",
         with_titles_from(file, "[MEMORIES]", 50, titles_of(without_column(file, "[MEMORIES]", "Skip"), "[MEMORIES]")),
         [&](CsvConfig& c) {
             // Channels 1–50 are still read under the first title row, which has Skip; only
             // channels 51–101 keep the numbered values.
             for (std::size_t i = 50; i < c.memories.size(); ++i) c.memories[i].Skip = target.memories[i].Skip;
         },
         {fmt::format("[MEMORIES] colonne Skip absente des titres de la ligne {}, valeurs actuelles gardées",
                      row_line(file, "[MEMORIES]", 50)),
          differing("[MEMORIES]", 50)}},
        {"memory mode and filter swapped", swapped("[MEMORIES]", "Mode", "Filter"), [](CsvConfig&) {}, {}},
        {"memory columns in reverse order", reversed("[MEMORIES]"), [](CsvConfig&) {}, {}},
        {"band stack filter and data mode swapped", swapped("[BAND_STACKING_REGISTERS]", "Filter", "DataMode"),
         [](CsvConfig&) {}, {}},
        {"Set Mode value before its key", reversed("[ADVANCED_SETTINGS]"), [](CsvConfig&) {}, {}},
        {"RTTY decoder columns in reverse order", reversed("[RTTY_DECODER_SETTINGS]"), [](CsvConfig&) {}, {}},
        {"metadata columns in reverse order", reversed("[METADATA]"), [](CsvConfig&) {}, {}},
        {"DSP widths swapped", swapped("[DSP_FILTERS]", "FIL1_Hz", "FIL3_Hz"), [](CsvConfig&) {}, {}},
        {"memory skip column deleted", without_column(file, "[MEMORIES]", "Skip"),
         [&](CsvConfig& c) {
             for (std::size_t i = 0; i < c.memories.size(); ++i) c.memories[i].Skip = target.memories[i].Skip;
         },
         {absent("[MEMORIES]", "Skip")}},
        {"memory group column deleted, the split kept", without_column(file, "[MEMORIES]", "Select"),
         [&](CsvConfig& c) {
             for (std::size_t i = 0; i < c.memories.size(); ++i) c.memories[i].Select = target.memories[i].Select;
         },
         {absent("[MEMORIES]", "Select")}},
        // The split is the last column, which older files lack: the channel is split as its offset says.
        {"memory split column deleted: the older layout", without_column(file, "[MEMORIES]", "Split"),
         [&](CsvConfig& c) {
             // Without the Split column, each channel's split is whatever transmits_shifted gives
             // for the fields read from its row.
             for (MemoryChannel& m : c.memories) m.Split = transmits_shifted(m);
         },
         {}},
        {"memory group and split columns deleted: the oldest layout",
         without_column(without_column(file, "[MEMORIES]", "Split"), "[MEMORIES]", "Select"),
         [&](CsvConfig& c) {
             for (std::size_t i = 0; i < c.memories.size(); ++i) {
                 c.memories[i].Select = target.memories[i].Select;
                 c.memories[i].Split = transmits_shifted(c.memories[i]);
             }
         },
         {}},
        {"band edge description deleted", without_column(file, "[BAND_EDGES]", "Description"),
         [&](CsvConfig& c) {
             for (std::size_t i = 0; i < c.band_edges.size(); ++i) {
                 c.band_edges[i].Description = target.band_edges[i].Description;
             }
         },
         {absent("[BAND_EDGES]", "Description")}},
        {"key assignments' MULTI role deleted", without_column(file, "[KEY_ASSIGNMENTS]", "MultiDialRole"),
         [&](CsvConfig& c) { c.key_assignments.MultiDialRole = target.key_assignments.MultiDialRole; },
         {absent("[KEY_ASSIGNMENTS]", "MultiDialRole")}},
        {"a remarks column after the memory columns", with_added_column(file, "[MEMORIES]", 14, "Remarques"),
         [](CsvConfig&) {}, {unknown("[MEMORIES]", "Remarques", 15)}},
        {"a remarks column before the memory columns", with_added_column(file, "[MEMORIES]", 0, "Remarques"),
         [](CsvConfig&) {}, {unknown("[MEMORIES]", "Remarques", 1)}},
        {"a column inside the preset columns", with_added_column(file, "[PRESETS_DATA]", 3, "\"Usage\""),
         [](CsvConfig&) {}, {unknown("[PRESETS_DATA]", "Usage", 4)}},
        {"a remarks column in the SD recorder row", with_added_column(file, "[SD_RECORDER_SETTINGS]", 2, "Note"),
         [](CsvConfig&) {}, {unknown("[SD_RECORDER_SETTINGS]", "Note", 3)}},
    };
    // Each case starts from a fresh numbered configuration. No row is refused here, so all 308 are
    // applied, and the notice list must match exactly and in order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvConfig config = make_numbered_config();
        const Result<CsvReadReport> read = read_into(c.file, config);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(read->applied, kRowsWritten);
        EXPECT_EQ(read->ignored, 0u) << read->first_reason;
        EXPECT_EQ(read->refused_value_count, 0u);
        EXPECT_EQ(notice_texts(*read), c.notices);
        CsvConfig expected = whole;
        c.kept(expected);
        // A missing column resets only the fields `kept` names; any other difference from the
        // whole read fails the case.
        EXPECT_TRUE(config == expected);
    }
}

// Titles that name no column, lack a key or name a column twice: the section is refused whole and
// keeps its values; the other sections are read.
TEST(CsvColumns, ASectionWhoseTitlesCannotBeReadIsRefusedWhole) {
    const std::string file = written(distinct_source());
    const CsvConfig whole = read_whole(file);
    const CsvConfig target = make_numbered_config();
    // Drops only the column-titles line, leaving the bracketed section title and its data rows in
    // place.
    const auto without_titles = [&](std::string_view title) {
        std::vector<std::string> lines = lines_of(file);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(section_lines(lines, title).titles));
        return joined_lines(lines);
    };
    const auto line = [&](std::string_view title) { return titles_line(file, title); };
    const std::string bracketed_names_without_channel = [&] {
        // The check on cells[1] spares the title row; each data row gets a bracketed name built
        // from its channel, channel 5 becoming "[X5]".
        std::string text = with_rows(file, "[MEMORIES]", [](std::vector<std::string>& cells) {
            if (cells[1] != "Name") cells[1] = fmt::format("[X{}]", cells[0]);
        });
        std::vector<std::string> order = titles_of(text, "[MEMORIES]");
        // Puts Name first, so every data row now begins with a bracketed word, before the Channel
        // column is removed.
        std::iter_swap(order.begin(), order.begin() + 1);
        return without_column(with_columns(text, "[MEMORIES]", order), "[MEMORIES]", "Channel");
    }();
    const struct {
        const char* name;
        std::string file;
        std::function<void(CsvConfig&)> kept;
        std::size_t ignored;
        std::string reason;
        std::vector<std::string> notices = {};
    } cases[] = {
        {"memory rows without their title row", without_titles("[MEMORIES]"),
         [&](CsvConfig& c) { c.memories = target.memories; }, 101,
         fmt::format("pas de ligne de titres de colonnes sous le titre de la ligne {}, valeurs actuelles gardées",
                     line("[MEMORIES]") - 1)},
        {"the metadata row without its title row", without_titles("[METADATA]"),
         [&](CsvConfig& c) { c.metadata = target.metadata; }, 1,
         fmt::format("pas de ligne de titres de colonnes sous le titre de la ligne {}, valeurs actuelles gardées",
                     line("[METADATA]") - 1)},
        {"memory titles without the channel", without_column(file, "[MEMORIES]", "Channel"),
         [&](CsvConfig& c) { c.memories = target.memories; }, 101,
         fmt::format("titres de colonnes de la ligne {} refusés : colonne Channel absente, valeurs actuelles gardées",
                     line("[MEMORIES]"))},
        // No name is called a section: every row is counted as refused.
        {"memory titles without the channel, names in brackets first", bracketed_names_without_channel,
         [&](CsvConfig& c) { c.memories = target.memories; }, 101,
         fmt::format("titres de colonnes de la ligne {} refusés : colonne Channel absente, valeurs actuelles gardées",
                     line("[MEMORIES]"))},
        {"band stack titles without the stack index", without_column(file, "[BAND_STACKING_REGISTERS]", "StackIndex"),
         [&](CsvConfig& c) { c.band_stacks = target.band_stacks; }, 39,
         fmt::format("titres de colonnes de la ligne {} refusés : colonne StackIndex absente, valeurs actuelles "
                     "gardées",
                     line("[BAND_STACKING_REGISTERS]"))},
        {"Set Mode titles without the value", without_column(file, "[ADVANCED_SETTINGS]", "Value"),
         [&](CsvConfig& c) { c.advanced = target.advanced; }, 62,
         fmt::format("titres de colonnes de la ligne {} refusés : aucune colonne de valeurs, valeurs actuelles "
                     "gardées",
                     line("[ADVANCED_SETTINGS]"))},
        {"a tone column named twice",
         with_rows(file, "[MEMORIES]",
                   [](std::vector<std::string>& cells) {
                       // Only the title row holds the text "TSqlHz" in that cell, so the section
                       // gains a second ToneHz title while the data rows are unchanged.
                       if (cells[10] == "TSqlHz") cells[10] = "ToneHz";
                   }),
         [&](CsvConfig& c) { c.memories = target.memories; }, 101,
         fmt::format("titres de colonnes de la ligne {} refusés : colonne ToneHz en double, valeurs actuelles "
                     "gardées",
                     line("[MEMORIES]"))},
        // Only the rows under such a title row further down are refused.
        {"channels 51-101 under a title row without the channel",
         with_titles_from(file, "[MEMORIES]", 50, titles_of(without_column(file, "[MEMORIES]", "Channel"), "[MEMORIES]")),
         [&](CsvConfig& c) {
             // Channels 1–50 under the good title row are read; the 51 rows under the bad one keep
             // their values and are counted as ignored.
             for (std::size_t i = 50; i < c.memories.size(); ++i) c.memories[i] = target.memories[i];
         },
         51,
         fmt::format("titres de colonnes de la ligne {} refusés : colonne Channel absente, valeurs actuelles gardées",
                     row_line(file, "[MEMORIES]", 50)),
         {fmt::format("[MEMORIES] titres de colonnes de la ligne {} différents de ceux de la ligne {} : les lignes "
                      "qui les suivent sont lues par ces titres",
                      row_line(file, "[MEMORIES]", 50), line("[MEMORIES]"))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvConfig config = make_numbered_config();
        const Result<CsvReadReport> read = read_into(c.file, config);
        ASSERT_TRUE(read.ok()) << read.error();
        // Refused rows come out of the applied count one for one: 308 − 101 = 207 for a refused
        // memory section.
        EXPECT_EQ(read->applied, kRowsWritten - c.ignored);
        EXPECT_EQ(read->ignored, c.ignored);
        EXPECT_EQ(read->first_reason, c.reason);
        // A refused section is still reported as a known section, never taken for an unknown one.
        for (const CsvSectionReport& section : read->sections) EXPECT_EQ(section.kind, CsvSectionKind::Known);
        EXPECT_EQ(notice_texts(*read), c.notices);
        CsvConfig expected = whole;
        c.kept(expected);
        EXPECT_TRUE(config == expected);
    }
}

// A record given twice takes the later row and names both; records a present section lacks keep
// their values and are named, runs of them together. A section title or a record given many times
// makes one line, its first lines listed and the rest counted; a record given more than twice
// names the row kept, and a count of one is singular.
TEST(CsvRecords, RepeatedAndAbsentRecordsAreNamed) {
    const std::string file = written(distinct_source());
    const CsvConfig whole = read_whole(file);
    const CsvConfig target = make_numbered_config();
    // Index 101 is one past the last channel, which is where with_row_after places a row appended
    // to the section.
    const std::size_t after_memories = row_line(file, "[MEMORIES]", 101);
    const std::size_t after_advanced = row_line(file, "[ADVANCED_SETTINGS]", 62);
    std::vector<std::size_t> odd_rows;
    // Indices 0, 2, …, 38 are channels 1, 3, …, 39: twenty rows.
    for (std::size_t i = 0; i < 40; i += 2) odd_rows.push_back(i);
    std::vector<std::size_t> odd_rows_and_one;
    // Indices 0, 2, …, 24 are channels 1, 3, …, 25: thirteen rows.
    for (std::size_t i = 0; i < 26; i += 2) odd_rows_and_one.push_back(i);
    // The line of the bracketed [VOICE_MEMORIES] title, one above its column titles.
    const std::size_t voice = titles_line(file, "[VOICE_MEMORIES]") - 1;
    const auto with_voice_titles = [&](std::size_t more) {
        std::vector<std::string> lines = lines_of(file);
        // Inserting `more` copies before the title gives the title more + 1 times, at lines voice,
        // voice + 1, and so on.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(voice), more, "[VOICE_MEMORIES]");
        return joined_lines(lines);
    };
    // Appends channel 2, then channel 3, then channel 2 again, so channel 2 appears three times
    // and channel 3 twice; each last copy equals the exported row.
    const std::string thrice = with_row_after(with_row_after(with_row_after(file, "[MEMORIES]", data_row(file, "[MEMORIES]", 1)),
                                                             "[MEMORIES]", data_row(file, "[MEMORIES]", 2)),
                                              "[MEMORIES]", data_row(file, "[MEMORIES]", 1));
    const auto none = [](CsvConfig&) {};
    const auto channels_kept = [&](const std::vector<std::size_t>& rows) {
        // The rows are captured by value because the returned function outlives the vector passed
        // in.
        return [&, rows](CsvConfig& c) {
            for (const std::size_t i : rows) c.memories[i] = target.memories[i];
        };
    };
    const struct {
        const char* name;
        std::string file;
        std::function<void(CsvConfig&)> change;  // what the file sets unlike the whole export
        std::ptrdiff_t rows;                     // data rows more than the export's
        std::vector<std::string> notices;
    } cases[] = {
        {"a channel's row copied with its number unchanged",
         with_row_after(file, "[MEMORIES]", "2,\"COPIE\",7100000,3,1,0,0,0,0,885,885,0,0,0"),
         [&](CsvConfig& c) {
             // The designated initializer leaves every other field at MemoryChannel's defaults,
             // which the row's remaining cells must give when read; Mode code 3 reads as CW.
             c.memories[1] = {.Channel = 2, .Name = "COPIE", .FrequencyHz = 7100000, .Mode = OperatingMode::CW};
         },
         1,
         {fmt::format("[MEMORIES] canal 2 aux lignes {} et {} : ligne {} gardée", row_line(file, "[MEMORIES]", 1),
                      after_memories, after_memories)}},
        {"a Set Mode key twice", with_row_after(file, "[ADVANCED_SETTINGS]", "RF_Power,42"),
         [](CsvConfig& c) { c.advanced.RF_Power = 42; }, 1,
         {fmt::format("[ADVANCED_SETTINGS] clé RF_Power aux lignes {} et {} : ligne {} gardée",
                      row_line(file, "[ADVANCED_SETTINGS]", 28), after_advanced, after_advanced)}},
        {"two memory rows deleted", without_rows(file, "[MEMORIES]", {6, 7}),
         [&](CsvConfig& c) {
             c.memories[6] = target.memories[6];
             c.memories[7] = target.memories[7];
         },
         -2, {"[MEMORIES] canaux 7 et 8 absents du fichier : valeurs actuelles gardées"}},
        {"runs of memory rows deleted", without_rows(file, "[MEMORIES]", {6, 7, 8, 9, 10, 11, 14, 99, 100}),
         [&](CsvConfig& c) {
             // Indices 6–11 are channels 7–12, giving the run "7 à 12". The notice joins the run,
             // the lone 15 and the final pair with commas and "et".
             for (const std::size_t i : {6, 7, 8, 9, 10, 11, 14, 99, 100}) c.memories[i] = target.memories[i];
         },
         -9, {"[MEMORIES] canaux 7 à 12, 15, 100 et 101 absents du fichier : valeurs actuelles gardées"}},
        {"every other channel of the first forty deleted: a dozen named, the rest counted",
         without_rows(file, "[MEMORIES]", odd_rows), channels_kept(odd_rows), -20,
         {"[MEMORIES] canaux 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23 et 8 autres absents du fichier : valeurs "
          "actuelles gardées"}},
        {"a CW memory deleted", without_rows(file, "[CW_MEMORIES]", {2}),
         [&](CsvConfig& c) { c.cw_memories[2] = target.cw_memories[2]; }, -1,
         {"[CW_MEMORIES] mémoire 3 absente du fichier : valeur actuelle gardée"}},
        {"a band stack register deleted", without_rows(file, "[BAND_STACKING_REGISTERS]", {4}),
         [&](CsvConfig& c) { c.band_stacks[1].registers[1] = target.band_stacks[1].registers[1]; }, -1,
         {"[BAND_STACKING_REGISTERS] registre 2/2 absent du fichier : valeur actuelle gardée"}},
        {"a bandscope edge pair and a DSP mode deleted",
         without_rows(without_rows(file, "[SCOPE_FIXED_EDGES]", {38}), "[DSP_FILTERS]", {3}),
         [&](CsvConfig& c) {
             // Row 38 of the scope edges is 12 × 3 + 2, that is pair 13/3; DSP row 3 is the set
             // named for mode AM.
             c.scope_bands[12].edges[2] = target.scope_bands[12].edges[2];
             c.dsp_filter_sets[3] = target.dsp_filter_sets[3];
         },
         -2,
         {"[SCOPE_FIXED_EDGES] paire de bords 13/3 absente du fichier : valeur actuelle gardée",
          "[DSP_FILTERS] mode AM absent du fichier : valeur actuelle gardée"}},
        {"thirteen channels deleted: a dozen named, one other",
         without_rows(file, "[MEMORIES]", odd_rows_and_one), channels_kept(odd_rows_and_one), -13,
         {"[MEMORIES] canaux 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23 et 1 autre absents du fichier : valeurs "
          "actuelles gardées"}},
        {"a channel given three times and another twice", thrice, none, 3,
         {fmt::format("[MEMORIES] canal 2 aux lignes {}, {} et {} : ligne {} gardée ; 1 autre répétition, chaque fois "
                      "la dernière ligne gardée",
                      row_line(file, "[MEMORIES]", 1), after_memories, after_memories + 2, after_memories + 2)}},
        {"a title given three times", with_voice_titles(2), none, 0,
         {fmt::format("[VOICE_MEMORIES] titre donné 3 fois (lignes {}, {} et {}) : toutes les parties sont lues, la "
                      "dernière l'emporte où elles se recouvrent",
                      voice, voice + 1, voice + 2)}},
        {"a title given 80 000 times", with_voice_titles(79'999), none, 0,
         {fmt::format("[VOICE_MEMORIES] titre donné 80000 fois (lignes {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {} "
                      "et 79988 autres) : toutes les parties sont lues, la dernière l'emporte où elles se recouvrent",
                      voice, voice + 1, voice + 2, voice + 3, voice + 4, voice + 5, voice + 6, voice + 7, voice + 8,
                      voice + 9, voice + 10, voice + 11)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvConfig config = make_numbered_config();
        const Result<CsvReadReport> read = read_into(c.file, config);
        ASSERT_TRUE(read.ok()) << read.error();
        // Added rows raise the applied count and deleted ones lower it, from 308.
        EXPECT_EQ(read->applied, static_cast<std::size_t>(static_cast<std::ptrdiff_t>(kRowsWritten) + c.rows));
        EXPECT_EQ(read->ignored, 0u) << read->first_reason;
        EXPECT_EQ(notice_texts(*read), c.notices);
        CsvConfig expected = whole;
        c.change(expected);
        EXPECT_TRUE(config == expected);
    }
}

// Two exports joined end to end: the second wins, and each title and record given twice is named.
TEST(CsvRecords, TwoFilesJoinedNameEverySectionAndRecordGivenTwice) {
    const std::string first = written(make_factory_config());
    const std::string second = written(distinct_source());
    // A factory export followed by the distinct export, so every section title and every record
    // appears twice.
    const std::string both = first + second;
    CsvConfig config = make_numbered_config();
    const Result<CsvReadReport> read = read_into(both, config);
    ASSERT_TRUE(read.ok()) << read.error();
    // Every field comes out as the second export alone would set it.
    EXPECT_TRUE(config == read_whole(second));
    const std::vector<std::string> notices = notice_texts(*read);
    // Fourteen titles given twice, then fourteen sections whose records come twice.
    ASSERT_EQ(notices.size(), 28u);
    // Line numbers in the second part are its own line numbers plus the first part's length.
    const std::size_t offset = lines_of(first).size();
    // The notices follow section order, [METADATA] first, so index 1 is [MEMORIES] among the
    // titles and 15 among the records.
    EXPECT_EQ(notices[1], fmt::format("[MEMORIES] titre donné deux fois (lignes {} et {}) : les deux parties sont "
                                      "lues, la seconde l'emporte où elles se recouvrent",
                                      titles_line(first, "[MEMORIES]") - 1,
                                      offset + titles_line(second, "[MEMORIES]") - 1));
    // All 101 channels repeat: channel 1 is named and the other 100 are counted.
    EXPECT_EQ(notices[15], fmt::format("[MEMORIES] canal 1 aux lignes {} et {} : ligne {} gardée ; 100 autres "
                                       "répétitions, chaque fois la dernière ligne gardée",
                                       row_line(first, "[MEMORIES]", 0), offset + row_line(second, "[MEMORIES]", 0),
                                       offset + row_line(second, "[MEMORIES]", 0)));
    // Metadata rows have no key, so its notice speaks of values rather than a record.
    EXPECT_EQ(notices[14], fmt::format("[METADATA] valeurs aux lignes {} et {} : ligne {} gardée",
                                       row_line(first, "[METADATA]", 0), offset + row_line(second, "[METADATA]", 0),
                                       offset + row_line(second, "[METADATA]", 0)));
}

// A value outside what its field holds (a code, a switch, a percentage, a step, one of a list)
// keeps the field's value and is named by its Set Mode key or its record and column, with what the
// field holds and its line, beyond the field's type too; the rest of its row is applied.
TEST(CsvCodes, AValueOutsideWhatItsFieldHoldsKeepsTheCurrentValue) {
    const std::string file = written(distinct_source());
    // An export of the numbered configuration gives each field's current value in the text the
    // file would hold.
    const std::string target_file = written(make_numbered_config());
    // What the SSB filter width holds: 3650 is off the 100 Hz steps, 3700 is past 3600, and 9 is
    // below 50.
    const char* const kSsbWidths = "50…500 par pas de 50, 600…3600 par pas de 100";
    const struct {
        std::string_view title;
        std::size_t row;
        std::string_view column;
        const char* value;
        const char* item;  // as the journal names it: the Set Mode key, else the record and the column
        const char* held;  // what the field holds
    } cases[] = {
        {"[MEMORIES]", 0, "Mode", "8", "canal 1, Mode", "0…7"},
        {"[MEMORIES]", 1, "Mode", "255", "canal 2, Mode", "0…7"},
        {"[MEMORIES]", 2, "Filter", "0", "canal 3, Filter", "1…3"},
        {"[MEMORIES]", 3, "Filter", "4", "canal 4, Filter", "1…3"},
        {"[MEMORIES]", 4, "DataMode", "2", "canal 5, DataMode", "0…1"},
        {"[MEMORIES]", 5, "ToneMode", "3", "canal 6, ToneMode", "0…2"},
        {"[MEMORIES]", 6, "Skip", "65535", "canal 7, Skip", "0…1"},
        {"[MEMORIES]", 7, "Select", "4", "canal 8, Select", "0…3"},
        {"[MEMORIES]", 8, "Split", "2", "canal 9, Split", "0…1"},
        {"[BAND_EDGES]", 0, "Enabled", "2", "limite de bande 1, Enabled", "0…1"},
        {"[MEMORIES]", 9, "Duplex", "3", "canal 10, Duplex", "0…2"},
        {"[PRESETS_DATA]", 0, "DataModSource", "5", "préréglage 1, DataModSource", "0…4"},
        {"[PRESETS_DATA]", 1, "ForceFlatEq", "7", "préréglage 2, ForceFlatEq", "0…1"},
        {"[PRESETS_DATA]", 0, "AgcSpeed", "4", "préréglage 1, AgcSpeed", "0…3"},
        {"[PRESETS_DATA]", 1, "AgcSpeed", "9", "préréglage 2, AgcSpeed", "0…3"},
        {"[PRESETS_DATA]", 2, "AgcSpeed", "255", "préréglage 3, AgcSpeed", "0…3"},
        {"[PRESETS_DATA]", 3, "AgcSpeed", "256", "préréglage 4, AgcSpeed", "0…3"},
        {"[PRESETS_DATA]", 0, "UsbModLevel", "101", "préréglage 1, UsbModLevel", "0…100"},
        {"[PRESETS_DATA]", 1, "UsbModLevel", "255", "préréglage 2, UsbModLevel", "0…100"},
        {"[PRESETS_DATA]", 2, "UsbModLevel", "256", "préréglage 3, UsbModLevel", "0…100"},
        {"[PRESETS_DATA]", 0, "FilterBwHz", "9", "préréglage 1, FilterBwHz", kSsbWidths},
        {"[PRESETS_DATA]", 1, "FilterBwHz", "3650", "préréglage 2, FilterBwHz", kSsbWidths},
        {"[PRESETS_DATA]", 2, "FilterBwHz", "3700", "préréglage 3, FilterBwHz", kSsbWidths},
        {"[ADVANCED_SETTINGS]", 0, "Value", "-6", "SSB_TX_Bass", "−5…+5"},
        {"[ADVANCED_SETTINGS]", 12, "Value", "6", "RTTY_RX_Bass", "−5…+5"},
        {"[ADVANCED_SETTINGS]", 16, "Value", "3", "TBW_Selected", "0…2"},
        {"[ADVANCED_SETTINGS]", 19, "Value", "101", "ACC_AF_Out_Level", "0…100"},
        {"[ADVANCED_SETTINGS]", 25, "Value", "1200", "CIV_Baud_Rate", "{4800, 9600, 19200, 38400, 57600, 115200}"},
        {"[ADVANCED_SETTINGS]", 29, "Value", "255", "Mic_Gain", "0…100"},
        {"[ADVANCED_SETTINGS]", 31, "Value", "11", "Compressor_Level", "0…10"},
        {"[ADVANCED_SETTINGS]", 32, "Value", "101", "Drive_Gain", "0…100"},
        {"[ADVANCED_SETTINGS]", 42, "Value", "16", "NR_Level", "0…15"},
        {"[ADVANCED_SETTINGS]", 45, "Value", "0", "NB_Depth", "1…10"},
        {"[ADVANCED_SETTINGS]", 46, "Value", "101", "NB_Width", "1…100"},
        {"[ADVANCED_SETTINGS]", 47, "Value", "3", "Preamp", "0…2"},
        {"[ADVANCED_SETTINGS]", 48, "Value", "7", "Attenuator_dB", "{0, 6, 12, 18}"},
        {"[ADVANCED_SETTINGS]", 51, "Value", "3", "Auto_Repeater", "0…2"},
        {"[ADVANCED_SETTINGS]", 58, "Value", "3", "Dial_Auto_TS", "0…2"},
        {"[ADVANCED_SETTINGS]", 61, "Value", "20", "Screen_Saver_min", "{0, 15, 30, 60}"},
        {"[DSP_FILTERS]", 1, "Shape", "2", "mode CW, Shape", "0…1"},
        {"[ADVANCED_SETTINGS]", 24, "Value", "2", "CIV_Transceive", "0…1"},
        {"[ADVANCED_SETTINGS]", 60, "Value", "65535", "Meter_Peak_Hold", "0…1"},
        {"[BAND_STACKING_REGISTERS]", 0, "Mode", "8", "registre 1/1, Mode", "0…7"},
        {"[BAND_STACKING_REGISTERS]", 1, "DataMode", "3", "registre 1/2, DataMode", "0…1"},
        {"[BAND_STACKING_REGISTERS]", 2, "Filter", "9", "registre 1/3, Filter", "1…3"},
        {"[BAND_STACKING_REGISTERS]", 3, "ToneMode", "200", "registre 2/1, ToneMode", "0…2"},
        {"[RTTY_DECODER_SETTINGS]", 0, "KeyingPolarityRev", "2", "KeyingPolarityRev", "0…1"},
        {"[RTTY_DECODER_SETTINGS]", 0, "DecodeUsos", "2", "DecodeUsos", "0…1"},
        {"[RTTY_DECODER_SETTINGS]", 0, "AutoCrLf", "2", "AutoCrLf", "0…1"},
        {"[RTTY_DECODER_SETTINGS]", 0, "TwinPeakFilter", "2", "TwinPeakFilter", "0…1"},
        {"[RTTY_DECODER_SETTINGS]", 0, "TimeStampMode", "3", "TimeStampMode", "0…2"},
        {"[RTTY_DECODER_SETTINGS]", 0, "SdLogging", "2", "SdLogging", "0…1"},
        {"[RTTY_DECODER_SETTINGS]", 0, "LogFormat", "2", "LogFormat", "0…1"},
        {"[KEY_ASSIGNMENTS]", 0, "MicUpKey", "14", "MicUpKey", "0…13"},
        {"[KEY_ASSIGNMENTS]", 0, "MicDownKey", "255", "MicDownKey", "0…13"},
        {"[KEY_ASSIGNMENTS]", 0, "MicSpeed", "3", "MicSpeed", "0…2"},
        {"[KEY_ASSIGNMENTS]", 0, "MicSpeed", "9", "MicSpeed", "0…2"},
        {"[KEY_ASSIGNMENTS]", 0, "MicSpeed", "255", "MicSpeed", "0…2"},
        {"[KEY_ASSIGNMENTS]", 0, "VoxBehavior", "2", "VoxBehavior", "0…1"},
        {"[KEY_ASSIGNMENTS]", 0, "AutoTuneEnabled", "2", "AutoTuneEnabled", "0…1"},
        {"[KEY_ASSIGNMENTS]", 0, "MultiDialRole", "7", "MultiDialRole", "0…6"},
        {"[KEY_ASSIGNMENTS]", 0, "TunerLongPushBypass", "2", "TunerLongPushBypass", "0…1"},
        {"[SD_RECORDER_SETTINGS]", 0, "RecMode", "3", "RecMode", "0…2"},
        {"[SD_RECORDER_SETTINGS]", 0, "RxCondition", "2", "RxCondition", "0…1"},
        {"[SD_RECORDER_SETTINGS]", 0, "FileSplit", "2", "FileSplit", "0…1"},
        {"[SD_RECORDER_SETTINGS]", 0, "PttAutoRec", "2", "PttAutoRec", "0…1"},
        {"[SD_RECORDER_SETTINGS]", 0, "PrevRecBuffer", "2", "PrevRecBuffer", "0…1"},
        {"[SD_RECORDER_SETTINGS]", 0, "PlayerAutoMonitor", "2", "PlayerAutoMonitor", "0…1"},
        {"[SD_RECORDER_SETTINGS]", 0, "ExtraPathRec", "2", "ExtraPathRec", "0…1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {} row {}", c.title, c.column, c.row));
        // The current value, as the file would hold it: the cell must read as if it held that.
        const std::string current = cell_of(target_file, c.title, c.row, c.column);
        // The exported value must differ from the current one; otherwise keeping the current value
        // could not be told from applying the cell.
        ASSERT_NE(current, cell_of(file, c.title, c.row, c.column)) << "the file would not change the field";
        CsvConfig config = make_numbered_config();
        const Result<CsvReadReport> read = read_into(with_cell(file, c.title, c.row, c.column, c.value), config);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(read->applied, kRowsWritten);
        EXPECT_EQ(read->ignored, 0u) << read->first_reason;
        // The refused value is named by section, item, value as written, what the field holds, and
        // the line of its row in the file.
        const CsvRefusedValue named{std::string(c.title), c.item, c.value, c.held, row_line(file, c.title, c.row)};
        EXPECT_EQ(read->refused_values, std::vector<CsvRefusedValue>{named});
        EXPECT_EQ(read->refused_value_count, 1u);
        // Equal to reading the same file with that cell holding the current value, which shows the
        // rest of the row was still applied.
        EXPECT_TRUE(config == read_whole(with_cell(file, c.title, c.row, c.column, current)));
    }
}

// A title line begins with "[" and ends with "]": with the Name column first, a spreadsheet writes
// a name in brackets unquoted at the start of its row, and that row is a row of its section.
TEST(CsvColumns, NamesInBracketsInTheFirstColumnAreRows) {
    CsvConfig source = distinct_source();
    // Names shaped like a title, like an unclosed title, or like a title followed by text. The [X]
    // at index 50 puts such a row mid-section, and the CW memory puts one in a second section.
    source.memories[0].Name = "[RELAIS]";
    source.memories[1].Name = "[R1";
    source.memories[2].Name = "[NOTES] 2";
    source.memories[50].Name = "[X]";
    source.cw_memories[0].Name = "[CQ]";
    std::string file = written(source);
    std::vector<std::string> order = titles_of(file, "[MEMORIES]");
    // Puts Name first so that each bracketed name begins its row.
    std::iter_swap(order.begin(), order.begin() + 1);
    file = with_columns(file, "[MEMORIES]", order);
    order = titles_of(file, "[CW_MEMORIES]");
    std::iter_swap(order.begin(), order.begin() + 1);
    file = with_columns(file, "[CW_MEMORIES]", order);
    // A spreadsheet quotes a cell only when it must.
    for (const std::string_view title : {"[MEMORIES]", "[CW_MEMORIES]"}) {
        file = with_rows(file, title, [](std::vector<std::string>& cells) {
            std::string& name = cells[0];
            // Drops the first and last characters of a quoted cell, so "\"[RELAIS]\"" becomes
            // [RELAIS].
            if (name.size() >= 2 && name.front() == '"') name = name.substr(1, name.size() - 2);
        });
    }
    // Confirms the bracketed name now starts a line, followed by channel 1.
    ASSERT_NE(file.find("\n[RELAIS],1,"), std::string::npos);
    CsvConfig config = make_numbered_config();
    const Result<CsvReadReport> read = read_into(file, config);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->applied, kRowsWritten);
    EXPECT_EQ(read->ignored, 0u) << read->first_reason;
    EXPECT_TRUE(read->notices.empty()) << notice_texts(*read).front();
    // The reference is the same source read from its plain export, before the columns were moved
    // or the quotes dropped.
    EXPECT_TRUE(config == read_whole(written(source)));
}

// A row whose key does not read is refused alone, named by its line and its key, whatever its first
// cell holds: the rows below it are read, and it is counted also as its section's last row.
TEST(CsvColumns, ARowWhoseKeyCannotBeReadIsRefusedAloneAndNamed) {
    const std::string file = written(distinct_source());
    std::vector<std::string> order = titles_of(file, "[MEMORIES]");
    std::iter_swap(order.begin(), order.begin() + 1);
    const std::string name_first = with_columns(file, "[MEMORIES]", order);
    const CsvConfig target = make_numbered_config();
    const auto damaged = [](const std::string& text, std::size_t row, std::string key, std::string name) {
        // Puts the bad key in the Channel cell; a non-empty name also replaces that row's Name
        // cell.
        std::string changed = with_cell(text, "[MEMORIES]", row, "Channel", key);
        return name.empty() ? changed : with_cell(changed, "[MEMORIES]", row, "Name", name);
    };
    const struct {
        const char* name;
        std::string file;
        std::size_t row;  // of the channel whose row is refused
        std::string key;
        std::size_t key_column;
    } cases[] = {
        {"the Name column first, a name in brackets, mid-section", damaged(name_first, 19, "20a", "[RELAIS]"), 19,
         "20a", 2},
        {"the Name column first, a quoted name in brackets, mid-section",
         damaged(name_first, 19, "20a", "\"[RELAIS]\""), 19, "20a", 2},
        {"the Name column first, a name in brackets, last", damaged(name_first, 100, "101a", "[RELAIS]"), 100, "101a",
         2},
        {"the Name column first, a quoted name in brackets, last",
         damaged(name_first, 100, "101a", "\"[RELAIS]\""), 100, "101a", 2},
        {"a key in brackets", damaged(file, 19, "[20]", ""), 19, "[20]", 1},
        {"a quoted key in brackets, last", damaged(file, 100, "\"[101]\"", ""), 100, "[101]", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvConfig config = make_numbered_config();
        const Result<CsvReadReport> read = read_into(c.file, config);
        ASSERT_TRUE(read.ok()) << read.error();
        // Only the damaged row is lost: 307 are applied and 1 is ignored.
        EXPECT_EQ(read->applied, kRowsWritten - 1);
        EXPECT_EQ(read->ignored, 1u);
        EXPECT_EQ(read->first_reason, fmt::format("clé inconnue « {} » en colonne {} à la ligne {}", c.key,
                                                  c.key_column, row_line(file, "[MEMORIES]", c.row)));
        for (const CsvSectionReport& section : read->sections) EXPECT_EQ(section.kind, CsvSectionKind::Known);
        // The refused row also leaves its channel missing from the section, so that channel, row
        // index + 1, is named as absent.
        EXPECT_EQ(notice_texts(*read),
                  std::vector<std::string>{fmt::format("[MEMORIES] canal {} absent du fichier : valeur actuelle gardée",
                                                       c.row + 1)});
        CsvConfig expected = read_whole(file);
        // Only the refused channel keeps its numbered value; every other cell matches the plain
        // export.
        expected.memories[c.row] = target.memories[c.row];
        EXPECT_TRUE(config == expected);
    }
}

// A French spreadsheet that split the export at semicolons saves every line holding a quote as one
// quoted cell, its quotes doubled: such a line reads as the row it holds.
TEST(CsvSpreadsheet, LinesSavedAsOneQuotedCellReadAsTheRowsTheyHold) {
    CsvConfig quoted = distinct_source();
    // Quotes in the metadata, in a memory name and in a CW text make the export hold quoted cells
    // with doubled quotes.
    quoted.metadata.Notes = "Antenne \"long fil\", 41 m";
    quoted.memories[3].Name = "\"RELAIS\", 2";
    quoted.cw_memories[0].Text = "CQ \"DX\" de F4ABC, k";
    for (const CsvConfig& source : {quoted, make_factory_config()}) {
        const std::string file = written(source);
        std::vector<std::string> lines = lines_of(file);
        std::size_t wrapped = 0;
        for (std::string& line : lines) {
            if (line.find('"') == std::string::npos) continue;
            std::string cell = "\"";
            for (const char c : line) cell += c == '"' ? std::string("\"\"") : std::string(1, c);
            line = cell + "\"";
            ++wrapped;
        }
        SCOPED_TRACE(fmt::format("{} lines wrapped", wrapped));
        // Requires more than 150 wrapped lines, so that most data rows went through the wrapping.
        ASSERT_GT(wrapped, 150u);
        CsvConfig config = make_numbered_config();
        const Result<CsvReadReport> read = read_into(joined_lines(lines), config);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(read->applied, kRowsWritten);
        EXPECT_EQ(read->ignored, 0u) << read->first_reason;
        EXPECT_TRUE(read->notices.empty());
        // Wrapped lines must read exactly as the unwrapped export does, with no row refused and no
        // notice.
        EXPECT_TRUE(config == read_whole(file));
    }
}

}  // namespace
}  // namespace varnolt
