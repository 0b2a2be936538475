#pragma once
// The messages tab: CW keyer memories, RTTY memories, RTTY decoder and voice keyer tracks, with a
// sub-view selector and the toolbar that reads or writes a whole sub-view.

#include <cstdint>
#include <string_view>

#include "model/labels.hpp"
#include "model/records.hpp"

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, and the scroll area with the current body.
void show_messages_tab(App& app);
// The sub-view selector, a separator and the current sub-view's buttons; a click acts at once.
void show_messages_toolbar(App& app);

// The grids of the sub-views, header row first; edits land in the App at once and the row
// buttons act at once.
void show_cw_memory_rows(App& app, float row_right);
void show_rtty_memory_rows(App& app, float row_right);
void show_voice_memory_rows(App& app, bool radio_ready);

// The three sections of the decoder sub-view, each inside its own grid.
void show_rtty_tone_settings(RttyDecoderSettings& decoder);
void show_rtty_decode_settings(bool& decode_usos, bool& auto_cr_lf, bool& twin_peak_filter);
void show_rtty_log_settings(TimeStampMode& time_stamp, bool& sd_logging, LogFormat& log_format);

// Mark plus shift, or mark minus shift with reversed keying, held within 0-65535.
std::uint16_t rtty_space_tone_hz(const RttyDecoderSettings& decoder);
// Closed captions: "Temps Universel (UTC)" and "Texte brut (.txt)" for values outside the lists.
std::string_view time_stamp_label(TimeStampMode mode);
std::string_view rtty_log_format_label(LogFormat format);

// The toolbar's batches: the eight CW memories, the RTTY decoder settings. Without a port they do nothing.
void read_all_cw_memories(App& app);
void write_all_cw_memories(App& app);
void read_rtty_decoder_from_radio(App& app);
void write_rtty_decoder_to_radio(App& app);

// The emergency stop of the voice keyer (28 00 00); says so when the port is not there to send it.
void stop_voice_transmission(App& app);

}  // namespace varnolt
