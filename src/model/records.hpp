#pragma once
// The records that hold the radio's configuration, and the code sets their fields carry.
// Code-set fields use enumerations with an 8-bit underlying type, so that any byte a file
// or the radio brings is representable; labels and tables must stay bounds-safe for them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace varnolt {

enum class OperatingMode : std::uint8_t { LSB = 0, USB = 1, AM = 2, CW = 3, RTTY = 4, FM = 5, CW_R = 6, RTTY_R = 7 };
enum class ToneMode : std::uint8_t { Off = 0, Tone = 1, TSql = 2 };
enum class DuplexMode : std::uint8_t { Off = 0, Minus = 1, Plus = 2 };
enum class FilterShape : std::uint8_t { Sharp = 0, Soft = 1 };
enum class DataModSource : std::uint8_t { Mic = 0, Acc = 1, Usb = 2, MicAcc = 3, MicUsb = 4 };
enum class AgcSpeed : std::uint8_t { Off = 0, Fast = 1, Mid = 2, Slow = 3 };
enum class TimeStampMode : std::uint8_t { Off = 0, Local = 1, Utc = 2 };
enum class LogFormat : std::uint8_t { Text = 0, Baudot = 1 };
enum class KeyFunction : std::uint8_t {
    VfoUpDown = 0, MemoryChannels = 1, VoiceT1 = 2, VoiceT2 = 3, VoiceT3 = 4, VoiceT4 = 5,
    CwM1 = 6, CwM2 = 7, CwM3 = 8, CwM4 = 9, AutoTuneCw = 10, QuickSplit = 11, Tone1750 = 12, Disabled = 13
};
enum class MicSpeed : std::uint8_t { Slow = 0, Medium = 1, Fast = 2 };
enum class VoxBehavior : std::uint8_t { Toggle = 0, Menu = 1 };
enum class MultiDialRole : std::uint8_t {
    Standard = 0, RfPower = 1, MicGain = 2, CwPitch = 3, CompressorLevel = 4, MonitorLevel = 5, DriveGain = 6
};
enum class RecMode : std::uint8_t { TxRx = 0, RxOnly = 1, TxOnly = 2 };
enum class RxCondition : std::uint8_t { Always = 0, SquelchOpen = 1 };

// Plain 8-bit codes held in AdvancedSettings fields.
namespace TbwChoice { enum : std::uint8_t { Wide = 0, Mid = 1, Nar = 2 }; }
namespace UsbLine { enum : std::uint8_t { Off = 0, Dtr = 1, Rts = 2 }; }
namespace BreakInMode { enum : std::uint8_t { Off = 0, Semi = 1, Full = 2 }; }
namespace PreampChoice { enum : std::uint8_t { Off = 0, Amp1 = 1, Amp2 = 2 }; }
namespace AutoRepeaterChoice { enum : std::uint8_t { Off = 0, On1 = 1, On2 = 2 }; }
namespace DialAutoTsChoice { enum : std::uint8_t { Off = 0, Low = 1, High = 2 }; }

struct MemoryChannel {
    std::uint16_t Channel = 0;  // 1-101; 100 is P1, 101 is P2
    std::string Name;
    std::uint64_t FrequencyHz = 0;  // 0: the channel is empty
    varnolt::OperatingMode Mode = OperatingMode::LSB;
    std::uint8_t Filter = 1;
    bool DataMode = false;
    varnolt::DuplexMode Duplex = DuplexMode::Off;
    std::uint64_t OffsetHz = 0;
    varnolt::ToneMode ToneMode = ToneMode::Off;
    std::uint16_t ToneHz = 885;  // tenths of Hz
    std::uint16_t TSqlHz = 885;  // tenths of Hz
    bool Skip = false;           // kept in the file, never sent
    bool Blank = false;          // emptied by the clear action, a read or a file row; not in the file
    std::uint8_t Select = 0;     // select-memory group: 0 OFF, 1-3 for ★1-★3
    // The radio's split flag as read: only a split channel transmits on its transmit half.
    bool Split = false;
    bool operator==(const MemoryChannel&) const = default;
};

// The channel holds nothing the radio would keep: it is written to the radio as an empty channel.
inline bool is_empty_channel(const MemoryChannel& channel) { return channel.Blank || channel.FrequencyHz == 0; }

// The channel transmits away from its receive frequency, which the radio does only with split on.
inline bool transmits_shifted(const MemoryChannel& channel) {
    return (channel.Duplex == DuplexMode::Minus || channel.Duplex == DuplexMode::Plus) && channel.OffsetHz != 0;
}

// Where the program sets a duplex itself, the split follows what the screen shows: on exactly
// for -DUP and +DUP.
inline bool split_as_duplex_shows(const MemoryChannel& channel) {
    return channel.Duplex == DuplexMode::Minus || channel.Duplex == DuplexMode::Plus;
}

