// The file menu's import and export as a user meets them on a bad day: files that a spreadsheet,
// an editor or a full disk left behind, read through the open dialog, and an export that fails,
// with the journal lines they write and what they change.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "csv_engine/csv_engine.hpp"
#include "model/factory.hpp"
#include "platform/file_dialogs.hpp"
#include "platform/path_text.hpp"
#include "support/csv_text.hpp"
#include "support/spreadsheet_save.hpp"
#include "support/app_with_file_dialogs.hpp"
#include "support/temp_path.hpp"
#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"
#include "ui/app/csv_import_lines.hpp"

namespace varnolt {

// Google Test looks up a PrintTo overload in the type's own namespace to print values in failure
// messages. It is declared here, outside the anonymous namespace, so that a JournalLine mismatch
// shows its kind as a number and its text in quotes.
void PrintTo(const JournalLine& line, std::ostream* out) {
    *out << static_cast<int>(line.kind) << " \"" << line.text << "\"";
}

namespace {

// Every test starts from this reference file and derives its input from it. The file is read in
// binary mode, so its line ends reach the test exactly as they are stored.
std::string golden_text() {
    std::ifstream in(std::filesystem::path(VARNOLT_TEST_DATA_DIR) / "factory_config.csv", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces every occurrence of from with to, and returns the changed copy.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    // The next search starts after the inserted text, so a replacement that contains from is not
    // matched again. For example, "[MEMORIES]" → "[MEMORIES],canaux HF" would otherwise be found
    // inside its own result and replaced without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The text in UTF-16 with its byte-order mark, as editors offer to save it ("Unicode").
std::string utf16_le(std::string text) {
    // The two bytes FF FE are the little-endian byte-order mark that opens the output.
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each byte below 0xC0 is taken as one code point, which covers ASCII.
        unsigned code = static_cast<unsigned char>(text[i]);
        // A lead byte from 0xC0 upwards is joined with the byte after it as a two-byte UTF-8
        // sequence. For "É" (C3 89): (0x03 << 6) | 0x09 = 0xC9.
        if (code >= 0xC0) code = ((code & 0x1Fu) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3Fu);
        // The low byte is written first, then the high byte, which is little-endian order. 'a'
        // becomes 61 00 and É becomes C9 00.
        out.push_back(static_cast<char>(code & 0xFF));
        out.push_back(static_cast<char>(code >> 8));
    }
    return out;
}

// The blocks the import may change, as the App holds them.
CsvConfig blocks_of(const App& app) {
    // The fields are listed by position, so this list has to follow CsvConfig's field order. Tests
    // compare two of these results with == to tell whether an import changed anything. put_blocks
    // writes the same fields back.
    return {app.memories,       app.band_edges,      app.cw_memories,    app.rtty_memories, app.voice_memories,
            app.scope_bands,    app.data_presets,    app.dsp_filter_sets, app.advanced,     app.band_stacks,
            app.rtty_decoder,   app.key_assignments, app.sd_recorder,    app.metadata};
}

// Runs the File menu through the driver, with app, driver, folder and file taken from the base.
// Tests point the open and save dialogs at another path by assigning file before they click.
class FileMenu : public testing::AppWithFileDialogs<::testing::Test> {
protected:
    // Sets values the golden file does not hold. After an import, any field still holding one of
    // these shows a row or cell that was not applied.
    FileMenu() : AppWithFileDialogs("varnolt_ui_import", "profil.csv") {
        // Every value differs from the file's, so that what the import applies shows.
        for (MemoryChannel& m : app.memories) m.Name = "AVANT";
        // No real band edge is 1 Hz, so any applied band-edge row shows at once.
        for (BandEdge& e : app.band_edges) e.UpperHz = 1;
        app.advanced.RF_Power = 7;
        app.metadata.Callsign = "AVANT";
        app.sd_recorder.RecMode = RecMode::TxOnly;  // the file's last row
        // Without this, the edits above would count as unsaved changes when the first import runs.
        mark_configuration_saved(app);
    }

    // The journal lines that the import through the menu added.
    std::vector<JournalLine> import(const std::string& text) {
        // The text is written in binary mode so that lone CRs, a missing final line end or
        // non-UTF-8 bytes reach the reader unchanged. On Windows, text mode would turn each "\n"
        // into CRLF.
        std::ofstream(file, std::ios::binary) << text;
        // The values set before stand for a configuration loaded from another file, in the
        // constructor or by the test: the import has nothing unsaved to ask about.
        mark_configuration_saved(app);
        // The journal length is recorded first, so only the lines this import appended are
        // returned. Lines from earlier imports in the same test are left out.
        const std::size_t before = app.journal.size();
        EXPECT_TRUE(driver.click("📁 Fichier"));
        EXPECT_TRUE(driver.click("📂 Importer fichier CSV global..."));
        std::vector<JournalLine> lines;
        // Only kind and message are copied. The result can then be compared with == against
        // expected vectors, and PrintTo prints it on a mismatch.
        for (std::size_t i = before; i < app.journal.size(); ++i) {
            lines.push_back({app.journal[i].kind, app.journal[i].message});
        }
        return lines;
    }
    // The path as the journal spells it, so expected messages match the app's own text on each
    // platform.
    std::string path() const { return path_text(file); }
};

// An intact file writes a single Info line. Its values replace the constructor's: memory 0's name
// goes from "AVANT" to the file's empty name.
TEST_F(FileMenu, AFileThatHoldsEveryRowSaysSoInOneLine) {
    const auto lines = import(golden_text());
    EXPECT_EQ(lines, (std::vector<JournalLine>{{LogKind::Info, "Configuration importée depuis " + path()}}));
    EXPECT_EQ(app.memories[0].Name, "");
    EXPECT_EQ(app.metadata.Callsign, "Q0ZZZ");
}

// One case for the test of unusable files. It holds a trace name, the change made to the golden
// text, and the reason expected between "Erreur import CSV : " and the closing words.
struct FailedImport {
    const char* name;
    // Taken by value, so a plain function such as utf16_le can serve directly.
    std::function<std::string(std::string)> damage;  // the golden file made into the bad one
    std::string error;
};

// Each replacement edits one known row of the golden file, and the expected lines come out in
// block order. The closing line turns into a warning once any block is named.
TEST_F(FileMenu, ValuesTheRadioCannotHoldAreKeptAsReadAndNamedPerBlock) {
    // Channel 5 moves from 14 100 000 to 145 500 000 Hz.
    std::string text = replaced(golden_text(), "\n5,\"\",14100000,", "\n5,\"\",145500000,");
    // Channel 7 gets two changes: one flag goes from 0 to 1 and the 885 becomes 0. This zero tone
    // is the second value counted in "Mémoires : 2 valeurs", though only channel 05 is named.
    text = replaced(std::move(text), "\n7,\"\",14100000,1,1,0,0,0,0,885,", "\n7,\"\",14100000,1,1,0,0,0,1,0,");
    text = replaced(std::move(text), "VOX_Delay_ms,500", "VOX_Delay_ms,250");
    // The RTTY FIL2 width goes from 500 to 550 Hz.
    text = replaced(std::move(text), "\nRTTY,0,2400,500,250", "\nRTTY,0,2400,550,250");
    // The RTTY decoder mark goes from 2125 to 2000 Hz.
    text = replaced(std::move(text), "\n2125,170,", "\n2000,170,");
    // Both limits in range but inverted: named for their order, not their range.
    text = replaced(std::move(text), "\n5,1,\"80m (HF)\",3500000,3800000", "\n5,1,\"80m (HF)\",3800000,3500000");
    const auto lines = import(text);
    EXPECT_EQ(lines, (std::vector<JournalLine>{
                         {LogKind::Warn, "Mémoires : 2 valeurs hors de la plage de l'IC-7300 (canal 05 : fréquence "
                                         "145 500 000 Hz)"},
                         {LogKind::Warn, "Limites de bandes : 1 paire de limites dans le mauvais ordre (slot 05 : "
                                         "limite basse 3 800 000 Hz au-dessus de la limite haute 3 500 000 Hz)"},
                         {LogKind::Warn, "Filtres DSP : 1 valeur hors de la plage de l'IC-7300 (RTTY FIL2 : largeur "
                                         "550 Hz)"},
                         {LogKind::Warn, "Set Mode : 1 valeur hors de la plage de l'IC-7300 (VOX Delay : valeur 250)"},
                         {LogKind::Warn, "Décodeur RTTY : 1 valeur hors de la plage de l'IC-7300 (RTTY Mark : mark "
                                         "2000 Hz)"},
                         {LogKind::Warn, "Configuration importée depuis " + path()},
                     }));
    // Kept as the file holds them: the file format accepts them, the writers refuse them.
    EXPECT_EQ(app.memories[4].FrequencyHz, 145'500'000u);
    // This is channel 7's zero tone, kept as read even though it was counted out of range.
    EXPECT_EQ(app.memories[6].ToneHz, 0u);
    EXPECT_EQ(app.advanced.VOX_Delay_ms, 250u);
    EXPECT_EQ(app.dsp_filter_sets[static_cast<std::size_t>(DspMode::RTTY)].FIL2_Hz, 550u);
    EXPECT_EQ(app.rtty_decoder.MarkHz, 2000u);
}

// A channel's offset no duplex could send and a split offset beyond ±9.999 MHz: kept as read, named
// as the values the writers refuse are.
TEST_F(FileMenu, TheTwoOffsetsTheRadioCannotHoldAreKeptAndNamed) {
    // Channel 9's offset cell goes from 0 to 80 000 000 Hz.
    std::string text = replaced(golden_text(), "\n9,\"\",14100000,1,1,0,0,0,", "\n9,\"\",14100000,1,1,0,0,80000000,");
    // 12 000 000 Hz lies beyond ±9 999 999 Hz.
    text = replaced(std::move(text), "Split_Offset_Hz,0", "Split_Offset_Hz,12000000");
    const auto lines = import(text);
    EXPECT_EQ(lines, (std::vector<JournalLine>{
                         {LogKind::Warn, "Mémoires : 1 valeur hors de la plage de l'IC-7300 (canal 09 : décalage "
                                         "80 000 000 Hz)"},
                         {LogKind::Warn, "Set Mode : 1 valeur hors de la plage de l'IC-7300 (Split Offset : décalage "
                                         "12 000 000 Hz)"},
                         {LogKind::Warn, "Configuration importée depuis " + path()},
                     }));
    EXPECT_EQ(app.memories[8].OffsetHz, 80'000'000u);
    EXPECT_EQ(app.advanced.Split_Offset_Hz, 12'000'000);
}

// Each case must end in a single Err line with "configuration inchangée" and leave every block
// equal. Damage that makes the whole file unreadable applies nothing.
TEST_F(FileMenu, AFileThatCannotBeUsedChangesNothingAndSaysWhy) {
    // The reported line numbers (117, 172, 1) are where each change falls in the golden file.
    // "\xC9" "change" is split into two literals so that 'c' is not read as part of the hex
    // escape. In Windows-1252, É is the single byte C9, which is not valid UTF-8 on its own.
    const std::vector<FailedImport> cases{
        {"lines ended by CR alone", [](std::string text) { return replaced(std::move(text), "\n", "\r"); },
         "aucune ligne appliquée (fins de ligne CR seules ?)"},
        {"saved by a spreadsheet with ';' between fields and after the titles",
         [](std::string text) {
             // Every comma becomes a semicolon, including commas inside quoted text.
             text = replaced(std::move(text), ",", ";");
             // Each section title line ending in "]" also gets the row of empty fields that a
             // spreadsheet pads it with.
             return replaced(std::move(text), "]\n", "];;;;;;;;;;;\n");
         },
         "aucune ligne appliquée (pas de ligne de titres de colonnes sous le titre de la ligne 6, valeurs actuelles "
         "gardées : séparateur ';' ?)"},
        {"a byte that is not UTF-8 among the band edges, after every memory channel",
         [](std::string text) { return replaced(std::move(text), "\"630m (MF)\"", "\"630m \xFF\""); },
         "Erreur de lecture de ligne : ligne 117 : texte non UTF-8 (enregistrez le fichier en UTF-8)"},
        {"one voice title saved in Windows-1252",
         [](std::string text) { return replaced(std::move(text), "\"Échange", "\"\xC9" "change"); },
         "Erreur de lecture de ligne : ligne 172 : texte non UTF-8 (enregistrez le fichier en UTF-8)"},
        {"the whole file saved in UTF-16", utf16_le,
         "Erreur de lecture de ligne : ligne 1 : texte non UTF-8 (enregistrez le fichier en UTF-8)"},
    };
    for (const FailedImport& test : cases) {
        SCOPED_TRACE(test.name);
        // Taken on each pass. Since every case changes nothing, the state stays the constructor's
        // throughout.
        const CsvConfig before = blocks_of(app);
        const auto lines = import(test.damage(golden_text()));
        EXPECT_EQ(lines, (std::vector<JournalLine>{
                             {LogKind::Err, "Erreur import CSV : " + test.error + " — configuration inchangée."}}));
        // Compares all fourteen blocks at once, so a partly applied import would fail here.
        EXPECT_TRUE(blocks_of(app) == before);
    }
}

// Section names are matched with their case. "[memories]" becomes an unknown section, and its 101
// channel rows are ignored.
TEST_F(FileMenu, ASectionTitleInLowerCaseIsNamedWithTheRowsItLost) {
    // The golden file has 308 rows, so 308 − 101 = 207 are applied. [MEMORIES] is then reported as
    // absent.
    const auto lines = import(replaced(golden_text(), "[MEMORIES]", "[memories]"));
    const std::string reason = "section inconnue « [memories] » à la ligne 10";
    EXPECT_EQ(lines, (std::vector<JournalLine>{
                         {LogKind::Warn, "Section inconnue « [memories] » à la ligne 10 : 101 lignes ignorées"},
                         {LogKind::Warn, "Configuration importée depuis " + path() +
                                             " : 207 lignes appliquées, 101 ignorées (" + reason +
                                             ") ; sections absentes, valeurs actuelles gardées : [MEMORIES]"},
                     }));
    // The channel names keep the constructor's value, because the section was never applied.
    EXPECT_EQ(app.memories[0].Name, "AVANT");
    // A band edge taken from the file shows that the sections after the unknown one were still
    // read.
    EXPECT_EQ(app.band_edges[0].UpperHz, 137800u);
}

TEST_F(FileMenu, ANameWithoutItsClosingQuoteLosesOnlyItsOwnRow) {
    // 1 row ignored out of 308, so 307 are applied.
    const auto lines = import(replaced(golden_text(), "\n1,\"\",14100000,", "\n1,\",14100000,"));
    const std::string reason = "guillemet non fermé à la ligne 12";
    EXPECT_EQ(lines, (std::vector<JournalLine>{
                         {LogKind::Warn, "Section [MEMORIES] : 100 lignes appliquées, 1 ignorée (" + reason + ")"},
                         {LogKind::Warn, "Configuration importée depuis " + path() +
                                             " : 307 lignes appliquées, 1 ignorée (" + reason + ")"},
                     }));
    // Channel 1's row was ignored, so its name keeps the constructor's value.
    EXPECT_EQ(app.memories[0].Name, "AVANT");
    // Channel 2, the next row, is applied.
    EXPECT_EQ(app.memories[1].Name, "");
    // Band edge 29 ends equal to the default rather than the constructor's 1, so rows far past the
    // broken quote were applied.
    EXPECT_EQ(app.band_edges[29].UpperHz, make_default_band_edges()[29].UpperHz);
}

// A file of the memory columns before the group and the split, with notes typed into the next
// column: every row applied, the first ten notes named and the others counted.
TEST_F(FileMenu, NotesBesideOlderMemoryRowsLoseNoRow) {
    // Select is set to 2 on every channel, so a refused cell visibly keeps 2.
    for (MemoryChannel& m : app.memories) m.Select = 2;
    // Each memory row ending ",885,885,0,0,0" loses a column and gets a quoted note. In all 101
    // channels the note then stands in the Select column.
    const auto lines = import(replaced(golden_text(), ",885,885,0,0,0\n", ",885,885,0,\"à revoir\"\n"));
    std::vector<JournalLine> expected;
    for (std::size_t channel = 1; channel <= 10; ++channel) {
        expected.push_back({LogKind::Warn, fmt::format("Section [MEMORIES] : canal {}, Select : « à revoir » illisible, "
                                                       "ligne {}, valeur actuelle gardée",
                                                       channel, channel + 11)});
    }
    // 101 refused cells − 10 named = 91 counted.
    expected.push_back({LogKind::Warn, "… et 91 autres valeurs refusées, valeurs actuelles gardées"});
    expected.push_back({LogKind::Warn, "Configuration importée depuis " + path()});
    EXPECT_EQ(lines, expected);
    // The rest of each row still applies, so no row is lost.
    EXPECT_EQ(app.memories[0].Name, "");
    // Channel 101 falls among the counted cells and still keeps its Select of 2.
    EXPECT_EQ(app.memories[100].Select, 2);
}

// Does the reverse of blocks_of. Each case resets the App with it, so every case starts from the
// same state and not from the previous case's result.
void put_blocks(App& app, const CsvConfig& blocks) {
    app.memories = blocks.memories;
    app.band_edges = blocks.band_edges;
    app.cw_memories = blocks.cw_memories;
    app.rtty_memories = blocks.rtty_memories;
    app.voice_memories = blocks.voice_memories;
    app.scope_bands = blocks.scope_bands;
    app.data_presets = blocks.data_presets;
    app.dsp_filter_sets = blocks.dsp_filter_sets;
    app.advanced = blocks.advanced;
    app.band_stacks = blocks.band_stacks;
    app.rtty_decoder = blocks.rtty_decoder;
    app.key_assignments = blocks.key_assignments;
    app.sd_recorder = blocks.sd_recorder;
    app.metadata = blocks.metadata;
}

// The export damaged as hands and cuts leave it: each row lands in its own section or nowhere,
// every row not applied is named, and the closing line names the sections whose values were kept.
TEST_F(FileMenu, ADamagedFileChangesOnlyItsOwnRowsAndNamesEveryOneLeftOut) {
    // Both differ from the golden file's values, so applying their rows changes them. This makes
    // the cut case's difference visible.
    app.advanced.SSB_TX_Bass = 3;
    app.advanced.Beep_Level = 20;
    app.memories[2].Split = true;  // on one frequency: the file's cell does not read
    // The state before any import. A case's kept function restores fields to these values.
    const CsvConfig before = blocks_of(app);
    (void)import(golden_text());
    // The state after the intact file. Each case expects this state, with the fields its damage
    // protected reset to before.
    const CsvConfig golden = blocks_of(app);
    const std::string closing = "Configuration importée depuis " + path();
    // Leaving out the closing bracket turns the title into an unknown section. Only the one row
    // under it is lost.
    const std::string sd_lost = "section inconnue « [SD_RECORDER_SETTINGS » à la ligne 352";
    const std::string voice_lost = "section inconnue « [VOICE_MEMORIES » à la ligne 169";
    // The cut keeps "Beep_Level,5": find() + 12 drops the final '0' of the 13 characters. That
    // last line has no line end and is refused as a cut file.
    const std::string cut = "dernière ligne sans fin de ligne à la ligne 254 : fichier coupé ?";
    const std::string extra = "ligne en trop à la ligne 355 : la section n'en tient qu'une";
    const std::string no_key =
        "titres de colonnes de la ligne 11 refusés : colonne Channel absente, valeurs actuelles gardées";
    const struct {
        const char* name;
        std::function<std::string(std::string)> damage;
        std::function<void(CsvConfig&)> kept;  // the values the golden file's would have replaced
        std::vector<JournalLine> lines;
    } cases[] = {
        {"a note beside a title", [](std::string t) { return replaced(std::move(t), "[MEMORIES]", "[MEMORIES],canaux HF"); },
         [](CsvConfig&) {}, {{LogKind::Info, closing}}},
        {"a quoted title beside a quoted note",
         [](std::string t) { return replaced(std::move(t), "[MEMORIES]", "\"[MEMORIES]\",\"canaux HF\""); },
         [](CsvConfig&) {}, {{LogKind::Info, closing}}},
        {"the memory key column deleted", [](std::string t) { return testing::without_column(t, "[MEMORIES]", "Channel"); },
         [&](CsvConfig& c) { c.memories = before.memories; },
         {{LogKind::Warn, "Section [MEMORIES] : 0 ligne appliquée, 101 ignorées (" + no_key + ")"},
          {LogKind::Warn, closing + " : 207 lignes appliquées, 101 ignorées (" + no_key + ")"}}},
        {"the SD recorder's title without its bracket",
         [](std::string t) { return replaced(std::move(t), "[SD_RECORDER_SETTINGS]", "[SD_RECORDER_SETTINGS"); },
         [&](CsvConfig& c) { c.sd_recorder = before.sd_recorder; },
         {{LogKind::Warn, "Section inconnue « [SD_RECORDER_SETTINGS » à la ligne 352 : 1 ligne ignorée"},
          {LogKind::Warn, closing + " : 307 lignes appliquées, 1 ignorée (" + sd_lost +
                              ") ; sections absentes, valeurs actuelles gardées : [SD_RECORDER_SETTINGS]"}}},
        {"the voice memories' title without its bracket",
         [](std::string t) { return replaced(std::move(t), "[VOICE_MEMORIES]", "[VOICE_MEMORIES"); },
         [&](CsvConfig& c) { c.voice_memories = before.voice_memories; },
         {{LogKind::Warn, "Section inconnue « [VOICE_MEMORIES » à la ligne 169 : 8 lignes ignorées"},
          {LogKind::Warn, closing + " : 300 lignes appliquées, 8 ignorées (" + voice_lost +
                              ") ; sections absentes, valeurs actuelles gardées : [VOICE_MEMORIES]"}}},
        {"an export cut inside Beep_Level,50",
         [](std::string t) { return t.substr(0, t.find("Beep_Level,50") + 12); },
         [&](CsvConfig& c) {
             // The rows above the cut are applied (the first differs from the App's), the cut one is not.
             c.advanced = before.advanced;
             // SSB_TX_Bass is the section's first row and sits above the cut, so the golden value
             // applies. Beep_Level keeps 20.
             c.advanced.SSB_TX_Bass = golden.advanced.SSB_TX_Bass;
             // The four sections after the cut never arrive, so they are named as absent and keep
             // their values.
             c.band_stacks = before.band_stacks;
             c.rtty_decoder = before.rtty_decoder;
             c.key_assignments = before.key_assignments;
             c.sd_recorder = before.sd_recorder;
         },
         {{LogKind::Warn, "Section [ADVANCED_SETTINGS] : 15 lignes appliquées, 1 ignorée (" + cut + ")"},
          {LogKind::Warn, "Section [ADVANCED_SETTINGS] : clés TBW_Selected à Screen_Saver_min absentes du fichier : "
                          "valeurs actuelles gardées"},
          {LogKind::Warn, closing + " : 219 lignes appliquées, 1 ignorée (" + cut +
                              ") ; sections absentes, valeurs actuelles gardées : [BAND_STACKING_REGISTERS], "
                              "[RTTY_DECODER_SETTINGS], [KEY_ASSIGNMENTS], [SD_RECORDER_SETTINGS]"}}},
        {"an unreadable split cell",
         [](std::string t) {
             return replaced(std::move(t), "\n3,\"\",14100000,1,1,0,0,0,0,885,885,0,0,0\n",
                             "\n3,\"\",14100000,1,1,0,0,0,0,885,885,0,0,oui\n");
         },
         [&](CsvConfig& c) { c.memories[2].Split = true; },
         {{LogKind::Warn, "Section [MEMORIES] : canal 3, Split : « oui » illisible, ligne 14, valeur actuelle gardée"},
          {LogKind::Warn, closing}}},
        {"a second SD recorder row", [](std::string t) { return t + "2,0,0,1,0,0,1\n"; }, [](CsvConfig&) {},
         {{LogKind::Warn, "Section [SD_RECORDER_SETTINGS] : 1 ligne appliquée, 1 ignorée (" + extra + ")"},
          {LogKind::Warn, closing + " : 308 lignes appliquées, 1 ignorée (" + extra + ")"}}},
    };
    // Each case damages the golden text in one way and lists the exact journal lines. It also
    // lists which fields must still hold the pre-import values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the pre-import state, so the previous case's result does not leak into this
        // one.
        put_blocks(app, before);
        const auto lines = import(c.damage(golden_text()));
        EXPECT_EQ(lines, c.lines);
        // expected starts as the intact file's result and gets only this case's kept fields reset.
        CsvConfig expected = golden;
        c.kept(expected);
        EXPECT_TRUE(blocks_of(app) == expected);
    }
}

// A file edited in a spreadsheet: whatever was not taken as written gets its own line, and the
// closing line is then a warning.
TEST_F(FileMenu, AnEditedFileNamesEachPlaceItWasNotTakenAsWritten) {
    // Same pattern as the damaged-file test. Each case's file is built from the golden text, with
    // line numbers computed from it rather than written out.
    const CsvConfig before = blocks_of(app);
    (void)import(golden_text());
    const CsvConfig golden = blocks_of(app);
    const std::string closing = "Configuration importée depuis " + path();
    const std::string text = golden_text();
    // The line of the memory column titles. Row r (from 0) is at titles + 1 + r, so channel 2 is
    // at titles + 2.
    const std::size_t titles = testing::titles_line(text, "[MEMORIES]");
    // Row 101 counted from 0 is one past channel 101. The copied row added after the section lands
    // on this line.
    const std::size_t copy = testing::row_line(text, "[MEMORIES]", 101);
    // The titles are reversed and the columns reordered to match. An Info closing shows that cells
    // are matched by title and not by position.
    const auto moved = [&] {
        std::vector<std::string> order = testing::titles_of(text, "[MEMORIES]");
        std::reverse(order.begin(), order.end());
        return testing::with_columns(text, "[MEMORIES]", order);
    };
    // titles_line − 1 is the [VOICE_MEMORIES] title line itself, counted from 1.
    const std::size_t voice = testing::titles_line(text, "[VOICE_MEMORIES]") - 1;
    const auto set_mode_line = [&](std::size_t row) { return testing::row_line(text, "[ADVANCED_SETTINGS]", row); };
    // Five Value cells are set outside their key's limits. Four of them are one past the top: 11
    // for 0…10, 16 for 0…15, 3 for 0…2 and 101 for 0…100. SSB_TX_Bass gets 9 for −5…+5.
    const auto set_mode_values_outside = [&] {
        std::string changed = text;
        for (const auto& [row, value] : {std::pair<std::size_t, const char*>{0, "9"}, {31, "11"}, {42, "16"},
                                         {47, "3"}, {59, "101"}}) {
            changed = testing::with_cell(changed, "[ADVANCED_SETTINGS]", row, "Value", value);
        }
        return changed;
    };
    const auto repeated_title = [&] {
        std::vector<std::string> lines = testing::lines_of(text);
        // The vector counts from 0, so index voice is the line after the title. Inserting 79 999
        // copies right there gives 80 000 titles, on lines voice to voice + 79 999. The message
        // names 12 of them and counts 79 988 others.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(voice), 79'999, "[VOICE_MEMORIES]");
        return testing::joined_lines(lines);
    };
    // Column 15 in the remarks message is the added column at index 14, counted from 1. Rows 6 and
    // 7 deleted from 0 are channels 7 and 8.
    const struct {
        const char* name;
        std::string file;
        std::function<void(CsvConfig&)> kept;  // the values the golden file's would have replaced
        std::vector<JournalLine> lines;
    } cases[] = {
        {"the memory columns in reverse order", moved(), [](CsvConfig&) {}, {{LogKind::Info, closing}}},
        {"the skip column deleted", testing::without_column(text, "[MEMORIES]", "Skip"),
         [&](CsvConfig& c) {
             // With the Skip column gone, every channel keeps its earlier Skip.
             for (std::size_t i = 0; i < c.memories.size(); ++i) c.memories[i].Skip = before.memories[i].Skip;
         },
         {{LogKind::Warn, fmt::format("Section [MEMORIES] : colonne Skip absente des titres de la ligne {}, valeurs "
                                      "actuelles gardées",
                                      titles)},
          {LogKind::Warn, closing}}},
        {"a remarks column", testing::with_added_column(text, "[MEMORIES]", 14, "Remarques"), [](CsvConfig&) {},
         {{LogKind::Warn, fmt::format("Section [MEMORIES] : colonne « Remarques » inconnue (colonne 15 à la ligne "
                                      "{}) ignorée : le prochain export ne la gardera pas",
                                      titles)},
          {LogKind::Warn, closing}}},
        {"memory rows deleted to clear the channels", testing::without_rows(text, "[MEMORIES]", {6, 7}),
         [&](CsvConfig& c) {
             // Channels 7 and 8 have no row, so they keep their values instead of being cleared.
             c.memories[6] = before.memories[6];
             c.memories[7] = before.memories[7];
         },
         {{LogKind::Warn, "Section [MEMORIES] : canaux 7 et 8 absents du fichier : valeurs actuelles gardées"},
          {LogKind::Warn, closing}}},
        {"a channel's row copied with its number unchanged",
         testing::with_row_after(text, "[MEMORIES]", "2,\"COPIE\",7100000,3,1,0,0,0,0,885,885,0,0,0"),
         [&](CsvConfig& c) {
             // When a channel appears twice, the later line wins. Mode cell 3 reads as CW. The
             // fields not named take MemoryChannel's defaults, so this holds only while those
             // defaults equal the copied row's other cells.
             c.memories[1] = {.Channel = 2, .Name = "COPIE", .FrequencyHz = 7100000, .Mode = OperatingMode::CW};
         },
         {{LogKind::Warn, fmt::format("Section [MEMORIES] : canal 2 aux lignes {} et {} : ligne {} gardée", titles + 2,
                                      copy, copy)},
          {LogKind::Warn, closing}}},
        {"channels 51-101 pasted from a sheet in reverse column order, under their own title row",
         testing::with_titles_from(text, "[MEMORIES]", 50, testing::titles_of(moved(), "[MEMORIES]")),
         [](CsvConfig&) {},
         {{LogKind::Warn, fmt::format("Section [MEMORIES] : titres de colonnes de la ligne {} différents de ceux de "
                                      "la ligne {} : les lignes qui les suivent sont lues par ces titres",
                                      titles + 51, titles)},
          {LogKind::Warn, closing}}},
        {"a section title given 80 000 times", repeated_title(), [](CsvConfig&) {},
         {{LogKind::Warn, fmt::format("Section [VOICE_MEMORIES] : titre donné 80000 fois (lignes {}, {}, {}, {}, {}, "
                                      "{}, {}, {}, {}, {}, {}, {} et 79988 autres) : toutes les parties sont lues, la "
                                      "dernière l'emporte où elles se recouvrent",
                                      voice, voice + 1, voice + 2, voice + 3, voice + 4, voice + 5, voice + 6,
                                      voice + 7, voice + 8, voice + 9, voice + 10, voice + 11)},
          {LogKind::Warn, closing}}},
        {"a preset's AGC speed out of its set", testing::with_cell(text, "[PRESETS_DATA]", 0, "AgcSpeed", "9"),
         [&](CsvConfig& c) { c.data_presets[0].AgcSpeed = before.data_presets[0].AgcSpeed; },
         {{LogKind::Warn, fmt::format("Section [PRESETS_DATA] : préréglage 1, AgcSpeed : « 9 » hors de 0…3, ligne {}, "
                                      "valeur actuelle gardée",
                                      testing::row_line(text, "[PRESETS_DATA]", 0))},
          {LogKind::Warn, closing}}},
        {"five Set Mode values outside what their keys hold", set_mode_values_outside(),
         [&](CsvConfig& c) {
             // Each refused cell keeps its own key's earlier value. The other rows of the section
             // still apply.
             c.advanced.SSB_TX_Bass = before.advanced.SSB_TX_Bass;
             c.advanced.Compressor_Level = before.advanced.Compressor_Level;
             c.advanced.NR_Level = before.advanced.NR_Level;
             c.advanced.Preamp = before.advanced.Preamp;
             c.advanced.LCD_Backlight = before.advanced.LCD_Backlight;
         },
         {{LogKind::Warn, fmt::format("Section [ADVANCED_SETTINGS] : SSB_TX_Bass : « 9 » hors de −5…+5, ligne {}, "
                                      "valeur actuelle gardée",
                                      set_mode_line(0))},
          {LogKind::Warn, fmt::format("Section [ADVANCED_SETTINGS] : Compressor_Level : « 11 » hors de 0…10, ligne {}, "
                                      "valeur actuelle gardée",
                                      set_mode_line(31))},
          {LogKind::Warn, fmt::format("Section [ADVANCED_SETTINGS] : NR_Level : « 16 » hors de 0…15, ligne {}, valeur "
                                      "actuelle gardée",
                                      set_mode_line(42))},
          {LogKind::Warn, fmt::format("Section [ADVANCED_SETTINGS] : Preamp : « 3 » hors de 0…2, ligne {}, valeur "
                                      "actuelle gardée",
                                      set_mode_line(47))},
          {LogKind::Warn, fmt::format("Section [ADVANCED_SETTINGS] : LCD_Backlight : « 101 » hors de 0…100, ligne {}, "
                                      "valeur actuelle gardée",
                                      set_mode_line(59))},
          {LogKind::Warn, closing}}},
        {"a mode out of its set", testing::with_cell(text, "[MEMORIES]", 0, "Mode", "9"),
         [&](CsvConfig& c) { c.memories[0].Mode = before.memories[0].Mode; },
         {{LogKind::Warn, fmt::format("Section [MEMORIES] : canal 1, Mode : « 9 » hors de 0…7, ligne {}, valeur "
                                      "actuelle gardée",
                                      titles + 1)},
          {LogKind::Warn, closing}}},
    };
    // The same reset, import and compare as in the damaged-file loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put_blocks(app, before);
        const auto lines = import(c.file);
        EXPECT_EQ(lines, c.lines);
        CsvConfig expected = golden;
        c.kept(expected);
        EXPECT_TRUE(blocks_of(app) == expected);
    }
}

// A file re-saved by another program must import with the single Info line and give the same
// blocks as the original.
TEST_F(FileMenu, AnExportSavedAgainByASpreadsheetOrAnEditorImportsWhole) {
    (void)import(golden_text());
    const CsvConfig expected = blocks_of(app);
    using testing::Quoting;
    // Each entry is a trace name and the saving style that saved_as applies to the golden text.
    const std::vector<std::pair<const char*, testing::SavedAs>> variants{
        {"an editor, no line end after the last line", {.final_line_end = false}},
        {"a spreadsheet's CSV UTF-8", {true, true, true, Quoting::WhenNeeded}},
        {"a spreadsheet quoting every text", {true, true, true, Quoting::EveryText}},
    };
    for (const auto& [name, how] : variants) {
        SCOPED_TRACE(name);
        // Called by hand for each variant, so every variant starts from a fresh fixture.
        SetUp();
        const auto lines = import(testing::saved_as(golden_text(), how));
        EXPECT_EQ(lines, (std::vector<JournalLine>{{LogKind::Info, "Configuration importée depuis " + path()}}));
        EXPECT_TRUE(blocks_of(app) == expected);
    }
}

TEST_F(FileMenu, AFileTheSystemCannotGiveIsNamedInFrench) {
    const CsvConfig before = blocks_of(app);
    // The dialog gives a path with no file behind it, and the system's not-found error appears in
    // French.
    file = folder / "absent.csv";
    ASSERT_TRUE(driver.click("📁 Fichier"));
    ASSERT_TRUE(driver.click("📂 Importer fichier CSV global..."));
    EXPECT_EQ(app.journal.back().message,
              "Erreur import CSV : Impossible d'ouvrir le fichier CSV : fichier ou dossier introuvable — configuration "
              "inchangée.");

    // Giving the folder as the file makes the open fail differently on each platform. On Windows
    // the open itself is refused. Elsewhere the open succeeds and the first read fails on a
    // directory.
    file = folder;
    ASSERT_TRUE(driver.click("📁 Fichier"));
    ASSERT_TRUE(driver.click("📂 Importer fichier CSV global..."));
#ifdef _WIN32
    EXPECT_EQ(app.journal.back().message,
              "Erreur import CSV : Impossible d'ouvrir le fichier CSV : accès refusé — configuration inchangée.");
#else
    EXPECT_EQ(app.journal.back().message,
              "Erreur import CSV : Erreur de lecture de ligne : c'est un dossier, pas un fichier — configuration "
              "inchangée.");
#endif
    // Neither failed attempt changed any block.
    EXPECT_TRUE(blocks_of(app) == before);
}

TEST_F(FileMenu, ImportAndBlankConfigurationWaitForTheJobThatHoldsThePort) {
    // The frame has to run before the click, so the menu is drawn with the busy state.
    app.busy = true;  // a job holds the port: its result replaces the blocks when it ends
    driver.run_frame();
    ASSERT_TRUE(driver.click("📁 Fichier"));
    // Import and blank configuration would replace the blocks under the running job, so both are
    // disabled.
    EXPECT_EQ(driver.is_enabled("📄 Nouvelle configuration vierge"), false);
    EXPECT_EQ(driver.is_enabled("📂 Importer fichier CSV global..."), false);
    // Export only reads the blocks and stays available.
    EXPECT_EQ(driver.is_enabled("💾 Exporter fichier CSV global..."), true);
    const CsvConfig before = blocks_of(app);
    const std::size_t lines = app.journal.size();
    std::ofstream(file, std::ios::binary) << golden_text();
    // These clicks are not asserted, since the items are disabled. The checks below show that they
    // imported nothing and logged nothing.
    driver.click("📂 Importer fichier CSV global...");
    driver.click("📄 Nouvelle configuration vierge");
    EXPECT_TRUE(blocks_of(app) == before);
    EXPECT_EQ(app.journal.size(), lines);

    // Once the job ends, the next frame enables both items again.
    app.busy = false;
    driver.run_frame();
    EXPECT_EQ(driver.is_enabled("📂 Importer fichier CSV global..."), true);
    EXPECT_EQ(driver.is_enabled("📄 Nouvelle configuration vierge"), true);
}

// A directory in place of the target makes the replacement fail. The message then says the
// existing entry was left unchanged, and its contents survive.
TEST_F(FileMenu, AnExportThatFailsSaysWhetherAFileWasThereAndKeepsIt) {
    // A folder in the way cannot be replaced by a file.
    std::filesystem::create_directory(file);
    std::ofstream(file / "dedans.txt", std::ios::binary) << "gardé";
    ASSERT_TRUE(driver.click("📁 Fichier"));
    ASSERT_TRUE(driver.click("💾 Exporter fichier CSV global..."));
    const LogEntry& failed = app.journal.back();
    EXPECT_EQ(failed.kind, LogKind::Err);
    // rfind with position 0 only matches at the start, so this is a prefix check. The system's
    // reason in the middle varies and is not compared.
    EXPECT_EQ(failed.message.rfind("Erreur export CSV : Impossible de remplacer le fichier CSV : ", 0), 0u)
        << failed.message;
    // The message's last characters, as many as the expected suffix, must equal it.
    EXPECT_EQ(failed.message.substr(failed.message.size() - std::string(" — fichier existant inchangé.").size()),
              " — fichier existant inchangé.");
    std::ifstream kept(file / "dedans.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "gardé");

    // The parent folder does not exist, so the file cannot even be created.
    file = folder / "absent" / "profil.csv";
    ASSERT_TRUE(driver.click("📁 Fichier"));
    ASSERT_TRUE(driver.click("💾 Exporter fichier CSV global..."));
    EXPECT_EQ(app.journal.back().message.rfind("Erreur export CSV : Impossible de créer le fichier CSV : ", 0), 0u);
    // No file was there, so the message must not claim one was left unchanged.
    EXPECT_EQ(app.journal.back().message.find("inchangé"), std::string::npos) << app.journal.back().message;
}

// Calls csv_import_lines directly with hand-built reports, fixing the order of the lines. Section
// lines, refused cells or notices come first, then out-of-range blocks, then the closing line.
TEST(ImportLines, OneWarningPerSectionThatLostRowsPerValueLeftOutAndPerBlockOutOfRangeThenTheClosingLine) {
    const std::vector<std::string> lacking{"[KEY_ASSIGNMENTS]", "[SD_RECORDER_SETTINGS]"};
    // The section entries cover every kind. The [METADATA] entry, which ignored nothing, writes no
    // line of its own, so five entries give four section lines.
    CsvReadReport partial;
    partial.sections = {
        {CsvSectionKind::BeforeFirstTitle, "", 0, 1, "ligne 1 avant le premier titre de section"},
        {CsvSectionKind::Known, "[METADATA]", 1, 0, ""},
        {CsvSectionKind::Unknown, "[RTTY_MEMORIES", 0, 8, "section inconnue « [RTTY_MEMORIES » à la ligne 3", 3},
        {CsvSectionKind::Known, "[VOICE_MEMORIES]", 0, 2, "clé inconnue « 9 » en colonne 1 à la ligne 5"},
        {CsvSectionKind::OtherUnknown, "", 0, 4, "section inconnue « [X21] » à la ligne 90"},
    };
    // Totals given by hand: 1 applied and 15 ignored, the 1 + 8 + 2 + 4 ignored rows of the
    // sections.
    partial.applied = 1;
    partial.ignored = 15;
    partial.first_reason = "ligne 1 avant le premier titre de section";
    partial.missing_sections = lacking;
    CsvReadReport whole;
    whole.sections = {{CsvSectionKind::Known, "[MEMORIES]", 101, 0, ""}};
    whole.applied = 101;
    // Nothing ignored but sections absent: the closing line becomes a warning that lists them
    // without counts.
    CsvReadReport cut = whole;
    cut.missing_sections = lacking;
    CsvReadReport with_notes = whole;
    with_notes.refused_values = {{"[MEMORIES]", "canal 1, Select", "à revoir", "", 12},
                                 {"[ADVANCED_SETTINGS]", "SSB_TX_Bass", "9", "−5…+5", 240}};
    // The count equals the two cells listed, so no "… et N autres" line follows.
    with_notes.refused_value_count = 2;
    CsvReadReport with_many_notes = with_notes;
    // 103 refused with two listed gives "… et 101 autres".
    with_many_notes.refused_value_count = 103;
    CsvReadReport with_notices = whole;
    with_notices.notices = {{"[MEMORIES]", "canaux 7 et 8 absents du fichier : valeurs actuelles gardées"},
                            {"[ADVANCED_SETTINGS]", "clé RF_Power aux lignes 200 et 320 : ligne 320 gardée"}};
    // A count of 1 reads "1 valeur" and a count of 3 reads "3 valeurs", as range_lines shows.
    const std::vector<OutOfRangeBlock> out_of_range{
        {"Mémoires", 1, "canal 05 : fréquence 145 500 000 Hz"},
        {"Set Mode", 3, "VOX Delay : valeur 250"},
    };
    const std::string closing_whole = "Configuration importée depuis C:\\profil.csv";
    const std::string closing_partial = "Configuration importée depuis C:\\profil.csv : 1 ligne appliquée, 15 ignorées "
                                        "(ligne 1 avant le premier titre de section) ; sections absentes, valeurs "
                                        "actuelles gardées : [KEY_ASSIGNMENTS], [SD_RECORDER_SETTINGS]";
    const std::string closing_cut = "Configuration importée depuis C:\\profil.csv : sections absentes, valeurs "
                                    "actuelles gardées : [KEY_ASSIGNMENTS], [SD_RECORDER_SETTINGS]";
    const std::vector<JournalLine> section_lines{
        {LogKind::Warn, "Hors section : 1 ligne ignorée (ligne 1 avant le premier titre de section)"},
        {LogKind::Warn, "Section inconnue « [RTTY_MEMORIES » à la ligne 3 : 8 lignes ignorées"},
        {LogKind::Warn, "Section [VOICE_MEMORIES] : 0 ligne appliquée, 2 ignorées (clé inconnue « 9 » en "
                        "colonne 1 à la ligne 5)"},
        {LogKind::Warn, "Autres sections inconnues : 4 lignes ignorées (section inconnue « [X21] » à la ligne 90)"},
    };
    const std::vector<JournalLine> range_lines{
        {LogKind::Warn, "Mémoires : 1 valeur hors de la plage de l'IC-7300 (canal 05 : fréquence 145 500 000 Hz)"},
        {LogKind::Warn, "Set Mode : 3 valeurs hors de la plage de l'IC-7300 (VOX Delay : valeur 250)"},
    };
    const std::vector<JournalLine> column_lines{
        {LogKind::Warn, "Section [MEMORIES] : canal 1, Select : « à revoir » illisible, ligne 12, valeur actuelle "
                        "gardée"},
        {LogKind::Warn, "Section [ADVANCED_SETTINGS] : SSB_TX_Bass : « 9 » hors de −5…+5, ligne 240, valeur actuelle "
                        "gardée"},
    };
    std::vector<JournalLine> many_column_lines = column_lines;
    many_column_lines.push_back({LogKind::Warn, "… et 101 autres valeurs refusées, valeurs actuelles gardées"});
    const std::vector<JournalLine> notice_lines{
        {LogKind::Warn, "Section [MEMORIES] : canaux 7 et 8 absents du fichier : valeurs actuelles gardées"},
        {LogKind::Warn, "Section [ADVANCED_SETTINGS] : clé RF_Power aux lignes 200 et 320 : ligne 320 gardée"},
    };
    // Builds the expected list as a, then b, then the closing line, so each case's order reads off
    // its arguments.
    const auto joined = [](std::vector<JournalLine> a, const std::vector<JournalLine>& b, JournalLine last) {
        a.insert(a.end(), b.begin(), b.end());
        a.push_back(std::move(last));
        return a;
    };
    // report is held by reference. The reports are locals of this test and outlive the cases
    // vector.
    struct Case {
        const char* name;
        const CsvReadReport& report;
        std::span<const OutOfRangeBlock> blocks;
        std::vector<JournalLine> lines;
    };
    // Only the whole report with no blocks gives an Info closing. Anything else to report makes
    // the closing a warning.
    const std::vector<Case> cases{
        {"every row applied, every value held", whole, {}, {{LogKind::Info, closing_whole}}},
        {"every row applied, sections missing", cut, {}, {{LogKind::Warn, closing_cut}}},
        {"every row applied, values out of range", whole, out_of_range,
         joined({}, range_lines, {LogKind::Warn, closing_whole})},
        {"every row applied, cells left out", with_notes, {}, joined(column_lines, {}, {LogKind::Warn, closing_whole})},
        {"every row applied, more cells left out than are named", with_many_notes, {},
         joined(many_column_lines, {}, {LogKind::Warn, closing_whole})},
        {"every row applied, records repeated or absent", with_notices, {},
         joined(notice_lines, {}, {LogKind::Warn, closing_whole})},
        {"records absent and values out of range", with_notices, out_of_range,
         joined(notice_lines, range_lines, {LogKind::Warn, closing_whole})},
        {"cells left out and values out of range", with_notes, out_of_range,
         joined(column_lines, range_lines, {LogKind::Warn, closing_whole})},
        {"rows ignored, every value held", partial, {}, joined(section_lines, {}, {LogKind::Warn, closing_partial})},
        {"rows ignored and values out of range", partial, out_of_range,
         joined(section_lines, range_lines, {LogKind::Warn, closing_partial})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is passed as plain text and appears word for word in the closing line.
        EXPECT_EQ(csv_import_lines("C:\\profil.csv", c.report, c.blocks), c.lines);
    }
}

}  // namespace
}  // namespace varnolt
