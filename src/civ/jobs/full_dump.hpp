#pragma once
// Reading the radio's whole configuration in twelve blocks on a worker thread.

#include "civ/jobs/job_endings.hpp"
#include "civ/jobs/jobs.hpp"

namespace varnolt {

// A dump that stopped early still hands back what it read; the rest keeps the App's values.
inline constexpr JobTexts kFullDumpTexts{"Dump Intégral",
                                        "Dump Intégral interrompu",
                                        "Non lus",
                                        {},
                                        "Dump Intégral achevé avec succès (12/12 blocs synchronisés).",
                                        " (valeurs non lues conservées)",
                                        " Valeurs non lues conservées."};

// Reads into the job's copies, so that what the radio does not answer comes back as the App had it;
// delivers each channel as it is read and ends with DumpComplete (Failed when nothing answered).
void run_full_dump_job(TransferJob job);

}  // namespace varnolt
