/*
 * Carries single CI-V reads and writes of levels (14), functions (16) and Set Mode items (1A 05),
 * and journals each exchange as a line. Every read goes through ask, which keeps the data bytes
 * only when the reply echoes the command and has exactly the expected length; level_of and byte_of
 * then decode and check those bytes. Every write goes through write_exchange, which turns a NAK
 * into both an Err line and a failing Status. Lines go to an optional LogList: a null log drops
 * them without changing any result.
 */
#include "civ/settings.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "civ/reply_checks.hpp"
#include "civ/transport.hpp"
#include "model/log_entry.hpp"

namespace varnolt {
namespace {

// One read exchange: the reply, and the `count` data bytes after the request's command, when the
// reply is exactly the command, those bytes and FD. A reply of another length is corrupt.
struct ReadAnswer {
    // Holds the link error when nothing came back; the other members are then left empty.
    Result<CivFrame> reply;
    std::optional<std::vector<std::uint8_t>> data;
    std::optional<std::string> corrupt;  // the corrupt-reply text
    std::size_t first = 0;               // where the data bytes start in the reply
};

// command_size counts the command bytes echoed after the header (2 for 14/16, 4 for 1A 05), and
// count is the number of data bytes expected.
ReadAnswer ask(SerialPort* port, const CivFrame& request, std::size_t command_size, std::size_t count) {
    ReadAnswer answer{send_and_wait_reply(port, request, kSetModeTimeLimit, ReplyKind::Data), std::nullopt,
                      std::nullopt, kReplyHeaderSize + command_size};
    // A link error or a NAK leaves both data and corrupt empty, so callers must test for these
    // cases before looking for data.
    if (!answer.reply || is_refused(*answer.reply)) return answer;
    const CivFrame& reply = *answer.reply;
    // A reply that does not echo the command is neither data nor corrupt; reply_carries_data
    // journals it as an incomplete frame.
    if (!echoes_command(reply, std::span(request).subspan(kReplyHeaderSize, command_size))) return answer;
    const std::size_t first = answer.first;
    // The expected size is the header, the command, the data and the closing FD. For example, 14
    // 0A with two data bytes needs kReplyHeaderSize + 2 + 2 + 1 bytes.
    if (const Status length = check_reply_length(reply, {first + count + 1}); !length) {
        answer.corrupt = length.error();
        return answer;
    }
    // The copy leaves out the header, the echoed command and FD, so data[0] is the first data
    // byte.
    answer.data.emplace(reply.begin() + static_cast<std::ptrdiff_t>(first),
                        reply.begin() + static_cast<std::ptrdiff_t>(first + count));
    return answer;
}

// The level carried by two data bytes, or the corrupt-reply text.
Result<std::uint32_t> level_of(const ReadAnswer& answer) {
    // Precondition: answer.reply holds a frame. The level is read at answer.first, and its
    // soundness is checked only afterwards, through fields.sound().
    ReplyFields fields(*answer.reply);
    const std::uint32_t level = fields.level(answer.first);
    if (!fields.sound()) return fields.error();
    return level;
}

// True when a Set Mode reply carries its data bytes; otherwise journals why it does not (refused,
// corrupt, or incomplete) and returns false.
bool reply_carries_data(const ReadAnswer& answer, const std::string& tag, const std::string& exchange,
                                LogList* log) {
    // Precondition: answer.reply holds a frame, since it is dereferenced without a check. Refusal
    // is tested first, because a refused answer carries neither data nor corrupt text.
    if (is_refused(*answer.reply)) {
        append_line(log, LogKind::Err, fmt::format("{} 🔴 NAK 0xFA{}", tag, exchange));
        return false;
    }
    if (answer.corrupt) {
        append_line(log, LogKind::Err, fmt::format("{} {}", tag, *answer.corrupt));
        return false;
    }
    if (!answer.data) {
        // An incomplete frame is journalled as Info rather than Err.
        append_line(log, LogKind::Info, fmt::format("{} Trame incomplète{}", tag, exchange));
        return false;
    }
    return true;
}

// A level or function read the radio refused gets its line, as every other refused read: the
// refusal, not a missing value, is why nothing was read. False for any other answer.
bool refused_with_line(const ReadAnswer& answer, const CivFrame& request, const std::string& tag, LogList* log) {
    // A link error also returns false, so the caller's own path decides what to journal for it.
    if (!answer.reply || !is_refused(*answer.reply)) return false;
    append_line(log, LogKind::Err, fmt::format("{} 🔴 NAK 0xFA{}", tag, exchange_text(request, *answer.reply)));
    return true;
}

// A byte the range allows, or the corrupt-reply text.
Result<std::uint8_t> byte_of(const ReadAnswer& answer, ByteRange range) {
    // Precondition: answer.data holds at least one byte.
    const std::uint8_t value = (*answer.data)[0];
    if (range.bcd && !is_valid_bcd(value))
        return corrupt_reply(fmt::format("chiffre BCD invalide 0x{:02X}", value), *answer.reply);
    // A BCD byte is compared by its decimal value. With highest 10, 0x10 passes as 10, while 0x11
    // fails as 11.
    const unsigned number = range.bcd ? bcd_value(value) : value;
    if (number > range.highest)
        return corrupt_reply(fmt::format("valeur 0x{:02X}, hors des valeurs de l'IC-7300", value), *answer.reply);
    // The raw byte is returned, not its decoded number, so BCD conversion is left to the caller.
    return value;
}

// One write exchange and its line "{head} -> 🟢 ACK 0xFB | TX: [..] | RX: [..]" (or NAK, which is
// then also the error). A link error adds no line.
Status write_exchange(SerialPort* port, const CivFrame& request, const std::string& head, LogList* log) {
    const auto reply = send_and_wait_reply(port, request, kSetModeTimeLimit, ReplyKind::Acknowledgement);
    // A link error returns its own error and adds no line.
    if (!reply) return fail(reply.error());
    const bool refused = is_refused(*reply);
    std::string line = fmt::format("{} -> {}{}", head, refused ? "🔴 NAK 0xFA" : "🟢 ACK 0xFB",
                                   exchange_text(request, *reply));
    append_line(log, refused ? LogKind::Err : LogKind::Info, line);
    // The failing Status carries the same text as the journalled NAK line.
    if (refused) return fail(std::move(line));
    return {};
}

}  // namespace

std::uint8_t percent_from_level(std::uint32_t level) {
    // The level is scaled by 100/255 and capped at 100. For example, level 255 gives 100, and
    // level 128 gives 50.
    return static_cast<std::uint8_t>(std::min<std::uint64_t>(nearest_ratio(level, 100, 255), 100));
}

std::uint32_t level_from_percent(std::uint32_t percent) {
    // The percent is scaled by 255/100 and capped at 255, so any percent above 100 still gives
    // level 255.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(nearest_ratio(percent, 255, 100), 255));
}

// The returned text starts with " | ", so it can be appended directly to a line's head.
std::string exchange_text(std::span<const std::uint8_t> sent, std::span<const std::uint8_t> reply) {
    return fmt::format(" | TX: [{}] | RX: [{}]", hex_dump(sent), hex_dump(reply));
}

void append_line(LogList* log, LogKind kind, std::string text) {
    // A null log skips the entry, so results never depend on journalling.
    if (log != nullptr) log->push_back(make_log_entry(kind, std::move(text)));
}

std::optional<std::uint32_t> read_level(SerialPort* port, std::uint8_t address, std::uint8_t sub,
                                        std::string_view name, LogList* log) {
    const CivFrame request = make_frame(address, {0x14, sub});
    const ReadAnswer answer = ask(port, request, 2, 2);
    const std::string tag = fmt::format("[CI-V READ 14 {:02X}] {} ->", sub, name);
    if (refused_with_line(answer, request, tag, log)) return std::nullopt;
    // Without data, the failure text is the corrupt text, or empty for a link error or an
    // incomplete frame.
    const auto level = answer.data ? level_of(answer) : Result<std::uint32_t>(fail(answer.corrupt.value_or("")));
    if (!level) {
        // Only corrupt or undecodable replies get a line here. A link error or a non-echoing reply
        // returns nothing without a line.
        if (answer.corrupt || answer.data) append_line(log, LogKind::Err, fmt::format("{} {}", tag, level.error()));
        return std::nullopt;
    }
    append_line(log, LogKind::Info,
                fmt::format("{} raw {}/255{}", tag, *level, exchange_text(request, *answer.reply)));
    return *level;
}

Status write_level(SerialPort* port, std::uint8_t address, std::uint8_t sub, std::string_view name,
                   std::uint32_t level, LogList* log) {
    // The level is capped before encoding, and the journal line shows the capped value that is
    // actually sent.
    const std::uint32_t capped = std::min<std::uint32_t>(level, 255);
    const auto bytes = encode_level(capped);
    const CivFrame request = make_frame(address, {0x14, sub, bytes[0], bytes[1]});
    return write_exchange(port, request, fmt::format("[CI-V WRITE 14 {:02X}] {} (raw {})", sub, name, capped), log);
}

std::optional<std::uint8_t> read_function(SerialPort* port, std::uint8_t address, std::uint8_t sub,
                                          std::string_view name, LogList* log, ByteRange range) {
    const CivFrame request = make_frame(address, {0x16, sub});
    const ReadAnswer answer = ask(port, request, 2, 1);
    const std::string tag = fmt::format("[CI-V READ 16 {:02X}] {} ->", sub, name);
    if (refused_with_line(answer, request, tag, log)) return std::nullopt;
    // The byte is checked against range just as in read_set_mode_byte. Only the sub-command
    // differs.
    const auto value = answer.data ? byte_of(answer, range) : Result<std::uint8_t>(fail(answer.corrupt.value_or("")));
    if (!value) {
        if (answer.corrupt || answer.data) append_line(log, LogKind::Err, fmt::format("{} {}", tag, value.error()));
        return std::nullopt;
    }
    append_line(log, LogKind::Info, fmt::format("{} 0x{:02X}{}", tag, *value, exchange_text(request, *answer.reply)));
    return *value;
}

Status write_function(SerialPort* port, std::uint8_t address, std::uint8_t sub, std::string_view name,
                      std::uint8_t value, LogList* log) {
    const CivFrame request = make_frame(address, {0x16, sub, value});
    return write_exchange(port, request, fmt::format("[CI-V WRITE 16 {:02X}] {} (0x{:02X})", sub, name, value), log);
}

std::optional<std::uint8_t> read_set_mode_byte(SerialPort* port, std::uint8_t address, std::string_view name,
                                               std::uint8_t hi, std::uint8_t lo, LogList* log, ByteRange range) {
    const CivFrame request = make_frame(address, {0x1A, 0x05, hi, lo});
    const ReadAnswer answer = ask(port, request, 4, 1);
    const std::string tag = fmt::format("[CI-V READ {:02X}{:02X}] {} ->", hi, lo, name);
    // Unlike read_level and read_function, a link error here gets an Info line with the error.
    if (!answer.reply) {
        append_line(log, LogKind::Info, fmt::format("{} Erreur: {}", tag, answer.reply.error()));
        return std::nullopt;
    }
    const std::string exchange = exchange_text(request, *answer.reply);
    if (!reply_carries_data(answer, tag, exchange, log)) return std::nullopt;
    // reply_carries_data has already confirmed that data is present, so byte_of can index into it.
    const auto value = byte_of(answer, range);
    if (!value) {
        append_line(log, LogKind::Err, fmt::format("{} {}", tag, value.error()));
        return std::nullopt;
    }
    append_line(log, LogKind::Info, fmt::format("{} 0x{:02X}{}", tag, *value, exchange));
    return *value;
}

Status write_set_mode_byte(SerialPort* port, std::uint8_t address, std::string_view name, std::uint8_t hi,
                           std::uint8_t lo, std::uint8_t value, LogList* log) {
    const CivFrame request = make_frame(address, {0x1A, 0x05, hi, lo, value});
    return write_exchange(port, request,
                          fmt::format("[CI-V WRITE {:02X}{:02X}] {} (0x{:02X})", hi, lo, name, value), log);
}

std::optional<std::uint8_t> read_set_mode_percent(SerialPort* port, std::uint8_t address, std::string_view name,
                                                  std::uint8_t item, LogList* log) {
    const CivFrame request = make_frame(address, {0x1A, 0x05, 0x00, item});
    const ReadAnswer answer = ask(port, request, 4, 2);
    // A link error returns nothing and adds no line.
    if (!answer.reply) return std::nullopt;
    const std::string exchange = exchange_text(request, *answer.reply);
    const std::string tag = fmt::format("[CI-V READ 00{:02X}] {} ->", item, name);
    if (!reply_carries_data(answer, tag, exchange, log)) return std::nullopt;
    const auto level = level_of(answer);
    if (!level) {
        append_line(log, LogKind::Err, fmt::format("{} {}", tag, level.error()));
        return std::nullopt;
    }
    // The two raw bytes are kept only so the line can show them alongside the converted percent.
    const std::uint8_t hundreds = (*answer.data)[0], rest = (*answer.data)[1];
    const std::uint8_t percent = percent_from_level(*level);
    append_line(log, LogKind::Info,
                fmt::format("{} {}% (BCD {:02X} {:02X}){}", tag, percent, hundreds, rest, exchange));
    return percent;
}

Status write_set_mode_percent(SerialPort* port, std::uint8_t address, std::string_view name, std::uint8_t item,
                              std::uint8_t percent, LogList* log) {
    // The percent is converted to a 0..255 level before encoding, so reading it back through
    // percent_from_level can land on a neighbouring percent.
    const CivFrame request = build_set_mode_frame(address, item, encode_level(level_from_percent(percent)));
    return write_exchange(port, request, fmt::format("[CI-V WRITE 00{:02X}] {} ({}%)", item, name, percent), log);
}

CivFrame build_set_mode_frame(std::uint8_t address, std::uint8_t item, std::span<const std::uint8_t> data) {
    // The body is 1A 05 00 item followed by the data. For example, item 0x02 with data {0x01,
    // 0x28} gives 1A 05 00 02 01 28. The high byte is always 00.
    CivFrame body(4 + data.size());
    body[0] = 0x1A;
    body[1] = 0x05;
    body[2] = 0x00;
    body[3] = item;
    std::copy(data.begin(), data.end(), body.begin() + 4);
    return make_frame(address, body);
}

}  // namespace varnolt
