#pragma once
// Reading the radio's whole configuration in twelve blocks on a worker thread.

#include "civ/jobs/jobs.hpp"

namespace varnolt {

// Reads into the job's copies, so that what the radio does not answer comes back as the App had it;
// delivers each channel as it is read and ends with DumpComplete (Failed when nothing answered).
void run_full_dump_job(TransferJob job);

}  // namespace varnolt
