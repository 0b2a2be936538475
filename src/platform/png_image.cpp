/*
 * Builds a PNG file from RGBA pixels without an image library: encode_png lays out the rows behind
 * a filter byte each, deflate compresses them into a single fixed-Huffman block through BitWriter,
 * and put_chunk wraps the header, the zlib stream and the end marker in chunks carrying their CRC.
 * The compressor tries only two distances, one pixel back and one row back, and greedily takes the
 * longer match, so its output shrinks with the image's regularity rather than through a search
 * window.
 */
#include "platform/png_image.hpp"

#include <array>
#include <string_view>

namespace varnolt {
namespace {

// Deflate's bits go out least significant first; its Huffman codes most significant first.
class BitWriter {
public:
    // Appends to the caller's vector, which must outlive the writer; a partial byte stays in
    // pending_ until flush.
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void bits(std::uint32_t value, int count) {
        // Example: bits(5, 3) sends 1, 0, 1, filling the current byte from its low end upwards.
        for (int i = 0; i < count; ++i) bit((value >> i) & 1u);
    }
    void code(std::uint32_t value, int length) {
        // Example: code(0b110, 3) sends 1, 1, 0, top bit first.
        for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1u);
    }
    void flush() {
        // A partial byte goes out with its unused high bits at zero, which pads the stream to a
        // byte boundary.
        if (used_ > 0) out_.push_back(pending_);
        pending_ = 0;
        used_ = 0;
    }

private:
    void bit(std::uint32_t b) {
        // Each new bit lands above those already held; the eighth completes the byte.
        pending_ = static_cast<std::uint8_t>(pending_ | (b << used_));
        if (++used_ == 8) flush();
    }

