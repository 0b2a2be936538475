#pragma once
// Writing the whole configuration to the radio in the dump's twelve blocks on a worker thread.

#include "civ/jobs/jobs.hpp"

namespace varnolt {

// Writes from the job's copies and returns no data; ends with Finished (Failed when nothing answered).
void run_full_restore_job(TransferJob job);

}  // namespace varnolt
