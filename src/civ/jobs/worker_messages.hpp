#pragma once
// What a worker sends to the frame loop. The port travels back to the App inside the final
// message (DumpComplete, Finished or Failed), which is the worker's last send; before it, progress,
// the channels read and a line for each exchange that failed.

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "model/records.hpp"
#include "serial_port/serial_port.hpp"
#include "util/channel.hpp"

namespace varnolt {

// The blocks a full dump or restore carries: copies of the App's, taken when the job starts.
struct TransferBlocks {
    std::vector<MemoryChannel> channels;
    std::vector<BandStack> band_stacks;
    std::vector<BandEdge> band_edges;
    std::vector<CwMemory> cw_memories;
    std::vector<RttyMemory> rtty_memories;
    std::vector<ScopeBand> scope_bands;
    std::vector<DataPreset> data_presets;
    AdvancedSettings advanced;
    DspFilterSets dsp_filter_sets{};
    TwinPbtNotchSettings twin_pbt_notch;  // carried, never exchanged
    RttyDecoderSettings rtty_decoder;
    KeyAssignments key_assignments;
    SdRecorderSettings sd_recorder;  // carried, never exchanged
    bool operator==(const TransferBlocks&) const = default;
};

struct WorkerMessage {
    // How the frame loop journals a closing text: INFO, WARN when exchanges failed or texts went
    // out changed, ERR when the job was stopped.
    static LogKind closing_kind_of(std::size_t failures, bool stopped, std::size_t changed = 0) {
        if (stopped) return LogKind::Err;
        return failures == 0 && changed == 0 ? LogKind::Info : LogKind::Warn;
    }

    struct Progress {
        std::string text;
        float fraction = 0.0f;  // 0.0 to 1.0
    };

    // One channel read; index is its position in the App's memories when the job was built.
    struct MemoryItem {
        MemoryChannel channel;
        std::size_t index = 0;
    };

    // Every block after a full dump; what the dump does not exchange comes back as the job had it.
    struct DumpComplete {
        TransferBlocks blocks;
        std::string text;
        SerialPortHandle port;
        // Failed exchanges: not 0, the text says so and the closing line is a warning.
        std::size_t failures = 0;
        // The link stopped the job before its end: the text says what was left undone, as an error.
        bool stopped = false;
        LogKind closing_kind() const { return closing_kind_of(failures, stopped); }
    };

    struct Finished {
        std::string text;
        SerialPortHandle port;
        std::size_t failures = 0;  // as in DumpComplete
        bool stopped = false;
        // Texts the radio accepted cut or folded: not 0, the text says so and the line is a warning.
        std::size_t changed = 0;
        LogKind closing_kind() const { return closing_kind_of(failures, stopped, changed); }
    };

    // The job could not be done (no exchange answered, or an internal error); journalled as an error.
    struct Failed {
        std::string text;
        SerialPortHandle port;
    };

    // One exchange that failed, journalled as it happens: the item and why.
    struct JournalLine {
        LogEntry entry;
    };

    std::variant<Progress, MemoryItem, DumpComplete, Finished, Failed, JournalLine> content;
};

using WorkerSender = Sender<WorkerMessage>;
using WorkerReceiver = Receiver<WorkerMessage>;

}  // namespace varnolt