    std::vector<std::uint8_t>& out_;
    std::uint8_t pending_ = 0;
    int used_ = 0;
};

// The fixed Huffman code of a literal or length symbol (0–287).
void literal_code(BitWriter& writer, unsigned symbol) {
    // Four ranges, each a run of consecutive codes of one length: 'A' (65) becomes 0x30 + 65 =
    // 0x71 in 8 bits, the end symbol 256 becomes seven zero bits, and length symbol 264 becomes 8
    // in 7 bits.
    if (symbol < 144) {
        writer.code(0x30 + symbol, 8);
    } else if (symbol < 256) {
        writer.code(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
        writer.code(symbol - 256, 7);
    } else {
        writer.code(0xC0 + symbol - 280, 8);
    }
}

// Length symbol 257 + i covers lengths from length_base[i] on, with length_extra[i] extra bits
// choosing within the range; the two distance tables do the same for distance codes 0 to 29.
constexpr std::array<std::uint16_t, 29> length_base{3,  4,  5,  6,  7,  8,  9,  10,  11,  13,  15,  17,  19,  23, 27,
                                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> length_extra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> distance_base{1,   2,   3,   4,    5,    7,    9,    13,    17,    25,
                                                      33,  49,  65,  97,   129,  193,  257,  385,   513,   769,
                                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> distance_extra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

template <size_t N>
size_t table_index(const std::array<std::uint16_t, N>& base, size_t value) {
    // Linear scan for the last base not above value; a value below the first base gives 0 and one
    // past the last base gives the last index.
    size_t index = 0;
    while (index + 1 < N && base[index + 1] <= value) ++index;
    return index;
}

void match_code(BitWriter& writer, size_t length, size_t distance) {
    // Example: length 12 finds base 11 at index 8, so symbol 265 followed by 1 extra bit holding
    // 1.
    const size_t l = table_index(length_base, length);
    literal_code(writer, static_cast<unsigned>(257 + l));
    writer.bits(static_cast<std::uint32_t>(length - length_base[l]), length_extra[l]);
    // Example: distance 4 is index 3 with no extra bits; a 256-pixel row's distance 1025 is index
    // 20 with 9 extra bits holding 0.
    const size_t d = table_index(distance_base, distance);
    writer.code(static_cast<std::uint32_t>(d), 5);
    writer.bits(static_cast<std::uint32_t>(distance - distance_base[d]), distance_extra[d]);
}

// One fixed-code block. Matches are looked for only one pixel back and one row back, where an
// icon repeats itself; that keeps the 256-pixel icon at a few kilobytes.
void deflate(BitWriter& writer, std::span<const std::uint8_t> data, std::span<const size_t> distances) {
    constexpr size_t min_match = 3;
    constexpr size_t max_match = 258;
    writer.bits(1, 1);  // last block
    writer.bits(1, 2);  // fixed Huffman codes
    size_t at = 0;
    while (at < data.size()) {
        size_t best_length = 0;
        size_t best_distance = 0;
        for (const size_t distance : distances) {
            // A distance reaching before the data's start cannot match, so the first bytes always
            // go out as literals.
            if (distance > at) continue;
            size_t length = 0;
            // The source may overlap the bytes being matched, so a run of one colour extends up to
            // 258 bytes from a 4-byte distance.
            while (length < max_match && at + length < data.size() &&
                   data[at + length] == data[at + length - distance])
                ++length;
            // Strictly greater keeps the first distance on a tie, that is one pixel back.
            if (length > best_length) {
                best_length = length;
                best_distance = distance;
            }
        }
        // The length table starts at three, so shorter runs go out as literals.
        if (best_length >= min_match) {
            match_code(writer, best_length, best_distance);
            at += best_length;
        } else {
            literal_code(writer, data[at]);
            ++at;
        }
    }
    literal_code(writer, 256);  // end of block
    // Pads the last byte so that the Adler-32 checksum appended next starts on a byte boundary.
    writer.flush();
}

void put_u32_be(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
    put_u32_be(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers type and data but not the length before them: an empty IEND chunk's CRC is
    // taken over its four type letters alone.
    const size_t typed_from = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    put_u32_be(out, crc32(std::span(out).subspan(typed_from)));
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    // Built once, on the first call: each entry is its index run through eight shift-and-xor
    // steps, so the loop below handles a whole byte per lookup.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Starts at all ones and is inverted at the end; an empty input gives 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t modulus = 65521;
    // a sums the bytes plus one and b sums the successive values of a, both modulo 65521; an empty
    // input gives 1, and the single byte 97 gives a = 98, b = 98, so 0x00620062.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : bytes) {
        a = (a + byte) % modulus;
        b = (b + a) % modulus;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> encode_png(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0) return {};
    const size_t row_bytes = static_cast<size_t>(width) * 4;
    if (rgba.size() != row_bytes * static_cast<size_t>(height)) return {};

    // Every row with filter 0: the pixels as they are.
    std::vector<std::uint8_t> raw;
    // One filter byte in front of each row: a 2×1 image becomes 1 + 8 = 9 raw bytes.
    raw.reserve((row_bytes + 1) * static_cast<size_t>(height));
    for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
        raw.push_back(0);
        const auto pixels = rgba.subspan(row * row_bytes, row_bytes);
        raw.insert(raw.end(), pixels.begin(), pixels.end());
    }
    std::vector<std::uint8_t> compressed{0x78, 0x01};  // deflate, 32 KiB window, no dictionary
    BitWriter writer(compressed);
    // Deflate reaches 32 KiB back at most: wider images look one pixel back only.
    const std::array<size_t, 2> distances{4, row_bytes + 1};
    deflate(writer, raw, std::span(distances).first(row_bytes + 1 <= 32768 ? 2 : 1));
    // The checksum of the uncompressed rows, stored big-endian after the deflate data.
    put_u32_be(compressed, adler32(raw));

    std::vector<std::uint8_t> header;
    put_u32_be(header, static_cast<std::uint32_t>(width));
    put_u32_be(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA, deflate, no interlace

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", compressed);
    put_chunk(png, "IEND", {});
    return png;
}

}  // namespace varnolt
