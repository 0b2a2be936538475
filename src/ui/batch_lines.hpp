#pragma once
// The closing journal line of a batch of exchanges run from a tab's toolbar.

#include <string_view>

#include "civ/block_summary.hpp"
#include "model/records.hpp"

namespace varnolt {

// `done` as INFO when no exchange failed; otherwise "{head} terminée : {ok}/{n} échanges
// réussis." as WARN, or as ERR when none succeeded.
LogEntry batch_closing_entry(const BlockSummary& summary, std::string_view done, std::string_view head);

// ERR "{head} : Port série non connecté", for a batch that could not start.
LogEntry batch_without_port_entry(std::string_view head);

}  // namespace varnolt
