/*
 * Builds the factory lists: memory channels, band edges, CW, RTTY and voice keyer memories, data
 * presets and the metadata. Table-driven lists number their records from 1 in table order. Memory
 * channels are made one at a time by make_default_memory_channel, which the memory workers also
 * use. The metadata takes the current local time, so two calls can return different LastSaved
 * values.
 */
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "model/factory.hpp"
#include "model/local_time.hpp"

namespace varnolt {

namespace {

// Records of a slot number (from 1) and one text, in list order.
template <class Record>
std::vector<Record> numbered_text_records(std::span<const std::string_view> texts) {
    // Record must be constructible from a uint8_t slot and a std::string, in that order. Each text
    // becomes one record, with slots counted from 1.
    std::vector<Record> records;
    records.reserve(texts.size());
    std::uint8_t slot = 1;
    for (const std::string_view text : texts) records.push_back(Record{slot++, std::string(text)});
    return records;
}

}  // namespace

// Every channel is the same except its number and frequency. Channel 100 gets 7,000,000 Hz,
// channel 101 gets 7,200,000 Hz, and any other channel gets 14,100,000 Hz.
MemoryChannel make_default_memory_channel(std::uint16_t channel) {
    MemoryChannel record;
    record.Channel = channel;
    record.Name.clear();
    record.FrequencyHz = channel == 100 ? 7'000'000 : channel == 101 ? 7'200'000 : 14'100'000;
    record.Mode = OperatingMode::USB;
    record.Filter = 1;
    record.DataMode = false;
    record.Duplex = DuplexMode::Off;
    record.OffsetHz = 0;
    record.ToneMode = ToneMode::Off;
    record.ToneHz = 885;
    record.TSqlHz = 885;
    record.Skip = false;
    record.Blank = false;
    // Split comes last because split_as_duplex_shows takes the whole record as filled in above,
    // including Duplex and OffsetHz.
    record.Split = split_as_duplex_shows(record);
    return record;
}

std::vector<MemoryChannel> make_default_memory_channels() {
    std::vector<MemoryChannel> channels;
    channels.reserve(kMemoryChannelCount);
    // Channels are pushed from 1 up to kMemoryChannelCount (101), so vector index i holds channel
    // i + 1.
    for (std::uint16_t channel = 1; channel <= kMemoryChannelCount; ++channel) {
        channels.push_back(make_default_memory_channel(channel));
    }
    return channels;
}

std::vector<BandEdge> make_default_band_edges() {
    struct Row {
        std::string_view description;
        std::uint64_t lower_hz;
        std::uint64_t upper_hz;
    };
    static constexpr std::array<Row, kBandEdgeCount> kRows{{
        {"2200m (VLF)", 135'700, 137'800},
        {"630m (MF)", 472'000, 479'000},
        {"160m (Topband)", 1'810'000, 2'000'000},
        {"85m Pirate Écho", 3'400'000, 3'499'000},
        {"80m (HF)", 3'500'000, 3'800'000},
        {"75m Pirate HF", 3'850'000, 3'999'000},
        {"60m Élargi", 5'250'000, 5'350'000},
        {"60m (WRC-15)", 5'351'500, 5'366'500},
        {"48m Pirate Europe", 6'200'000, 6'400'000},
        {"45m Pirate HF", 6'600'000, 6'700'000},
        {"43m Pirate Outband", 6'900'000, 6'995'000},
        {"40m (HF)", 7'000'000, 7'200'000},
        {"30m (WARC)", 10'100'000, 10'150'000},
        {"22m Pirate Outband", 13'800'000, 13'995'000},
        {"20m (HF)", 14'000'000, 14'350'000},
        {"17m (WARC)", 18'068'000, 18'168'000},
        {"15m (HF)", 21'000'000, 21'450'000},
        {"13m Pirate Outband", 21'451'000, 21'850'000},
        {"12m (WARC)", 24'890'000, 24'990'000},
        {"CB 11m Super-Low", 25'615'000, 26'510'000},
        {"CB 11m Low Band", 26'515'000, 26'955'000},
        {"CB 11m Normal (40 Ch)", 26'965'000, 27'405'000},
        {"CB 11m High / DX", 27'415'000, 27'855'000},
        {"CB 11m Super-High", 27'865'000, 27'995'000},
        {"10m (HF)", 28'000'000, 29'700'000},
        {"Crossband 10m/6m", 29'701'000, 29'999'000},
        {"8m (40 MHz Expérimental)", 40'000'000, 40'700'000},
        {"6m (VHF)", 50'000'000, 52'000'000},
        {"6m Extension 52-54M", 52'001'000, 54'000'000},
        {"4m (VHF Europe)", 70'000'000, 70'500'000},
    }};
    std::vector<BandEdge> edges;
    edges.reserve(kRows.size());
    std::uint8_t slot = 1;
    for (const Row& row : kRows) {
        // Every factory edge starts enabled, with slots 1 to 30 in table order.
        edges.push_back(BandEdge{slot++, true, std::string(row.description), row.lower_hz, row.upper_hz});
    }
    return edges;
}

std::vector<CwMemory> make_default_cw_memories() {
    static constexpr std::array<std::array<std::string_view, 2>, kKeyerMemoryCount> kRows{{
        {"CQ TEST", "CQ TEST DE Q0ZZZ Q0ZZZ TEST"},
        {"QSO 599", "599 * BK"},
        {"TU 73", "TU DE Q0ZZZ 73 EE"},
        {"MY CALL", "Q0ZZZ Q0ZZZ"},
        {"REPORT", "UR 599 5NN BK"},
        {"QRZ?", "QRZ? DE Q0ZZZ"},
        {"AGN?", "AGN? BK"},
        {"QTH/NAME", "QTH PARIS NAME WYL"},
    }};
    std::vector<CwMemory> memories;
    memories.reserve(kRows.size());
    std::uint8_t slot = 1;
    // Each row is a name and a keyer text, bound by position.
    for (const auto& [name, text] : kRows) {
        memories.push_back(CwMemory{slot++, std::string(name), std::string(text)});
    }
    return memories;
}

std::vector<RttyMemory> make_default_rtty_memories() {
    static constexpr std::array<std::string_view, kKeyerMemoryCount> kTexts{
        "CQ CQ CQ TEST DE Q0ZZZ Q0ZZZ K",
        "UR 599 001 001 BK",
        "TU 73 GL DE Q0ZZZ SK",
        "DE Q0ZZZ Q0ZZZ",
        "MY QTH PARIS PARIS - NAME WYL",
        "AGN AGN BK",
        "RYRYRYRYRY TEST DE Q0ZZZ",
        "73 DE Q0ZZZ K",
    };
    // Slots come from list order, so the first text here becomes slot 1.
    return numbered_text_records<RttyMemory>(kTexts);
}

std::vector<VoiceMemory> make_default_voice_memories() {
    static constexpr std::array<std::string_view, kKeyerMemoryCount> kTitles{
        "Appel Général Contest SSB (T1)",
        "Échange Report 59 (T2)",
        "Remerciements 73 (T3)",
        "Indicatif Répété (T4)",
        "Message QTH / Station (T5)",
        "Message Balise Vocale (T6)",
        "Message DX Special (T7)",
        "Message Entraînement (T8)",
    };
    return numbered_text_records<VoiceMemory>(kTitles);
}

std::vector<DataPreset> make_default_data_presets() {
    struct Row {
        std::uint8_t usb_mod_level;
        std::uint32_t filter_bw_hz;
        AgcSpeed agc_speed;
    };
    static constexpr std::array<Row, kDataPresetCount> kRows{{
        {50, 3600, AgcSpeed::Off},
        {45, 2800, AgcSpeed::Fast},
        {50, 2400, AgcSpeed::Fast},
        {50, 3000, AgcSpeed::Fast},
    }};
    // Only three names exist for four rows. The fourth preset therefore takes the fallback below
    // and is named "Preset 4".
    static constexpr std::array<std::string_view, 3> kNames{"FT8 WSJT-X", "VARA HF", "RTTY AFSK"};
    std::vector<DataPreset> presets;
    presets.reserve(kRows.size());
    // Slots run from 1 to 4, and slot - 1 indexes both kRows and kNames.
    for (std::uint8_t slot = 1; slot <= kRows.size(); ++slot) {
        const Row& row = kRows[slot - 1];
        DataPreset preset;
        preset.Slot = slot;
        preset.Name = slot <= kNames.size() ? std::string(kNames[slot - 1]) : fmt::format("Preset {}", slot);
        // Every preset shares the USB modulation source and has ForceFlatEq on. Only the level,
        // bandwidth and AGC speed vary by row.
        preset.DataModSource = DataModSource::Usb;
        preset.UsbModLevel = row.usb_mod_level;
        preset.FilterBwHz = row.filter_bw_hz;
        preset.AgcSpeed = row.agc_speed;
        preset.ForceFlatEq = true;
        presets.push_back(std::move(preset));
    }
    return presets;
}

ConfigMetadata make_default_metadata() {
    // LastSaved is formatted from the clock at the time of the call, so it differs between calls.
    return ConfigMetadata{"Q0ZZZ", "Sauvegarde Principale IC-7300",
                          "Configuration optimisée pour HF, 50 MHz et FT8 USB-D.",
                          format_date_time(local_time_now().calendar)};
}

}  // namespace varnolt