struct StackRegister {
    std::uint8_t StackIndex = 1;
    std::uint64_t FrequencyHz = 0;
    varnolt::OperatingMode Mode = OperatingMode::LSB;
    bool DataMode = false;
    std::uint8_t Filter = 1;
    varnolt::ToneMode ToneMode = ToneMode::Off;
    std::uint16_t RepeaterToneHz = 885;
    std::uint16_t TSqlHz = 885;
    bool operator==(const StackRegister&) const = default;
};

struct BandStack {
    std::uint8_t BandCode = 1;
    std::string Name;  // not in the file
    std::array<StackRegister, 3> registers{};
    bool operator==(const BandStack&) const = default;
};

struct BandEdge {
    std::uint8_t Slot = 1;
    bool Enabled = false;     // never sent
    std::string Description;  // never sent
    std::uint64_t LowerHz = 0;
    std::uint64_t UpperHz = 0;
    bool operator==(const BandEdge&) const = default;
};

// A free slot: both limits 0, as the radio reports a slot it holds no edge in.
inline bool is_empty_band_edge(const BandEdge& edge) { return edge.LowerHz == 0 && edge.UpperHz == 0; }

struct EdgePair {
    std::uint64_t LowerHz = 0;
    std::uint64_t UpperHz = 0;
    bool operator==(const EdgePair&) const = default;
};

struct ScopeBand {
    std::uint8_t BandNumber = 1;
    std::string Name;       // not in the file
    std::string RangeText;  // not in the file
    std::array<EdgePair, 3> edges{};  // edge index 1, 2, 3 by position
    bool operator==(const ScopeBand&) const = default;
};

struct CwMemory {
    std::uint8_t Slot = 1;
    std::string Name;  // never sent
    std::string Text;
    bool operator==(const CwMemory&) const = default;
};

struct RttyMemory {
    std::uint8_t Slot = 1;
    std::string Text;
    bool operator==(const RttyMemory&) const = default;
};

struct VoiceMemory {
    std::uint8_t Slot = 1;
    std::string Title;  // never exchanged with the radio
    bool operator==(const VoiceMemory&) const = default;
};

struct DataPreset {
    std::uint8_t Slot = 1;
    std::string Name;
    varnolt::DataModSource DataModSource = DataModSource::Usb;
    std::uint8_t UsbModLevel = 50;  // percent
    std::uint32_t FilterBwHz = 3000;
    varnolt::AgcSpeed AgcSpeed = AgcSpeed::Fast;
    bool ForceFlatEq = true;
    bool operator==(const DataPreset&) const = default;
};

// The five sets are held in this fixed order, which is their identity.
enum class DspMode : std::uint8_t { SSB = 0, CW = 1, RTTY = 2, AM = 3, FM = 4 };
inline constexpr std::size_t kDspModeCount = 5;

struct DspFilterSet {
    varnolt::FilterShape Shape = FilterShape::Sharp;  // SSB, CW and RTTY only; never sent
    std::uint32_t FIL1_Hz = 3000;
    std::uint32_t FIL2_Hz = 2400;
    std::uint32_t FIL3_Hz = 1800;
    bool operator==(const DspFilterSet&) const = default;
};
using DspFilterSets = std::array<DspFilterSet, kDspModeCount>;

// The DSP tab's twin PBT, manual selectivity and notch: sent only on request, never read
// back nor saved in the file.
struct TwinPbtNotchSettings {
    std::int16_t pbt1_hz = 0;
    std::int16_t pbt2_hz = 0;
    std::uint8_t manual_selectivity = 1;  // 0 WIDE, 1 MID, 2 NARROW
    std::uint8_t notch_position = 128;
    bool auto_notch = false;
    bool manual_notch = false;
    bool operator==(const TwinPbtNotchSettings&) const = default;
};

