#pragma once
// The diagnostics tab: transceiver information, metadata, radio clock and the journal.

#include <cstdint>
#include <string>

namespace varnolt {

struct App;

// The tab's page under its heading: the device column and, beside it, the journal column.
void show_diagnostics_tab(App& app);

// "📥 Lire l'heure du poste": reads the radio's date and time, journals the outcome and keeps the
// text in radio_clock_text; a reading that brought neither part keeps why in radio_clock_failure
// instead ("Heure radio non lue : {reason}"). Without a port nothing is sent or journalled.
void read_radio_clock(App& app);

// The address row's value: "0x94 (Défaut constructeur)" for the radio's factory address, the
// address alone for any other.
std::string civ_address_text(std::uint8_t civ_address);

}  // namespace varnolt
