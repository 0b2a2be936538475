// The Set Mode tab's whole-block read and write, driven from its toolbar in the whole window
// against the radio simulator: every journal line and every frame the radio received.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "civ/transport.hpp"
#include "model/factory.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"
#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"
#include "ui/tab_set_mode/tab_set_mode.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::FakePort;
using testing::FakeTime;
using testing::RadioSimulator;
using Bytes = std::vector<std::uint8_t>;

// Each expected result is built from the steps() table, which lists every Set Mode item in the
// order the block exchanges them. read_line and write_line turn a step into the journal line it
// should produce, store_on_radio loads the same data into the simulator, and requests_of_read and
// requests_of_write give the frames the radio should receive. The fixture builds the whole app on
// a FakePort tied to a fake clock. click() returns only the journal lines that one click added and
// marks where that click's frames begin, so each test compares just its own exchange.
constexpr std::string_view kReadButton = "📥 Tout Lire Set Mode (1A 05)";
constexpr std::string_view kWriteButton = "📤 Tout Écrire Set Mode";
constexpr std::string_view kResetButton = "🔄 Réinitialiser usine";
constexpr std::string_view kKeysNotAvailable =
    "[CI-V] Affectation des touches : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé.";
constexpr std::string_view kRecorderNotAvailable =
    "[CI-V] Paramètres enregistreur SD : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé.";
constexpr std::string_view kAutoRepeaterNotAvailable =
    "[CI-V] Auto Repeater : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé.";

// Chooses both where store_on_radio puts a step's data in the simulator and which shape its
// journal lines take; None marks the one item that exchanges nothing and only journals a warning.
enum class Kind { Byte, Percent, Level, Function, Offset, Split, Pitch, Preamp, None };

// One step as the radio's command table gives it: the command sent, the data the radio holds
// (and answers to a read), what the read line shows, and what the write sends for the factory value.
struct Step {
    // Also sets the tag format: Level and Function commands show two spaced bytes, the others
    // their sub-item bytes joined.
    Kind kind;
    std::string_view name;
    // Sent alone for a read, and followed by write_data for a write; Byte, Percent and Offset
    // commands are four bytes, Level and Function two, Split one.
    Bytes command;
    // Stored in the simulator by store_on_radio and returned after the command in a read reply.
    Bytes radio_data;
    std::string read_shown;
    // Appended to the command in the write frame; the factory value the write sends.
    Bytes write_data;
    // Empty for Split and Preamp, whose write lines carry no value text.
    std::string write_shown;
};

