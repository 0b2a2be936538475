/*
 * Holds four constant tables of channel entries and binds each to a template with its button,
 * hint, journal text and kind. memory_templates hands the templates out as a span over static
 * storage. apply_memory_template walks a template's entries, finds the record whose Channel equals
 * each entry's number and lets apply_entry overwrite it. The kind, not the entry, decides filter,
 * data mode, duplex and tone, so one entry layout serves every template. The calling and FT8 sets
 * both use channels 1 to 12, so whichever is applied later wins there.
 */
#include "ui/tab_memories/memory_templates.hpp"

#include <array>

#include "model/record_lookup.hpp"

namespace varnolt {
namespace {

using enum OperatingMode;

// Fields in order: channel number, name, frequency in hertz, mode; the offset stays 0.
constexpr std::array<MemoryTemplateEntry, 14> kCallingFrequencies{{
    {1, "160m Call", 1'840'000, LSB},  {2, "80m Call", 3'735'000, LSB},   {3, "80m QRP", 3'560'000, CW},
    {4, "40m Call", 7'130'000, LSB},   {5, "40m QRP", 7'030'000, CW},     {6, "30m QRP", 10'116'000, CW},
    {7, "20m Call", 14'285'000, USB},  {8, "20m QRP", 14'060'000, CW},    {9, "17m Call", 18'150'000, USB},
    {10, "15m Call", 21'280'000, USB}, {11, "12m Call", 24'950'000, USB}, {12, "10m Call", 28'500'000, USB},
    {13, "6m Call", 50'150'000, USB},  {14, "4m Call", 70'200'000, USB},
}};

// No mode is given, so each entry keeps the default USB, and apply_entry forces USB for this kind
// anyway.
constexpr std::array<MemoryTemplateEntry, 12> kFt8Frequencies{{
    {1, "160m FT8", 1'840'000},  {2, "80m FT8", 3'573'000},   {3, "60m FT8", 5'357'000},
    {4, "40m FT8", 7'074'000},   {5, "30m FT8", 10'136'000},  {6, "20m FT8", 14'074'000},
    {7, "17m FT8", 18'100'000},  {8, "15m FT8", 21'074'000},  {9, "12m FT8", 24'915'000},
    {10, "10m FT8", 28'074'000}, {11, "6m FT8", 50'313'000},  {12, "4m FT8", 70'154'000},
}};

// The fifth field is the duplex offset in hertz, for example 600'000 for the 6 m repeaters.
constexpr std::array<MemoryTemplateEntry, 9> kRepeaters{{
    {20, "Rpt 10m R1", 29'620'000, FM, 100'000},  {21, "Rpt 10m R2", 29'640'000, FM, 100'000},
    {22, "Rpt 10m R3", 29'660'000, FM, 100'000},  {23, "Rpt 10m R4", 29'680'000, FM, 100'000},
    {24, "Rpt 6m R1", 51'810'000, FM, 600'000},   {25, "Rpt 6m R2", 51'830'000, FM, 600'000},
    {26, "Rpt 6m R3", 51'850'000, FM, 600'000},   {27, "Rpt 4m R1", 70'450'000, FM, 1'600'000},
    {28, "Rpt 4m R2", 70'475'000, FM, 1'600'000},
}};

constexpr std::array<MemoryTemplateEntry, 6> kBeacons{{
    {30, "Bcn 20m", 14'100'000, CW}, {31, "Bcn 17m", 18'110'000, CW}, {32, "Bcn 15m", 21'150'000, CW},
    {33, "Bcn 12m", 24'930'000, CW}, {34, "Bcn 10m", 28'200'000, CW}, {35, "Bcn 6m", 50'000'000, CW},
}};

// Fields in order: button label, hint, journal text, kind, entries; the array order is the order
// of the buttons.
constexpr std::array<MemoryTemplate, 4> kTemplates{{
    {"📻 Appels IARU HF (SSB/CW)",
     "Injecte les fréquences d'appel internationales d'activité SSB et CW de 160m à 10m",
     "Modèle 'Fréquences d'Appel IARU HF' injecté dans les mémoires 01 à 14.", TemplateKind::CallingFrequencies,
     kCallingFrequencies},
    {"⚡ FT8 / Modes Digitaux",
     "Injecte toutes les fréquences mondiales FT8 (1.840, 3.573, 7.074, 14.074, 21.074, 28.074, 50.313 MHz en "
     "USB-D)",
     "Modèle 'Fréquences Numériques FT8' injecté dans les mémoires 01 à 12.", TemplateKind::Ft8, kFt8Frequencies},
    {"📡 Répéteurs FM 10m/6m/4m",
     "Configure les fréquences relais FM avec décalage duplex et sous-porteuses CTCSS 88.5 Hz",
     "Modèle 'Répéteurs FM 10m/6m/4m' injecté dans les mémoires 20 à 28.", TemplateKind::Repeaters, kRepeaters},
    {"🎯 Balises NCDXF / IARU",
     "Charge les fréquences du réseau mondial de balises horaires 14.100, 18.110, 21.150, 24.930, 28.200 MHz CW",
     "Modèle 'Balises Mondiales NCDXF' injecté dans les mémoires 30 à 35.", TemplateKind::Beacons, kBeacons},
}};

void apply_entry(TemplateKind kind, const MemoryTemplateEntry& entry, MemoryChannel& channel) {
    channel.Name = std::string(entry.name);
    channel.FrequencyHz = entry.frequency_hz;
    // A template gives the channel a frequency, so it is no longer empty on the radio once written.
    channel.Blank = false;
    // Beacons get filter 2, every other kind gets filter 1.
    channel.Filter = kind == TemplateKind::Beacons ? 2 : 1;
    channel.DataMode = kind == TemplateKind::Ft8;
    // FT8 channels are USB with DataMode set, whatever the entry's mode says.
    channel.Mode = kind == TemplateKind::Ft8 ? OperatingMode::USB : entry.mode;
    if (kind == TemplateKind::Repeaters) {
        channel.Duplex = DuplexMode::Minus;
        channel.OffsetHz = entry.offset_hz;
        channel.ToneMode = ToneMode::Tone;
        channel.ToneHz = 885;
    } else {
        channel.Duplex = DuplexMode::Off;
        channel.OffsetHz = 0;
    }
    // Split is derived last because it depends on the duplex just written.
    channel.Split = split_as_duplex_shows(channel);
}

}  // namespace

// The span points into static storage, so a reference to one template stays valid for the whole
// run.
std::span<const MemoryTemplate> memory_templates() { return kTemplates; }

void apply_memory_template(const MemoryTemplate& memory_template, std::vector<MemoryChannel>& memories) {
    for (const MemoryTemplateEntry& entry : memory_template.entries) {
        // A template channel with no record is skipped, and when several records share that number
        // only the first is written.
        if (MemoryChannel* channel = first_record_with(memories, &MemoryChannel::Channel, entry.channel))
            apply_entry(memory_template.kind, entry, *channel);
    }
}

}  // namespace varnolt
