#pragma once
// What a starter hands to a worker: the sending end of the job's channel, the serial port moved
// out of the App, the radio address and copies of the data taken when the job starts.

#include <cstdint>
#include <vector>

#include "civ/frame.hpp"
#include "civ/jobs/worker_messages.hpp"
#include "model/records.hpp"
#include "serial_port/serial_port.hpp"

namespace varnolt {

// The full dump and the full restore.
struct TransferJob {
    WorkerSender sender;
    TransferBlocks blocks;
    SerialPortHandle port;
    std::uint8_t civ_address = kDefaultRadioAddress;
};

// Reading or writing every memory channel.
struct MemoryJob {
    WorkerSender sender;
    std::vector<std::uint16_t> channel_numbers;  // the read job's, one per record of the App, in order
    std::vector<MemoryChannel> channels;         // the write job's copies, in the App's order
    SerialPortHandle port;
    std::uint8_t civ_address = kDefaultRadioAddress;
};

}  // namespace varnolt