// Built once as a function-local static. It has 53 entries; Auto Repeater is the only None, so 52
// exchange, which is the 52 the closing lines count. The order matters: frames and journal lines
// are compared in this order, and index 12 (SSB TBW) and index 32 (RF Power) are the step outcomes
// SetModeReadSummary marks.
const std::vector<Step>& steps() {
    static const std::vector<Step> table{
        {Kind::Byte, "SSB RX Bass", {0x1A, 0x05, 0x00, 0x02}, {0x08}, "0x08", {0x05}, "(0x05)"},
        {Kind::Byte, "SSB RX Treble", {0x1A, 0x05, 0x00, 0x03}, {0x00}, "0x00", {0x05}, "(0x05)"},
        {Kind::Byte, "AM RX Bass", {0x1A, 0x05, 0x00, 0x05}, {0x10}, "0x10", {0x05}, "(0x05)"},
        {Kind::Byte, "AM RX Treble", {0x1A, 0x05, 0x00, 0x06}, {0x05}, "0x05", {0x05}, "(0x05)"},
        {Kind::Byte, "FM RX Bass", {0x1A, 0x05, 0x00, 0x08}, {0x07}, "0x07", {0x05}, "(0x05)"},
        {Kind::Byte, "FM RX Treble", {0x1A, 0x05, 0x00, 0x09}, {0x02}, "0x02", {0x05}, "(0x05)"},
        {Kind::Byte, "SSB TX Bass", {0x1A, 0x05, 0x00, 0x12}, {0x09}, "0x09", {0x05}, "(0x05)"},
        {Kind::Byte, "SSB TX Treble", {0x1A, 0x05, 0x00, 0x13}, {0x01}, "0x01", {0x05}, "(0x05)"},
        {Kind::Byte, "AM TX Bass", {0x1A, 0x05, 0x00, 0x17}, {0x04}, "0x04", {0x05}, "(0x05)"},
        {Kind::Byte, "AM TX Treble", {0x1A, 0x05, 0x00, 0x18}, {0x06}, "0x06", {0x05}, "(0x05)"},
        {Kind::Byte, "FM TX Bass", {0x1A, 0x05, 0x00, 0x19}, {0x03}, "0x03", {0x05}, "(0x05)"},
        {Kind::Byte, "FM TX Treble", {0x1A, 0x05, 0x00, 0x20}, {0x05}, "0x05", {0x05}, "(0x05)"},
        {Kind::Function, "SSB TBW", {0x16, 0x58}, {0x02}, "0x02", {0x01}, "(0x01)"},
        {Kind::Percent, "Beep Level", {0x1A, 0x05, 0x00, 0x21}, {0x00, 0x26}, "10% (BCD 00 26)", {0x01, 0x28}, "(50%)"},
        {Kind::Percent, "AF Out Level", {0x1A, 0x05, 0x00, 0x60}, {0x01, 0x28}, "50% (BCD 01 28)", {0x01, 0x28}, "(50%)"},
        {Kind::Percent, "ACC MOD Level", {0x1A, 0x05, 0x00, 0x64}, {0x02, 0x55}, "100% (BCD 02 55)", {0x01, 0x28}, "(50%)"},
        {Kind::Percent, "USB MOD Level", {0x1A, 0x05, 0x00, 0x65}, {0x00, 0x00}, "0% (BCD 00 00)", {0x01, 0x28}, "(50%)"},
        {Kind::Byte, "USB SEND", {0x1A, 0x05, 0x00, 0x78}, {0x02}, "0x02", {0x00}, "(0x00)"},
        {Kind::Byte, "USB Keying CW", {0x1A, 0x05, 0x00, 0x79}, {0x01}, "0x01", {0x00}, "(0x00)"},
        {Kind::Byte, "USB Keying RTTY", {0x1A, 0x05, 0x00, 0x80}, {0x00}, "0x00", {0x00}, "(0x00)"},
        {Kind::Byte, "CI-V Transceive", {0x1A, 0x05, 0x00, 0x71}, {0x00}, "0x00", {0x01}, "(0x01)"},
        {Kind::Byte, "CI-V Port Unlink", {0x1A, 0x05, 0x00, 0x74}, {0x01}, "0x01", {0x01}, "(0x01)"},
        {Kind::Byte, "CI-V Echo Back", {0x1A, 0x05, 0x00, 0x75}, {0x01}, "0x01", {0x00}, "(0x00)"},
        {Kind::Offset, "FM Offset 28M", {0x1A, 0x05, 0x00, 0x31}, {0x00, 0x20, 0x00, 0x01}, "-200000 Hz",
         {0x00, 0x10, 0x00, 0x00}, "(100000 Hz)"},
        {Kind::Offset, "FM Offset 50M", {0x1A, 0x05, 0x00, 0x32}, {0x00, 0x00, 0x01, 0x00}, "1000000 Hz",
         {0x00, 0x50, 0x00, 0x00}, "(500000 Hz)"},
        {Kind::None, "Auto Repeater", {}, {}, "", {}, ""},
        {Kind::Split, "Split Mode", {0x0F}, {0x01}, "ON", {0x00}, ""},
        {Kind::Byte, "Quick Split", {0x1A, 0x05, 0x00, 0x30}, {0x00}, "0x00", {0x01}, "(0x01)"},
        {Kind::Byte, "PTT Tune", {0x1A, 0x05, 0x00, 0x35}, {0x01}, "0x01", {0x00}, "(0x00)"},
        {Kind::Byte, "Split Lock", {0x1A, 0x05, 0x00, 0x33}, {0x01}, "0x01", {0x00}, "(0x00)"},
        {Kind::Byte, "Dial Auto TS", {0x1A, 0x05, 0x00, 0x47}, {0x02}, "0x02", {0x01}, "(0x01)"},
        {Kind::Byte, "Tuner Auto Start", {0x1A, 0x05, 0x00, 0x34}, {0x01}, "0x01", {0x00}, "(0x00)"},
        {Kind::Level, "RF Power", {0x14, 0x0A}, {0x02, 0x04}, "raw 204/255", {0x02, 0x55}, "(raw 255)"},
        {Kind::Level, "Mic Gain", {0x14, 0x0B}, {0x00, 0x51}, "raw 51/255", {0x01, 0x28}, "(raw 128)"},
        {Kind::Function, "Compressor ON/OFF", {0x16, 0x44}, {0x01}, "0x01", {0x00}, "(0x00)"},
        {Kind::Level, "Compressor Level", {0x14, 0x0E}, {0x02, 0x55}, "raw 255/255", {0x01, 0x28}, "(raw 128)"},
        {Kind::Function, "Monitor ON/OFF", {0x16, 0x45}, {0x01}, "0x01", {0x00}, "(0x00)"},
        {Kind::Level, "Monitor Level", {0x14, 0x15}, {0x00, 0x00}, "raw 0/255", {0x01, 0x28}, "(raw 128)"},
        {Kind::Function, "VOX ON/OFF", {0x16, 0x46}, {0x01}, "0x01", {0x00}, "(0x00)"},
        {Kind::Level, "VOX Gain", {0x14, 0x16}, {0x01, 0x28}, "raw 128/255", {0x01, 0x28}, "(raw 128)"},
        {Kind::Level, "Anti-VOX", {0x14, 0x17}, {0x00, 0x77}, "raw 77/255", {0x01, 0x28}, "(raw 128)"},
        {Kind::Byte, "VOX Delay", {0x1A, 0x05, 0x01, 0x91}, {0x15}, "0x15", {0x05}, "(0x05)"},
        {Kind::Function, "CW Break-In Mode", {0x16, 0x47}, {0x02}, "0x02", {0x01}, "(0x01)"},
        {Kind::Level, "CW Break-In Delay", {0x14, 0x0F}, {0x02, 0x55}, "raw 255/255", {0x00, 0x64}, "(raw 64)"},
        {Kind::Pitch, "CW Pitch", {0x14, 0x09}, {0x00, 0x00}, "raw 0/255", {0x01, 0x28}, "(600 Hz)"},
        {Kind::Function, "Noise Reduction", {0x16, 0x40}, {0x01}, "0x01", {0x00}, "(0x00)"},
        {Kind::Level, "NR Level (14 06)", {0x14, 0x06}, {0x02, 0x55}, "raw 255/255", {0x01, 0x36}, "(raw 136)"},
        {Kind::Function, "Noise Blanker", {0x16, 0x22}, {0x01}, "0x01", {0x00}, "(0x00)"},
        {Kind::Level, "NB Level", {0x14, 0x12}, {0x01, 0x28}, "raw 128/255", {0x01, 0x28}, "(raw 128)"},
        {Kind::Preamp, "Préamplificateur", {0x16, 0x02}, {0x02}, "P.AMP 2", {0x01}, ""},
        {Kind::Percent, "LCD Backlight", {0x1A, 0x05, 0x00, 0x81}, {0x01, 0x28}, "50% (BCD 01 28)", {0x02, 0x04}, "(80%)"},
        {Kind::Byte, "Screen Saver", {0x1A, 0x05, 0x00, 0x89}, {0x03}, "0x03", {0x00}, "(0x00)"},
        {Kind::Byte, "Meter Peak Hold", {0x1A, 0x05, 0x00, 0x84}, {0x00}, "0x00", {0x01}, "(0x01)"},
    };
    return table;
}

