/*
 * Returns the factory DSP filter sets and settings groups, each built as a fresh local, filled in
 * field by field and returned by value.
 */
#include "model/factory.hpp"

namespace varnolt {

DspFilterSets make_default_dsp_filter_sets() {
    // sets{} zero-fills every entry before the five modes are written. Each entry holds a shape
    // and three widths in Hz, widest first; CW, for example, is 1200, 500 and 250.
    DspFilterSets sets{};
    sets[static_cast<std::size_t>(DspMode::SSB)] = {FilterShape::Sharp, 3000, 2400, 1800};
    sets[static_cast<std::size_t>(DspMode::CW)] = {FilterShape::Sharp, 1200, 500, 250};
    sets[static_cast<std::size_t>(DspMode::RTTY)] = {FilterShape::Sharp, 2400, 500, 250};
    sets[static_cast<std::size_t>(DspMode::AM)] = {FilterShape::Soft, 9000, 6000, 3000};
    sets[static_cast<std::size_t>(DspMode::FM)] = {FilterShape::Soft, 15000, 10000, 7000};
    return sets;
}

TwinPbtNotchSettings make_default_twin_pbt_notch() {
    TwinPbtNotchSettings settings;
    settings.pbt1_hz = 0;
    settings.pbt2_hz = 0;
    settings.manual_selectivity = 1;
    settings.notch_position = 128;
    settings.auto_notch = false;
    settings.manual_notch = false;
    return settings;
}

AdvancedSettings make_default_advanced_settings() {
    // Each field named here is assigned explicitly, so its factory value does not depend on
    // AdvancedSettings's own member initializers.
    AdvancedSettings s;
    s.SSB_TX_Bass = 0;
    s.SSB_TX_Treble = 0;
    s.SSB_RX_Bass = 0;
    s.SSB_RX_Treble = 0;
    s.AM_TX_Bass = 0;
    s.AM_TX_Treble = 0;
    s.AM_RX_Bass = 0;
    s.AM_RX_Treble = 0;
    s.FM_TX_Bass = 0;
    s.FM_TX_Treble = 0;
    s.FM_RX_Bass = 0;
    s.FM_RX_Treble = 0;
    s.RTTY_RX_Bass = 0;
    s.RTTY_RX_Treble = 0;
    s.CW_Pitch_Hz = 600;
    s.Beep_Level = 50;
    s.TBW_Selected = TbwChoice::Mid;
    s.USB_AF_Out_Level = 50;
    s.USB_MOD_Level = 50;
    s.ACC_AF_Out_Level = 50;
    s.ACC_MOD_Level = 50;
    s.USB_Send = UsbLine::Off;
    s.USB_Keying_CW = UsbLine::Off;
    s.USB_Keying_RTTY = UsbLine::Off;
    s.CIV_Transceive = true;
    s.CIV_Baud_Rate = 19200;
    s.CIV_USB_Port_Unlink = true;
    s.CIV_USB_Echo_Back = false;
    s.RF_Power = 100;
    s.Mic_Gain = 50;
    s.Compressor_On = false;
    s.Compressor_Level = 5;
    s.Drive_Gain = 50;
    s.Monitor_On = false;
    s.Monitor_Level = 50;
    s.VOX_On = false;
    s.VOX_Gain = 50;
    s.VOX_Delay_ms = 500;
    s.Anti_VOX = 50;
    s.CW_Break_In = BreakInMode::Semi;
    s.CW_Break_In_Delay_ms = 250;
    s.NR_On = false;
    s.NR_Level = 8;
    s.NB_On = false;
    s.NB_Level = 50;
    s.NB_Depth = 5;
    s.NB_Width = 50;
    s.Preamp = PreampChoice::Amp1;
    s.Attenuator_dB = 0;
    // These offsets are in Hz: 100000 is 100 kHz and 500000 is 500 kHz.
    s.FM_Repeater_Offset_28M_Hz = 100000;
    s.FM_Repeater_Offset_50M_Hz = 500000;
    s.Auto_Repeater = AutoRepeaterChoice::Off;
    s.Split_Mode = false;
    s.Quick_Split = true;
    s.Split_Offset_Hz = 0;
    s.Split_Lock = false;
    s.Tuner_Auto_Start = false;
    s.PTT_Tune = false;
    s.Dial_Auto_TS = DialAutoTsChoice::Low;
    s.LCD_Backlight = 80;
    s.Meter_Peak_Hold = true;
    s.Screen_Saver_min = 0;
    return s;
}

RttyDecoderSettings make_default_rtty_decoder() {
    RttyDecoderSettings s;
    s.MarkHz = 2125;
    s.ShiftHz = 170;
    s.KeyingPolarityRev = false;
    s.DecodeUsos = true;
    s.AutoCrLf = true;
    s.TwinPeakFilter = true;
    s.TimeStampMode = TimeStampMode::Utc;
    s.SdLogging = false;
    s.LogFormat = LogFormat::Text;
    return s;
}

KeyAssignments make_default_key_assignments() {
    KeyAssignments s;
    // Both microphone keys are given the same function.
    s.MicUpKey = KeyFunction::VfoUpDown;
    s.MicDownKey = KeyFunction::VfoUpDown;
    s.MicSpeed = MicSpeed::Medium;
    s.VoxBehavior = VoxBehavior::Toggle;
    s.AutoTuneEnabled = true;
    s.MultiDialRole = MultiDialRole::Standard;
    s.TunerLongPushBypass = true;
    return s;
}

SdRecorderSettings make_default_sd_recorder() {
    SdRecorderSettings s;
    s.RecMode = RecMode::TxRx;
    s.RxCondition = RxCondition::SquelchOpen;
    s.FileSplit = true;
    s.PttAutoRec = false;
    s.PrevRecBuffer = true;
    s.PlayerAutoMonitor = true;
    s.ExtraPathRec = false;
    return s;
}

}  // namespace varnolt
