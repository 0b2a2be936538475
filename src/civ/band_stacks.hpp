#pragma once
// The band-stacking registers, command 1A 01: three registers for each band the radio keeps them for.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

#include "civ/block_summary.hpp"
#include "civ/frame.hpp"
#include "civ/not_available.hpp"
#include "model/records.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

// Nothing for a band the radio keeps no registers for (band_codes.hpp).
std::optional<CivFrame> build_stack_register_read(std::uint8_t address, std::uint8_t band_code,
                                                  std::uint8_t register_number);
// The 23-byte write; the not-available warning text for a band the radio keeps no registers for,
// "Bande 5 Pile 2 : fréquence … hors de la plage de l'IC-7300, non envoyé" for a value it cannot hold.
Result<CivFrame> build_stack_register_frame(std::uint8_t address, std::uint8_t band_code,
                                            const StackRegister& stack_register);

// The reply is exactly 23 bytes with decimal digits and values the radio can hold; anything else is
// a corrupt reply and changes nothing. A reply that names another band or register than the band
// code and the register's index is refused.
Status parse_stack_register_reply(std::span<const std::uint8_t> reply, std::uint8_t band_code,
                                  StackRegister& stack_register);

// One register read, decoded into the register; on failure the register is left as it was. The
// reason is the transport's text or the decoder's. A refusal (FA) holds no register, so it fails
// with the decoder's text and is marked refused. A band the radio keeps no registers for fails
// with its not-available text and nothing is sent.
struct StackRegisterRead {
    Status outcome;
    bool refused = false;
};
StackRegisterRead read_band_stack_register(SerialPort* port, std::uint8_t address, std::uint8_t band_code,
                                           StackRegister& stack_register, std::chrono::milliseconds time_limit);
// One register write: the builder's text when it is not sent, the transport's, or
// "NAK 0xFA | TX: [..] | RX: [..]" when the radio refuses it.
Status write_band_stack_register(SerialPort* port, std::uint8_t address, std::uint8_t band_code,
                                 const StackRegister& stack_register, std::chrono::milliseconds time_limit);

// Every register of every band, 25 ms (read) or 30 ms (write) after each exchange. The registers of a
// band the radio keeps none for are skipped and, given a list, warned of once for the band. A
// corrupt reply, and a register holding a value the radio cannot hold (which is not sent), fail,
// and given a list their ERR line names the register and the reason.
BlockSummary read_band_stacks(SerialPort* port, std::uint8_t address, std::span<BandStack> bands,
                              LogList* log = nullptr);
BlockSummary write_band_stacks(SerialPort* port, std::uint8_t address, std::span<const BandStack> bands,
                               LogList* log = nullptr);

}  // namespace varnolt