// What the table's radio data read into a factory record give.
AdvancedSettings read_from_radio_data() {
    // Starts from the factory record, so any field no step reads, such as the baud rate, keeps its
    // default. The values are what the read test expects: tone byte 0x10 becomes 5 and 0x00
    // becomes -5, raw 204 of 255 becomes RF_Power 80, and raw 51 becomes Mic_Gain 20.
    AdvancedSettings s = make_default_advanced_settings();
    s.SSB_RX_Bass = 3, s.SSB_RX_Treble = -5, s.AM_RX_Bass = 5, s.AM_RX_Treble = 0, s.FM_RX_Bass = 2;
    s.FM_RX_Treble = -3, s.SSB_TX_Bass = 4, s.SSB_TX_Treble = -4, s.AM_TX_Bass = -1, s.AM_TX_Treble = 1;
    s.FM_TX_Bass = -2, s.FM_TX_Treble = 0, s.TBW_Selected = 2, s.Beep_Level = 10;
    s.USB_AF_Out_Level = 50, s.ACC_AF_Out_Level = 50, s.ACC_MOD_Level = 100, s.USB_MOD_Level = 0;
    s.USB_Send = 2, s.USB_Keying_CW = 1, s.USB_Keying_RTTY = 0, s.CIV_Transceive = false;
    s.CIV_USB_Port_Unlink = true, s.CIV_USB_Echo_Back = true;
    s.FM_Repeater_Offset_28M_Hz = -200'000, s.FM_Repeater_Offset_50M_Hz = 1'000'000;
    s.Split_Mode = true, s.Quick_Split = false, s.PTT_Tune = true, s.Split_Lock = true, s.Dial_Auto_TS = 2;
    s.Tuner_Auto_Start = true, s.RF_Power = 80, s.Mic_Gain = 20, s.Compressor_On = true, s.Compressor_Level = 10;
    s.Monitor_On = true, s.Monitor_Level = 0, s.VOX_On = true, s.VOX_Gain = 50, s.Anti_VOX = 30;
    s.VOX_Delay_ms = 1500, s.CW_Break_In = 2, s.CW_Break_In_Delay_ms = 1000, s.CW_Pitch_Hz = 300;
    s.NR_On = true, s.NR_Level = 15, s.NB_On = true, s.NB_Level = 50, s.Preamp = 2, s.LCD_Backlight = 50;
    s.Screen_Saver_min = 60, s.Meter_Peak_Hold = false;
    return s;
}

// Writes uppercase two-digit bytes separated by single spaces with no leading space, e.g. {0xFE,
// 0x0A} gives "FE 0A"; an empty vector gives an empty string.
std::string hex(const Bytes& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) text += fmt::format("{}{:02X}", text.empty() ? "" : " ", b);
    return text;
}

