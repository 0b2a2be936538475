#pragma once
// Writing the whole configuration to the radio in the dump's twelve blocks on a worker thread.

#include "civ/jobs/job_endings.hpp"
#include "civ/jobs/jobs.hpp"

namespace varnolt {

inline constexpr JobTexts kFullRestoreTexts{"Restore Intégral",
                                           "Restore Intégral interrompu",
                                           "Non écrits",
                                           "aucune valeur envoyée",
                                           "Restore Intégral achevé avec succès vers l'IC-7300.",
                                           " vers l'IC-7300"};

// Writes from the job's copies and returns no data; ends with Finished (Failed when nothing answered).
void run_full_restore_job(TransferJob job);

}  // namespace varnolt
