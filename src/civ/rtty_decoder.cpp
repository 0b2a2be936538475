#include "civ/rtty_decoder.hpp"

namespace varnolt {

void apply_rtty_byte(RttyItem id, std::uint8_t byte, RttyDecoderSettings& settings) {
    switch (id) {
        case RttyItem::Mark:
            settings.MarkHz = byte == 0x00 ? 1275 : byte == 0x01 ? 1615 : 2125;
            break;
        case RttyItem::Shift:
            settings.ShiftHz = byte == 0x01 ? 200 : byte == 0x02 ? 425 : byte == 0x03 ? 850 : 170;
            break;
        case RttyItem::Polarity:
            settings.KeyingPolarityRev = byte != 0;
            break;
        case RttyItem::Usos:
            settings.DecodeUsos = byte != 0;
            break;
        case RttyItem::TwinPeakFilter:
            settings.TwinPeakFilter = byte != 0;
            break;
        case RttyItem::TimeStamp:
            if (byte == 0) settings.TimeStampMode = TimeStampMode::Off;
            break;
        case RttyItem::TimeStampBase:
            settings.TimeStampMode = byte == 0 ? TimeStampMode::Local : TimeStampMode::Utc;
            break;
        case RttyItem::SdLogging:
            settings.SdLogging = byte != 0;
            break;
        case RttyItem::AutoNewLine:
        case RttyItem::LogFormat:
            break;
    }
}

std::optional<std::uint8_t> rtty_byte_to_send(RttyItem id, const RttyDecoderSettings& settings) {
    const auto flag = [](bool on) -> std::uint8_t { return on ? 0x01 : 0x00; };
    switch (id) {
        case RttyItem::Mark:
            return settings.MarkHz == 1275 ? 0x00 : settings.MarkHz == 1615 ? 0x01 : 0x02;
        case RttyItem::Shift:
            if (settings.ShiftHz == 850) return std::nullopt;
            return settings.ShiftHz == 425 ? 0x02 : settings.ShiftHz == 200 ? 0x01 : 0x00;
        case RttyItem::Polarity:
            return flag(settings.KeyingPolarityRev);
        case RttyItem::Usos:
            return flag(settings.DecodeUsos);
        case RttyItem::TwinPeakFilter:
            return flag(settings.TwinPeakFilter);
        case RttyItem::TimeStamp:
            return flag(settings.TimeStampMode != TimeStampMode::Off);
        case RttyItem::TimeStampBase:
            return flag(settings.TimeStampMode != TimeStampMode::Local);
        case RttyItem::SdLogging:
            return flag(settings.SdLogging);
        case RttyItem::AutoNewLine:
        case RttyItem::LogFormat:
            break;
    }
    return std::nullopt;
}

}  // namespace varnolt