// head is taken by value, so the caller's vector is left as it was and the joined copy is
// returned.
Bytes join(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Wraps a body in FE FE, the two head bytes and FD; reply swaps the two head bytes, so a reply to
// request({0x0F}) is FE FE E0 94 0F ... FD.
Bytes request(const Bytes& body) { return join(join({0xFE, 0xFE, 0x94, 0xE0}, body), {0xFD}); }
Bytes reply(const Bytes& body) { return join(join({0xFE, 0xFE, 0xE0, 0x94}, body), {0xFD}); }

// Only for Level and Function steps or four-byte commands: the second branch reads command[2] and
// command[3], so it must not be called for Split, Pitch or Preamp.
std::string item_tag(const Step& step) {
    if (step.kind == Kind::Level || step.kind == Kind::Function)
        return fmt::format("{:02X} {:02X}", step.command[0], step.command[1]);
    return fmt::format("{:02X}{:02X}", step.command[2], step.command[3]);
}

struct Line {
    // Paired with text so that a wrong severity fails a comparison as surely as a wrong message.
    LogKind kind;
    std::string text;
    bool operator==(const Line&) const = default;
};

// Found by googletest through argument lookup in this namespace, so failed comparisons print the
// kind as a number followed by the text rather than raw bytes.
void PrintTo(const Line& line, std::ostream* out) { *out << static_cast<int>(line.kind) << " " << line.text; }

// The line a read step journals when the radio answers with its data, or none.
std::optional<Line> read_line(const Step& step) {
    // The read frame holds only the command; the reply echoes the command and then the radio's
    // data, e.g. SSB RX Bass gives TX "FE FE 94 E0 1A 05 00 02 FD" and RX "FE FE E0 94 1A 05 00 02
    // 08 FD".
    const std::string exchange = fmt::format(" | TX: [{}] | RX: [{}]", hex(request(step.command)),
                                             hex(reply(join(step.command, step.radio_data))));
    switch (step.kind) {
        case Kind::Byte:
        case Kind::Percent:
            return Line{LogKind::Info, fmt::format("[CI-V READ {}] {} -> {}{}", item_tag(step), step.name,
                                                   step.read_shown, exchange)};
        case Kind::Level:
        case Kind::Function:
        case Kind::Pitch:
            return Line{LogKind::Info,
                        fmt::format("[CI-V READ {:02X} {:02X}] {} -> {}{}", step.command[0], step.command[1],
                                    step.name, step.read_shown, exchange)};
        // Offset, Split and Preamp reads are journalled without the frames.
        case Kind::Offset:
            return Line{LogKind::Info, fmt::format("[CI-V READ {}] {} -> {}", item_tag(step), step.name, step.read_shown)};
        case Kind::Split: return Line{LogKind::Info, fmt::format("[CI-V READ 0F] Split Mode -> {}", step.read_shown)};
        case Kind::Preamp:
            return Line{LogKind::Info, fmt::format("[CI-V READ 1602] Préamplificateur -> {}", step.read_shown)};
        // A warning, not a read: the item is announced as unavailable and nothing is sent for it.
        case Kind::None: return Line{LogKind::Warn, std::string(kAutoRepeaterNotAvailable)};
    }
    return std::nullopt;
}

// The line a write step journals when the radio answers FB (or FA when `refused`), or none.
std::optional<Line> write_line(const Step& step, bool refused) {
    // A refusal changes three things at once: the severity, the verdict text and the reply byte
    // (FA instead of FB).
    const LogKind kind = refused ? LogKind::Err : LogKind::Info;
    const std::string verdict = refused ? "🔴 NAK 0xFA" : "🟢 ACK 0xFB";
    const std::string exchange = fmt::format(" | TX: [{}] | RX: [{}]", hex(request(join(step.command, step.write_data))),
                                             hex(reply({static_cast<std::uint8_t>(refused ? 0xFA : 0xFB)})));
    // The short verdict without frames, used by the Offset, Split and Pitch lines.
    const std::string own = refused ? "🔴 NAK" : "🟢 ACK";
    switch (step.kind) {
        case Kind::Byte:
        case Kind::Percent:
            return Line{kind, fmt::format("[CI-V WRITE {}] {} {} -> {}{}", item_tag(step), step.name,
                                          step.write_shown, verdict, exchange)};
        case Kind::Level:
        case Kind::Function:
            return Line{kind, fmt::format("[CI-V WRITE {:02X} {:02X}] {} {} -> {}{}", step.command[0],
                                          step.command[1], step.name, step.write_shown, verdict, exchange)};
        case Kind::Offset:
            // Offset lines show the value sent but not the frames.
            return Line{kind, fmt::format("[CI-V WRITE {}] {} {} -> {}", item_tag(step), step.name, step.write_shown, own)};
        case Kind::Split: return Line{kind, fmt::format("[CI-V WRITE 0F] Split Mode -> {}", own)};
        case Kind::Pitch: return Line{kind, fmt::format("[CI-V WRITE 1409] CW Pitch {} -> {}", step.write_shown, own)};
        // A successful preamplifier write adds no line; the refusal test adds its error line by
        // hand.
        case Kind::Preamp: return std::nullopt;  // never journalled
        // The same warning as the read, so both blocks journal it at the same point.
        case Kind::None: return Line{LogKind::Warn, std::string(kAutoRepeaterNotAvailable)};
    }
    return std::nullopt;
}

// Reads a byte as two decimal digits, one per nibble: 0x28 gives 2·10 + 8 = 28. It assumes both
// nibbles are 0–9.
unsigned bcd(std::uint8_t byte) { return (byte >> 4) * 10u + (byte & 0x0F); }

// Puts the table's data into the simulated radio, as its own menus would have.
void store_on_radio(RadioSimulator& radio) {
    for (const Step& step : steps()) {
        switch (step.kind) {
            case Kind::Byte:
            case Kind::Percent:
            case Kind::Offset:
                // Items are keyed by the sub-item bytes read as a four-digit decimal: 00 02 gives
                // 2, 01 91 gives 191. The data is stored as raw bytes.
                radio.state.settings.items[bcd(step.command[2]) * 100 + bcd(step.command[3])] = step.radio_data;
                break;
            case Kind::Level:
            case Kind::Pitch:
                // Levels are keyed by the second command byte and hold the two data bytes as a
                // decimal number: 02 04 gives 2·100 + 4 = 204, and 02 55 gives 255.
                radio.state.settings.levels[step.command[1]] = bcd(step.radio_data[0]) * 100 + bcd(step.radio_data[1]);
                break;
            case Kind::Function:
            // The preamplifier is kept as a function, under its second command byte 0x02.
            case Kind::Preamp: radio.state.settings.functions[step.command[1]] = step.radio_data[0]; break;
            case Kind::Split: radio.state.settings.split = step.radio_data[0] != 0; break;
            case Kind::None: break;
        }
    }
}

class SetModeExchanges : public ::testing::Test {
protected:
    // The order matters: fonts and the draw callback come before any frame, the tab is chosen and
    // the port connected before drawing, and three frames lay out the window so the first click()
    // finds its button.
    SetModeExchanges() {
        use_ui_fonts(app.fonts);
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        app.current_tab = Tab::SetMode;
        connect();
        driver.run_frames(3);
    }
    // Clears the font pointer that use_ui_fonts was given, since app.fonts is destroyed with the
    // fixture.
    ~SetModeExchanges() override { use_ui_fonts(nullptr); }

    // The port runs on the shared fake clock, so the radio's latency advances only with that
    // clock. The app takes ownership of the port.
    void connect() {
        auto port = std::make_unique<FakePort>(time.clock);
        port->connect(radio);
        app.port = std::move(port);
    }

    // Clicks a toolbar button and returns the journal lines it added.
    std::vector<Line> click(std::string_view button) {
        // Both marks are taken before the click, so the returned lines and frames_received() cover
        // this click only; tests that click twice rely on that.
        const std::size_t before = app.journal.size();
        radio_frames_before = radio.received().size();
        // On a miss, prints what the driver can see, to show which button text did not match.
        EXPECT_TRUE(driver.click(button)) << driver.describe_items();
        std::vector<Line> added;
        for (std::size_t i = before; i < app.journal.size(); ++i)
            added.push_back({app.journal[i].kind, app.journal[i].message});
        return added;
    }

    // The frames the radio received since the last click().
    std::vector<Bytes> frames_received() const {
        const auto& all = radio.received();
        return {all.begin() + static_cast<std::ptrdiff_t>(radio_frames_before), all.end()};
    }

    // Declaration order is construction order: app is built from driver.creation_context(), so
    // driver must come before app.
    FakeTime time;
    RadioSimulator radio;
    UiDriver driver{{}, ImVec2(1400, 900)};
    App app = construct_app(driver.creation_context());
    // Set by click(); zero before the first click, so frames_received() then returns everything
    // received.
    std::size_t radio_frames_before = 0;
};

const Line kReadStart{LogKind::Info, "[CI-V 1A 05] --- DÉMARRAGE LECTURE PAS-À-PAS DU SET MODE AVANCÉ ---"};
const Line kReadEnd{LogKind::Info, "[CI-V 1A 05] --- FIN LECTURE DU SET MODE AVANCÉ ---"};
const Line kWriteStart{LogKind::Info, "[CI-V 1A 05] --- DÉMARRAGE ÉCRITURE PAS-À-PAS DU SET MODE AVANCÉ ---"};
const Line kWriteEnd{LogKind::Info, "[CI-V 1A 05] --- FIN ÉCRITURE DU SET MODE AVANCÉ ---"};
const Line kKeys{LogKind::Warn, std::string(kKeysNotAvailable)};
const Line kRecorder{LogKind::Warn, std::string(kRecorderNotAvailable)};

// The Auto Repeater step sends nothing, so there are 52 frames. Each is the command alone.
std::vector<Bytes> requests_of_read() {
    std::vector<Bytes> frames;
    for (const Step& step : steps())
        if (step.kind != Kind::None) frames.push_back(request(step.command));
    return frames;
}

// Each frame is the command followed by the factory data the write sends.
std::vector<Bytes> requests_of_write() {
    std::vector<Bytes> frames;
    for (const Step& step : steps())
        if (step.kind != Kind::None) frames.push_back(request(join(step.command, step.write_data)));
    return frames;
}

TEST_F(SetModeExchanges, WholeBlockReadJournalsEveryStepAndStoresEveryValue) {
    // A slow radio with echo on gives the same result as a quick one.
    for (const auto& [latency, echo] : {std::pair{5ms, false}, std::pair{30ms, true}, std::pair{100ms, false}}) {
        SCOPED_TRACE(latency.count());
        radio.options.latency = latency;
        radio.options.echo = echo;
        store_on_radio(radio);
        app.advanced = make_default_advanced_settings();
        // Copied before the click so the test can check that the key and recorder blocks, which
        // only journal that they are unavailable, are left as they were.
        const KeyAssignments keys = app.key_assignments;
        mark_configuration_saved(app);  // the values as a file holds them
        const SdRecorderSettings recorder = app.sd_recorder;

        std::vector<Line> expected{kReadStart};
        for (const Step& step : steps()) expected.push_back(*read_line(step));
        // The summary comes after every step line and before the end line. It shows the values
        // read: raw 204 of 255 as RF 80% and TBW 2 as NAR.
        expected.push_back({LogKind::Info, "[RÉSUMÉ SET MODE] LCD: 50% | Saver: 60m | Peak Hold: OFF | TBW: NAR | "
                                           "RF: 80% | Mic: 20%"});
        // The key-assignment and recorder warnings follow the block's end line.
        expected.insert(expected.end(), {kReadEnd, kKeys, kRecorder});

        EXPECT_EQ(click(kReadButton), expected);
        EXPECT_EQ(frames_received(), requests_of_read());
        EXPECT_EQ(app.advanced, read_from_radio_data());
        EXPECT_EQ(app.key_assignments, keys);
        EXPECT_EQ(app.sd_recorder, recorder);
    }
}

TEST_F(SetModeExchanges, WholeBlockWriteSendsEveryStepAndJournalsEveryAnswer) {
    std::vector<Line> expected{kWriteStart};
    for (const Step& step : steps())
        if (const auto line = write_line(step, false)) expected.push_back(*line);
    // Preamp produces no line, so this list is one step shorter than the read's.
    expected.insert(expected.end(), {kWriteEnd, kKeys, kRecorder});

    // A slow radio with echo on gives the same result as a quick one.
    for (const auto& [latency, echo] : {std::pair{5ms, false}, std::pair{30ms, true}, std::pair{100ms, false}}) {
        SCOPED_TRACE(latency.count());
        radio.options.latency = latency;
        radio.options.echo = echo;
        // Removes SSB RX Bass (key 2) and RF Power (level 0x0A) so that the checks below can only
        // pass if this write stored them again.
        radio.state.settings.items.erase(2);
        radio.state.settings.levels.erase(0x0A);
        EXPECT_EQ(click(kWriteButton), expected);
        EXPECT_EQ(frames_received(), requests_of_write());
        EXPECT_EQ(radio.state.settings.items[2], Bytes{0x05});
        // The RF Power write data 02 55 reads as 255 by the same decimal-digit rule store_on_radio
        // uses.
        EXPECT_EQ(radio.state.settings.levels[0x0A], 255u);
    }
}

// The names a closing line lists: the first ten steps that exchange, then how many more.
std::string failed_steps_text() {
    // From the 52 names of exchanging steps, the text lists the first ten and counts the other 52
    // - 10 = 42.
    std::vector<std::string> names;
    for (const Step& step : steps())
        if (step.kind != Kind::None) names.emplace_back(step.name);
    return fmt::format("Échecs : {}, {}, {}, {}, {}, {}, {}, {}, {}, {} … et {} autres.", names[0], names[1], names[2],
                       names[3], names[4], names[5], names[6], names[7], names[8], names[9], names.size() - 10);
}

TEST_F(SetModeExchanges, ARadioThatRefusesEverythingGivesOneErrorPerRefusedWrite) {
    radio.options.nak_all = true;
    std::vector<Line> expected{kWriteStart};
    for (const Step& step : steps()) {
        if (const auto line = write_line(step, true)) expected.push_back(*line);
        // The preamplifier's refusal has its line like any other.
        if (step.kind == Kind::Preamp)
            expected.push_back({LogKind::Err, "[CI-V WRITE 16 02] Préamplificateur : refusé par la radio (NAK 0xFA)"});
    }
    // Reports 0 of 52 and repeats the frames of the first refused exchange, the SSB RX Bass write.
    expected.push_back({LogKind::Err, "[CI-V 1A 05] Écriture du Set Mode terminée : 0/52 échanges réussis (52 refusés "
                                      "par la radio (NAK 0xFA | TX: [FE FE 94 E0 1A 05 00 02 05 FD] | RX: [FE FE E0 "
                                      "94 FA FD])). " + failed_steps_text()});
    expected.insert(expected.end(), {kWriteEnd, kKeys, kRecorder});
    EXPECT_EQ(click(kWriteButton), expected);

    // A refused read carries no value: the held values stay and the summary says they were not read.
    const AdvancedSettings before = app.advanced;
    const std::vector<Line> read = click(kReadButton);
    EXPECT_EQ(app.advanced, before);
    ASSERT_GE(read.size(), 5u);
    // Counted from the end because the last four lines are always the summary, the end line and
    // the two warnings.
    EXPECT_EQ(read[read.size() - 5],
              (Line{LogKind::Err, "[CI-V 1A 05] Lecture du Set Mode terminée : 0/52 échanges réussis (52 refusés par "
                                  "la radio (NAK 0xFA | TX: [FE FE 94 E0 1A 05 00 02 FD] | RX: [FE FE E0 94 FA FD])). "
                                  "Valeurs non lues conservées. " + failed_steps_text()}));
    EXPECT_EQ(read[read.size() - 4],
              (Line{LogKind::Info, "[RÉSUMÉ SET MODE] LCD: 80% (non lu) | Saver: 0m (non lu) | Peak Hold: ON (non lu) "
                                   "| TBW: MID (non lu) | RF: 100% (non lu) | Mic: 50% (non lu)"}));
    // read[1] is the first step's line, right after the start line. A refused read shows the
    // verdict in place of a value.
    EXPECT_EQ(read[1].text, "[CI-V READ 0002] SSB RX Bass -> 🔴 NAK 0xFA | TX: [FE FE 94 E0 1A 05 00 02 FD] | "
                            "RX: [FE FE E0 94 FA FD]");
}

// Two steps refused among fifty answered: the closing line of each batch counts them as refusals,
// with the first refused request's frames.
TEST_F(SetModeExchanges, RefusalsAmongAnsweredStepsAreCountedAsSuchInTheClosingLine) {
    store_on_radio(radio);
    // Matched against the command bytes: one item write or read (SSB TX Bass) and one level (Mic
    // Gain) are refused, and every other step is answered.
    radio.options.refused = {{0x1A, 0x05, 0x00, 0x12}, {0x14, 0x0B}};
    const std::string refused_reply = hex(reply({0xFA}));
    const struct {
        std::string_view button;
        std::string closing;
    } cases[] = {
        {kWriteButton,
         "[CI-V 1A 05] Écriture du Set Mode terminée : 50/52 échanges réussis (2 refusés par la radio (NAK 0xFA | TX: "
         "[FE FE 94 E0 1A 05 00 12 05 FD] | RX: [" + refused_reply + "])). Échecs : SSB TX Bass, Mic Gain."},
        {kReadButton,
         "[CI-V 1A 05] Lecture du Set Mode terminée : 50/52 échanges réussis (2 refusés par la radio (NAK 0xFA | TX: "
         "[FE FE 94 E0 1A 05 00 12 FD] | RX: [" + refused_reply + "])). Valeurs non lues conservées. Échecs : SSB TX "
         "Bass, Mic Gain."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const std::vector<Line> lines = click(c.button);
        // Searched for by its opening words, because the other lines differ between the write and
        // the read.
        const auto closing = std::find_if(lines.begin(), lines.end(), [](const Line& line) {
            return line.text.starts_with("[CI-V 1A 05] Écriture du Set Mode terminée") ||
                   line.text.starts_with("[CI-V 1A 05] Lecture du Set Mode terminée");
        });
        ASSERT_NE(closing, lines.end());
        // With some answers received, the closing line is a warning, where the all-refused case
        // gives an error. It names only the two refused steps.
        EXPECT_EQ(*closing, (Line{LogKind::Warn, c.closing}));
    }
}

TEST_F(SetModeExchanges, ASilentRadioLeavesEveryValueAndSaysHowManyStepsGotNoAnswer) {
    radio.options.silent = true;
    const AdvancedSettings before = app.advanced;

    // Three steps unanswered stop the block: each says so, then the closing line says why.
    std::vector<Line> expected_read{kReadStart};
    // The read stops after three steps, so only the first three table entries (all Byte steps, for
    // which item_tag is valid) get lines.
    for (std::size_t i = 0; i < 3; ++i) {
        const Step& step = steps()[i];
        // The first one went out unanswered; the two after it were kept back behind a resync that
        // got no reply.
        expected_read.push_back({LogKind::Warn, fmt::format("[CI-V READ {}] {} -> Erreur: {}", item_tag(step), step.name,
                                                            i == 0 ? kTimeoutText : kKeptBackText)});
    }
    // "0/1" counts only the one request that went out; the two held back are listed as not sent
    // and are not counted as exchanges.
    expected_read.push_back({LogKind::Err, "[CI-V 1A 05] Lecture du Set Mode interrompue : la radio ne répond pas (1 "
                                           "demande sans réponse, 2 non envoyées). 0/1 échanges réussis (1 sans réponse valable, 2 "
                                           "non envoyés : la radio ne répond plus). Valeurs non lues conservées. "
                                           "Échecs : SSB RX Bass. Non envoyés : SSB RX Treble, AM RX Bass."});
    expected_read.push_back({LogKind::Info, "[RÉSUMÉ SET MODE] LCD: 80% (non lu) | Saver: 0m (non lu) | Peak Hold: "
                                            "ON (non lu) | TBW: MID (non lu) | RF: 100% (non lu) | Mic: 50% (non lu)"});
    expected_read.insert(expected_read.end(), {kReadEnd, kKeys, kRecorder});
    EXPECT_EQ(click(kReadButton), expected_read);
    EXPECT_EQ(app.advanced, before);

    // Runs after the read and depends on it: the read left a request unanswered, so the write
    // sends nothing, stops after three steps and counts 0 of 0.
    const std::vector<Line> expected_write{
        kWriteStart,
        // The read left the radio owing an answer: nothing of the write goes out.
        {LogKind::Err, "[CI-V WRITE 1A 05 00 02] SSB RX Bass : non envoyé : la radio ne répond plus (Timeout CI-V)"},
        {LogKind::Err, "[CI-V WRITE 1A 05 00 03] SSB RX Treble : non envoyé : la radio ne répond plus (Timeout CI-V)"},
        {LogKind::Err, "[CI-V WRITE 1A 05 00 05] AM RX Bass : non envoyé : la radio ne répond plus (Timeout CI-V)"},
        {LogKind::Err, "[CI-V 1A 05] Écriture du Set Mode interrompue : la radio ne répond pas (3 demandes non "
                       "envoyées). 0/0 échanges réussis (3 non envoyés : la radio ne répond plus). Non envoyés : SSB RX "
                       "Bass, SSB RX Treble, AM RX Bass."},
        kWriteEnd,
        kKeys,
        kRecorder};
    EXPECT_EQ(click(kWriteButton), expected_write);
}

TEST_F(SetModeExchanges, AReadAnswerWithoutItsDataByteIsACorruptReply) {
    // The radio answers the screen saver item with its command and nothing before FD.
    auto port = std::make_unique<FakePort>(time.clock);
    FakePort* scripted = port.get();
    app.port = std::move(port);
    // One reply per exchanging step, 52 in all, in table order, so each request gets the answer
    // meant for it.
    for (const Step& step : steps()) {
        if (step.kind == Kind::None) continue;
        // The others refuse: answers all the same, so that the block runs to its end.
        scripted->script_reply(step.name == "Screen Saver" ? reply(step.command)
                                                           : Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD});
    }
    // A value different from both the factory value and anything the radio could send, so a change
    // would show.
    app.advanced.Screen_Saver_min = 30;
    mark_configuration_saved(app);  // the values as a file holds them
    const std::vector<Line> lines = click(kReadButton);
    EXPECT_EQ(app.advanced.Screen_Saver_min, 30);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        Line{LogKind::Err, "[CI-V READ 0089] Screen Saver -> Réponse corrompue (longueur 9 au lieu de "
                                           "10) | RX: [FE FE E0 94 1A 05 00 89 FD]"}),
              lines.end());
    const auto closing = std::find_if(lines.begin(), lines.end(), [](const Line& line) {
        // The refusals and the one corrupt reply, each counted as what it was.
        return line.text.starts_with("[CI-V 1A 05] Lecture du Set Mode terminée : 0/52 échanges réussis (51 refusés "
                                     "par la radio (NAK 0xFA | TX: [FE FE 94 E0 1A 05 00 02 FD] | RX: [FE FE E0 94 "
                                     "FA FD]), 1 sans réponse valable). Valeurs non lues conservées.");
    });
    ASSERT_NE(closing, lines.end());
    EXPECT_EQ(closing->kind, LogKind::Err);
}