// The Set Mode values, in display units, in the key order of the file's advanced section.
struct AdvancedSettings {
    std::int8_t SSB_TX_Bass = 0;
    std::int8_t SSB_TX_Treble = 0;
    std::int8_t SSB_RX_Bass = 0;
    std::int8_t SSB_RX_Treble = 0;
    std::int8_t AM_TX_Bass = 0;
    std::int8_t AM_TX_Treble = 0;
    std::int8_t AM_RX_Bass = 0;
    std::int8_t AM_RX_Treble = 0;
    std::int8_t FM_TX_Bass = 0;
    std::int8_t FM_TX_Treble = 0;
    std::int8_t FM_RX_Bass = 0;
    std::int8_t FM_RX_Treble = 0;
    std::int8_t RTTY_RX_Bass = 0;    // never sent
    std::int8_t RTTY_RX_Treble = 0;  // never sent
    std::uint16_t CW_Pitch_Hz = 600;
    std::uint8_t Beep_Level = 50;
    std::uint8_t TBW_Selected = 1;
    std::uint8_t USB_AF_Out_Level = 50;
    std::uint8_t USB_MOD_Level = 50;
    std::uint8_t ACC_AF_Out_Level = 50;  // read, never written
    std::uint8_t ACC_MOD_Level = 50;
    std::uint8_t USB_Send = 0;
    std::uint8_t USB_Keying_CW = 0;
    std::uint8_t USB_Keying_RTTY = 0;
    bool CIV_Transceive = true;
    std::uint32_t CIV_Baud_Rate = 19200;  // never sent
    bool CIV_USB_Port_Unlink = true;
    bool CIV_USB_Echo_Back = false;
    std::uint8_t RF_Power = 100;
    std::uint8_t Mic_Gain = 50;
    bool Compressor_On = false;
    std::uint8_t Compressor_Level = 5;
    std::uint8_t Drive_Gain = 50;  // never sent
    bool Monitor_On = false;
    std::uint8_t Monitor_Level = 50;
    bool VOX_On = false;
    std::uint8_t VOX_Gain = 50;
    std::uint16_t VOX_Delay_ms = 500;
    std::uint8_t Anti_VOX = 50;
    std::uint8_t CW_Break_In = 1;
    std::uint16_t CW_Break_In_Delay_ms = 250;
    bool NR_On = false;
    std::uint8_t NR_Level = 8;
    bool NB_On = false;
    std::uint8_t NB_Level = 50;
    std::uint8_t NB_Depth = 5;   // never sent
    std::uint8_t NB_Width = 50;  // never sent
    std::uint8_t Preamp = 1;
    std::uint8_t Attenuator_dB = 0;  // never sent
    // Signed: below zero when the radio shifts the transmit frequency down. 64 bits, so that every
    // offset a file held before the sign reads the same.
    std::int64_t FM_Repeater_Offset_28M_Hz = 100000;
    std::int64_t FM_Repeater_Offset_50M_Hz = 500000;
    std::uint8_t Auto_Repeater = 0;
    bool Split_Mode = false;
    bool Quick_Split = true;
    std::int32_t Split_Offset_Hz = 0;  // never sent
    bool Split_Lock = false;
    bool Tuner_Auto_Start = false;
    bool PTT_Tune = false;
    std::uint8_t Dial_Auto_TS = 1;
    std::uint8_t LCD_Backlight = 80;
    bool Meter_Peak_Hold = true;
    std::uint8_t Screen_Saver_min = 0;
    bool operator==(const AdvancedSettings&) const = default;
};

struct RttyDecoderSettings {
    std::uint16_t MarkHz = 2125;
    std::uint16_t ShiftHz = 170;
    bool KeyingPolarityRev = false;
    bool DecodeUsos = true;
    bool AutoCrLf = true;
    bool TwinPeakFilter = true;
    varnolt::TimeStampMode TimeStampMode = TimeStampMode::Utc;
    bool SdLogging = false;
    varnolt::LogFormat LogFormat = LogFormat::Text;
    bool operator==(const RttyDecoderSettings&) const = default;
};

struct KeyAssignments {
    varnolt::KeyFunction MicUpKey = KeyFunction::VfoUpDown;
    varnolt::KeyFunction MicDownKey = KeyFunction::VfoUpDown;
    varnolt::MicSpeed MicSpeed = MicSpeed::Medium;
    varnolt::VoxBehavior VoxBehavior = VoxBehavior::Toggle;
    bool AutoTuneEnabled = true;
    varnolt::MultiDialRole MultiDialRole = MultiDialRole::Standard;
    bool TunerLongPushBypass = true;
    bool operator==(const KeyAssignments&) const = default;
};

struct SdRecorderSettings {
    varnolt::RecMode RecMode = RecMode::TxRx;
    varnolt::RxCondition RxCondition = RxCondition::SquelchOpen;
    bool FileSplit = true;
    bool PttAutoRec = false;
    bool PrevRecBuffer = true;
    bool PlayerAutoMonitor = true;
    bool ExtraPathRec = false;
    bool operator==(const SdRecorderSettings&) const = default;
};

struct ConfigMetadata {
    std::string Callsign;
    std::string ProfileName;
    std::string Notes;
    std::string LastSaved;  // "%Y-%m-%d %H:%M:%S"
    bool operator==(const ConfigMetadata&) const = default;
};

enum class LogKind : std::uint8_t { Info = 0, Tx = 1, Rx = 2, Warn = 3, Err = 4 };

struct LogEntry {
    std::string time;  // "%H:%M:%S%.3f"
    std::string message;
    LogKind kind = LogKind::Info;
};

}  // namespace varnolt
