#pragma once
// The factory configuration: what every record holds at start-up, after the file menu's
// reset and after the editors' reset buttons. Each function returns a fresh value.

#include <cstdint>
#include <vector>

#include "model/records.hpp"

namespace varnolt {

inline constexpr std::size_t kMemoryChannelCount = 101;
inline constexpr std::size_t kBandEdgeCount = 30;
inline constexpr std::size_t kKeyerMemoryCount = 8;
inline constexpr std::size_t kBandCount = 13;
inline constexpr std::size_t kDataPresetCount = 4;

std::vector<MemoryChannel> make_default_memory_channels();
// The factory record of one channel number (1-101); the memory workers start from it.
MemoryChannel make_default_memory_channel(std::uint16_t channel);
std::vector<BandEdge> make_default_band_edges();
std::vector<CwMemory> make_default_cw_memories();
std::vector<RttyMemory> make_default_rtty_memories();
std::vector<VoiceMemory> make_default_voice_memories();
std::vector<ScopeBand> make_default_scope_bands();
std::vector<DataPreset> make_default_data_presets();
std::vector<BandStack> make_default_band_stacks();
// LastSaved is the local time of the call.
ConfigMetadata make_default_metadata();

// Indexed by DspMode: SSB, CW, RTTY, AM, FM.
DspFilterSets make_default_dsp_filter_sets();
TwinPbtNotchSettings make_default_twin_pbt_notch();
AdvancedSettings make_default_advanced_settings();
RttyDecoderSettings make_default_rtty_decoder();
KeyAssignments make_default_key_assignments();
SdRecorderSettings make_default_sd_recorder();

}  // namespace varnolt