TEST_F(SetModeExchanges, WithoutAPortTheButtonsAreGreyedAndTheBlockRunsSayWhy) {
    // With no port, the next frame draws the read and write buttons disabled, while the factory
    // reset, which sends nothing, stays enabled.
    app.port.reset();
    driver.run_frame();
    EXPECT_EQ(driver.is_enabled(kReadButton), false);
    EXPECT_EQ(driver.is_enabled(kWriteButton), false);
    EXPECT_EQ(driver.is_enabled(kResetButton), true);

    const std::size_t before = app.journal.size();
    // Called directly, bypassing the disabled buttons. Each call still journals why it can't run,
    // plus its key and recorder lines.
    read_set_mode_block(app);
    write_set_mode_block(app);
    std::vector<Line> added;
    for (std::size_t i = before; i < app.journal.size(); ++i) added.push_back({app.journal[i].kind, app.journal[i].message});
    const std::vector<Line> expected{
        {LogKind::Err, "Connexion série requise pour lire le Set Mode."},
        {LogKind::Err, "[CI-V] Lecture de la configuration des touches impossible : Port série non connecté"},
        kRecorder,
        {LogKind::Err, "Connexion série requise pour écrire le Set Mode."},
        {LogKind::Err, "[CI-V] Écriture de la configuration des touches impossible : Port série non connecté"},
        kRecorder,
    };
    EXPECT_EQ(added, expected);
}

