// Each reply decoder given an answer that names another channel, slot, register, band or edge than
// the one asked: not its reply, and the record stays as it was.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "civ/band_edges.hpp"
#include "civ/band_stacks.hpp"
#include "civ/keyer_memories.hpp"
#include "civ/memory_channels.hpp"
#include "civ/scope_edges.hpp"

namespace varnolt {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Adds the FE FE E0 94 head and the FD tail around a body taken by value.
Bytes reply(Bytes body) {
    body.insert(body.begin(), {0xFE, 0xFE, 0xE0, 0x94});
    body.push_back(0xFD);
    return body;
}

// Appends data to a command head, so each pair of cases below differs only in the bytes that name
// the item.
Bytes with_data(Bytes head, const Bytes& data) {
    head.insert(head.end(), data.begin(), data.end());
    return head;
}

// Data a sound reply of each kind holds: a channel at 7.074 MHz USB, a band edge 7.0-7.2 MHz, a
// band-stacking register at 14.074 MHz, a bandscope edge 50-52 MHz, a keyer text of 70 bytes.
const Bytes kChannel{0x00, 0x00, 0x40, 0x07, 0x07, 0x00, 0x01, 0x01, 0x00, 0x00, 0x08, 0x85, 0x00, 0x08,
                     0x85, 0x00, 0x40, 0x07, 0x07, 0x00, 0x01, 0x01, 0x00, 0x00, 0x08, 0x85, 0x00, 0x08,
                     0x85, 'F',  'T',  '8',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' '};
const Bytes kEdge{0x00, 0x00, 0x00, 0x07, 0x00, 0x2D, 0x00, 0x00, 0x20, 0x07, 0x00};
const Bytes kRegister{0x00, 0x40, 0x07, 0x14, 0x00, 0x01, 0x01, 0x00, 0x00, 0x08, 0x85, 0x00, 0x08, 0x85};
const Bytes kScope{0x00, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0x00, 0x52, 0x00};
// Builds seventy bytes, starting with CQ and padded with spaces, the text length the keyer reply
// carries.
const Bytes kKeyerText = [] {
    Bytes text(70, ' ');
    text[0] = 'C';
    text[1] = 'Q';
    return text;
}();

// Decodes the reply as the answer to one request; true when it was taken, the record's text else.
using Decoder = std::function<Status(const Bytes&)>;

struct DecoderCase {
    const char* name;
    Decoder decode;
    Bytes own_reply;      // the answer to the request itself
    Bytes foreign_reply;  // the same answer for another item
};

// Presets a name besides the channel so that a refused reply that touched any field shows up: on
// failure, the record must equal the copy taken before decoding.
Status memory_channel(const Bytes& bytes, std::uint16_t asked) {
    MemoryChannel record;
    record.Channel = asked;
    record.Name = "garde";
    const MemoryChannel before = record;
    const Status decoded = decode_memory_reply(bytes, record);
    if (!decoded) {
        EXPECT_EQ(record, before);
    }
    return decoded;
}

// Sets LowerHz to 7 as a marker, so a refused reply that wrote the edge would show; the slot is
// the one the reply must name.
Status band_edge(const Bytes& bytes, std::uint8_t slot) {
    BandEdge edge;
    edge.Slot = slot;
    edge.LowerHz = 7;
    const BandEdge before = edge;
    const Status decoded = parse_band_edge_reply(bytes, edge);
    if (!decoded) {
        EXPECT_EQ(edge, before);
    }
    return decoded;
}

// Runs the same check as band_edge, with FrequencyHz as the marker; the band code and register
// index are what the reply must name.
Status stack_register(const Bytes& bytes, std::uint8_t band_code, std::uint8_t index) {
    StackRegister r;
    r.StackIndex = index;
    r.FrequencyHz = 7;
    const StackRegister before = r;
    const Status decoded = parse_stack_register_reply(bytes, band_code, r);
    if (!decoded) {
        EXPECT_EQ(r, before);
    }
    return decoded;
}

// This decoder returns a value instead of filling a record, so only its verdict is kept, with its
// error text carried into the Status.
Status scope_edge(const Bytes& bytes, std::uint8_t band, std::uint8_t edge) {
    const auto pair = parse_scope_edge_reply(bytes, band, edge);
    return pair ? Status{} : Status{fail(pair.error())};
}

// Same as scope_edge: the decoded text is discarded and only success or the error text is kept.
Status cw_memory(const Bytes& bytes, std::uint8_t slot) {
    const auto text = parse_cw_memory_reply(bytes, slot);
    return text ? Status{} : Status{fail(text.error())};
}

TEST(ReplyDecoders, RefuseAReplyForAnotherItemThanTheOneAsked) {
    // Each row pairs an accepted reply with one that differs only in the item bytes. Channel 100
    // is answered as 01 00 and channel 1 as 00 01, so each refuses the other's frame. Stacking
    // band code 12 is named by the byte 11, not 12, so the 10 that follows in the foreign reply is
    // another band.
    const DecoderCase cases[] = {
        {"memory channel 5, reply for 6", [](const Bytes& b) { return memory_channel(b, 5); },
         reply(with_data({0x1A, 0x00, 0x00, 0x05}, kChannel)), reply(with_data({0x1A, 0x00, 0x00, 0x06}, kChannel))},
        {"memory channel 5, blank reply for 15", [](const Bytes& b) { return memory_channel(b, 5); },
         reply({0x1A, 0x00, 0x00, 0x05, 0xFF}), reply({0x1A, 0x00, 0x00, 0x15, 0xFF})},
        {"P1, reply for P2", [](const Bytes& b) { return memory_channel(b, 100); },
         reply({0x1A, 0x00, 0x01, 0x00, 0xFF}), reply({0x1A, 0x00, 0x01, 0x01, 0xFF})},
        {"channel 1, reply for P1", [](const Bytes& b) { return memory_channel(b, 1); },
         reply({0x1A, 0x00, 0x00, 0x01, 0xFF}), reply({0x1A, 0x00, 0x01, 0x00, 0xFF})},
        {"band edge slot 12, reply for slot 13", [](const Bytes& b) { return band_edge(b, 12); },
         reply(with_data({0x1E, 0x03, 0x12}, kEdge)), reply(with_data({0x1E, 0x03, 0x13}, kEdge))},
        {"stacking band 5 register 2, reply for band 6", [](const Bytes& b) { return stack_register(b, 5, 2); },
         reply(with_data({0x1A, 0x01, 0x05, 0x02}, kRegister)), reply(with_data({0x1A, 0x01, 0x06, 0x02}, kRegister))},
        {"stacking band 5 register 2, reply for register 3", [](const Bytes& b) { return stack_register(b, 5, 2); },
         reply(with_data({0x1A, 0x01, 0x05, 0x02}, kRegister)), reply(with_data({0x1A, 0x01, 0x05, 0x03}, kRegister))},
        {"stacking GENE (code 12, byte 11), reply for 50 MHz", [](const Bytes& b) { return stack_register(b, 12, 1); },
         reply(with_data({0x1A, 0x01, 0x11, 0x01}, kRegister)), reply(with_data({0x1A, 0x01, 0x10, 0x01}, kRegister))},
        {"scope band 12 edge 2, reply for band 11", [](const Bytes& b) { return scope_edge(b, 12, 2); },
         reply(with_data({0x27, 0x1E, 0x12, 0x02}, kScope)), reply(with_data({0x27, 0x1E, 0x11, 0x02}, kScope))},
        {"scope band 12 edge 2, reply for edge 3", [](const Bytes& b) { return scope_edge(b, 12, 2); },
         reply(with_data({0x27, 0x1E, 0x12, 0x02}, kScope)), reply(with_data({0x27, 0x1E, 0x12, 0x03}, kScope))},
        {"CW memory M3, reply for M4", [](const Bytes& b) { return cw_memory(b, 3); },
         reply(with_data({0x1A, 0x02, 0x03}, kKeyerText)), reply(with_data({0x1A, 0x02, 0x04}, kKeyerText))},
    };
    // The own reply must be taken and the foreign one refused; the helpers also check that a
    // refused record is left unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Status own = c.decode(c.own_reply);
        EXPECT_TRUE(own.ok()) << own.error();
        const Status foreign = c.decode(c.foreign_reply);
        EXPECT_FALSE(foreign.ok());
    }
}

TEST(ReplyDecoders, SayWhichItemTheyExpected) {
    // The messages name the item that was expected, not the one received, with the channel written
    // as two digits.
    EXPECT_EQ(memory_channel(reply({0x1A, 0x00, 0x00, 0x06, 0xFF}), 5).error(),
              "Réponse CI-V 1A 00 d'un autre canal que le 05");
    EXPECT_EQ(band_edge(reply(with_data({0x1E, 0x03, 0x13}, kEdge)), 12).error(),
              "Réponse CI-V 1E 03 d'un autre slot que le 12");
    EXPECT_EQ(stack_register(reply(with_data({0x1A, 0x01, 0x06, 0x02}, kRegister)), 5, 2).error(),
              "Réponse CI-V 1A 01 d'un autre registre que bande 5 registre 2");
    EXPECT_EQ(scope_edge(reply(with_data({0x27, 0x1E, 0x11, 0x02}, kScope)), 12, 2).error(),
              "Réponse CI-V 27 1E d'une autre bande ou d'un autre bord que Band 12 Edge 2");
}

}  // namespace
}  // namespace varnolt
