#pragma once
// Reading and writing every memory channel on a worker thread.

#include "civ/jobs/jobs.hpp"

namespace varnolt {

// Reads each channel of the job into its factory record and delivers those that answer.
void run_memory_read_job(MemoryJob job);
// Writes each channel of the job; the radio's selection is left as it was.
void run_memory_write_job(MemoryJob job);

}  // namespace varnolt