TEST_F(SetModeExchanges, WhileAJobRunsTheBlockButtonsAreGreyed) {
    // Reset after the checks so the app is idle again.
    app.busy = true;
    driver.run_frame();
    EXPECT_EQ(driver.is_enabled(kReadButton), false);
    EXPECT_EQ(driver.is_enabled(kWriteButton), false);
    EXPECT_EQ(driver.is_enabled(kResetButton), true);
    app.busy = false;
}

TEST_F(SetModeExchanges, FactoryResetRestoresTheThreeBlocksOnlyAndSendsNothing) {
    // Changes values in all three blocks, plus a category and a memory name, which must survive
    // the reset.
    app.advanced.CW_Pitch_Hz = 850;
    app.advanced.Screen_Saver_min = 30;
    // A field no step exchanges, still restored by the reset.
    app.advanced.CIV_Baud_Rate = 4800;
    app.key_assignments.MicSpeed = MicSpeed::Fast;
    app.sd_recorder.RecMode = RecMode::TxOnly;
    app.setmode_category = SetModeCategories::Display;
    app.memories[0].Name = "Gardé";

    mark_configuration_saved(app);  // the values as a file holds them
    const std::vector<Line> lines = click(kResetButton);
    EXPECT_EQ(lines, (std::vector<Line>{
                         {LogKind::Info, "Tous les paramètres Set Mode ont été réinitialisés aux valeurs usine."}}));
    EXPECT_EQ(app.advanced.CW_Pitch_Hz, 600);
    EXPECT_EQ(app.advanced.Screen_Saver_min, 0);
    EXPECT_EQ(app.advanced.CIV_Baud_Rate, 19200u);
    EXPECT_EQ(app.key_assignments.MicSpeed, MicSpeed::Medium);
    EXPECT_EQ(app.advanced, make_default_advanced_settings());
    EXPECT_EQ(app.key_assignments, make_default_key_assignments());
    EXPECT_EQ(app.sd_recorder, make_default_sd_recorder());
    EXPECT_EQ(app.setmode_category, SetModeCategories::Display);
    EXPECT_EQ(app.memories[0].Name, "Gardé");
    // The reset touches only the app's values: the radio received no frame.
    EXPECT_TRUE(frames_received().empty());
}

TEST(SetModeReadSummary, MarksOnlyTheValuesThisRunDidNotRead) {
    AdvancedSettings s = make_default_advanced_settings();
    s.TBW_Selected = 0;
    // One outcome per table entry, Auto Repeater included, so indexes follow steps().
    std::vector<StepOutcome> outcomes(kSetModeStepCount, StepOutcome::Done);
    EXPECT_EQ(set_mode_read_summary(s, outcomes),
              "[RÉSUMÉ SET MODE] LCD: 80% | Saver: 0m | Peak Hold: ON | TBW: WIDE | RF: 100% | Mic: 50%");
    // Only failed outcomes add "(non lu)". The value shown is still the held one, so TBW 7 shows
    // NAR even though it was not read.
    outcomes[12] = StepOutcome::Failed;  // the transmit bandwidth
    outcomes[32] = StepOutcome::Failed;  // RF power
    s.TBW_Selected = 7;
    EXPECT_EQ(set_mode_read_summary(s, outcomes),
              "[RÉSUMÉ SET MODE] LCD: 80% | Saver: 0m | Peak Hold: ON | TBW: NAR (non lu) | RF: 100% (non lu) | Mic: 50%");
}

}  // namespace
}  // namespace varnolt
