/*
 * Decides, field by field, which parts of the transfer blocks a read or a write carries, and
 * applies that when copying, comparing or looking for overwritten edits. Each record's Shape lists
 * its fields as member pointers with a Carried level and a cap that can lower the level of a whole
 * record. walk descends three parallel values through these shapes, keeping the smallest level met
 * on the way down, and hands each single value to a leaf functor. The public functions differ only
 * in the leaf they pass and the three values they walk.
 */
#include "civ/jobs/exchanged_fields.hpp"

#include <algorithm>
#include <array>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "civ/band_codes.hpp"
#include "civ/dsp_filters.hpp"
#include "civ/encoding.hpp"
#include "civ/keyer_memories.hpp"
#include "civ/memory_channels.hpp"
#include "civ/rtty_decoder.hpp"

namespace varnolt {
namespace {

template <class R, class T>
struct Field {
    // Applied to all three values that walk holds at once, so a single Field selects the same
    // member in target, a and b.
    T R::*member;
    Carried carried;
};

template <class R, class T>
constexpr Field<R, T> field(T R::*member, Carried carried) {
    return {member, carried};
}

// Short names keep the field tables below readable.
constexpr Carried kNever = Carried::Never;
constexpr Carried kRead = Carried::ReadOnly;
constexpr Carried kBoth = Carried::Both;

// The fields of each record, in declaration order, with how far each travels. A record not listed
// here is a single value.
template <class R>
struct Shape {
    // An unlisted type is treated by walk either as a list or as a single value handed to the
    // leaf.
    static constexpr bool listed = false;
};

template <>
struct Shape<MemoryChannel> {
    static constexpr bool listed = true;
    using R = MemoryChannel;
    static auto fields() {
        return std::tuple{field(&R::Channel, kBoth),  field(&R::Name, kBoth),     field(&R::FrequencyHz, kBoth),
                          field(&R::Mode, kBoth),     field(&R::Filter, kBoth),   field(&R::DataMode, kBoth),
                          field(&R::Duplex, kBoth),   field(&R::OffsetHz, kBoth), field(&R::ToneMode, kBoth),
                          field(&R::ToneHz, kBoth),   field(&R::TSqlHz, kBoth),   field(&R::Skip, kNever),
                          field(&R::Blank, kBoth),    field(&R::Select, kBoth),   field(&R::Split, kBoth)};
    }
    static Carried cap(const R&) { return kBoth; }
};

template <>
struct Shape<StackRegister> {
    static constexpr bool listed = true;
    using R = StackRegister;
    static auto fields() {
        return std::tuple{field(&R::StackIndex, kBoth), field(&R::FrequencyHz, kBoth),    field(&R::Mode, kBoth),
                          field(&R::DataMode, kBoth),   field(&R::Filter, kBoth),         field(&R::ToneMode, kBoth),
                          field(&R::RepeaterToneHz, kBoth), field(&R::TSqlHz, kBoth)};
    }
    static Carried cap(const R&) { return kBoth; }
};

template <>
struct Shape<BandStack> {
    static constexpr bool listed = true;
    using R = BandStack;
    // The name is the band's label, drawn from its code.
    static auto fields() {
        // The registers list is walked element by element, so each register goes through
        // Shape<StackRegister>.
        return std::tuple{field(&R::BandCode, kBoth), field(&R::Name, kNever), field(&R::registers, kBoth)};
    }
    // The radio keeps no registers for some bands: nothing of them is exchanged.
    static Carried cap(const R& stack) { return radio_band_byte(stack.BandCode) ? kBoth : kNever; }
};

template <>
struct Shape<BandEdge> {
    static constexpr bool listed = true;
    using R = BandEdge;
    // A read sets the flag from the limits it reads.
    static auto fields() {
        // Enabled is set by a read but is never sent.
        return std::tuple{field(&R::Slot, kBoth), field(&R::Enabled, kRead), field(&R::Description, kNever),
                          field(&R::LowerHz, kBoth), field(&R::UpperHz, kBoth)};
    }
    // No command empties a slot: a free one is read, never written.
    static Carried cap(const R& edge) { return is_empty_band_edge(edge) ? kRead : kBoth; }
};

template <>
struct Shape<EdgePair> {
    static constexpr bool listed = true;
    using R = EdgePair;
    static auto fields() { return std::tuple{field(&R::LowerHz, kBoth), field(&R::UpperHz, kBoth)}; }
    static Carried cap(const R&) { return kBoth; }
};

template <>
struct Shape<ScopeBand> {
    static constexpr bool listed = true;
    using R = ScopeBand;
    // The name and range text are the band's labels.
    static auto fields() {
        return std::tuple{field(&R::BandNumber, kBoth), field(&R::Name, kNever), field(&R::RangeText, kNever),
                          field(&R::edges, kBoth)};
    }
    static Carried cap(const R&) { return kBoth; }
};

template <>
struct Shape<CwMemory> {
    static constexpr bool listed = true;
    using R = CwMemory;
    static auto fields() { return std::tuple{field(&R::Slot, kBoth), field(&R::Name, kNever), field(&R::Text, kBoth)}; }
    static Carried cap(const R&) { return kBoth; }
};

template <>
struct Shape<DspFilterSet> {
    static constexpr bool listed = true;
    using R = DspFilterSet;
    static auto fields() {
        // Shape is never exchanged; only the three widths travel.
        return std::tuple{field(&R::Shape, kNever), field(&R::FIL1_Hz, kBoth), field(&R::FIL2_Hz, kBoth),
                          field(&R::FIL3_Hz, kBoth)};
    }
    static Carried cap(const R&) { return kBoth; }
};

template <>
struct Shape<RttyDecoderSettings> {
    static constexpr bool listed = true;
    using R = RttyDecoderSettings;
    static auto fields() {
        return std::tuple{field(&R::MarkHz, kBoth),          field(&R::ShiftHz, kBoth),
                          field(&R::KeyingPolarityRev, kBoth), field(&R::DecodeUsos, kBoth),
                          field(&R::AutoCrLf, kNever),       field(&R::TwinPeakFilter, kBoth),
                          field(&R::TimeStampMode, kBoth),   field(&R::SdLogging, kBoth),
                          field(&R::LogFormat, kNever)};
    }
    static Carried cap(const R&) { return kBoth; }
};

// Every Set Mode field; how far each travels is the step table's word.
template <class T>
Field<AdvancedSettings, T> set_mode(T AdvancedSettings::*member) {
    // A member that AdvancedField can name gets its level from the Set Mode steps; any other
    // member compiles as never carried.
    if constexpr (std::is_constructible_v<AdvancedField, T AdvancedSettings::*>) {
        return {member, set_mode_field_carried(AdvancedField{member})};
    } else {
        return {member, kNever};
    }
}

template <>
struct Shape<AdvancedSettings> {
    static constexpr bool listed = true;
    using A = AdvancedSettings;
    static const auto& fields() {
        // A function-local static builds the tuple once and returns it by reference, so the step
        // table is scanned once per field only on first use.
        static const auto list = std::tuple{
            set_mode(&A::SSB_TX_Bass), set_mode(&A::SSB_TX_Treble), set_mode(&A::SSB_RX_Bass),
            set_mode(&A::SSB_RX_Treble), set_mode(&A::AM_TX_Bass), set_mode(&A::AM_TX_Treble),
            set_mode(&A::AM_RX_Bass), set_mode(&A::AM_RX_Treble), set_mode(&A::FM_TX_Bass),
            set_mode(&A::FM_TX_Treble), set_mode(&A::FM_RX_Bass), set_mode(&A::FM_RX_Treble),
            set_mode(&A::RTTY_RX_Bass), set_mode(&A::RTTY_RX_Treble), set_mode(&A::CW_Pitch_Hz),
            set_mode(&A::Beep_Level), set_mode(&A::TBW_Selected), set_mode(&A::USB_AF_Out_Level),
            set_mode(&A::USB_MOD_Level), set_mode(&A::ACC_AF_Out_Level), set_mode(&A::ACC_MOD_Level),
            set_mode(&A::USB_Send), set_mode(&A::USB_Keying_CW), set_mode(&A::USB_Keying_RTTY),
            set_mode(&A::CIV_Transceive), set_mode(&A::CIV_Baud_Rate), set_mode(&A::CIV_USB_Port_Unlink),
            set_mode(&A::CIV_USB_Echo_Back), set_mode(&A::RF_Power), set_mode(&A::Mic_Gain),
            set_mode(&A::Compressor_On), set_mode(&A::Compressor_Level), set_mode(&A::Drive_Gain),
            set_mode(&A::Monitor_On), set_mode(&A::Monitor_Level), set_mode(&A::VOX_On), set_mode(&A::VOX_Gain),
            set_mode(&A::VOX_Delay_ms), set_mode(&A::Anti_VOX), set_mode(&A::CW_Break_In),
            set_mode(&A::CW_Break_In_Delay_ms), set_mode(&A::NR_On), set_mode(&A::NR_Level), set_mode(&A::NB_On),
            set_mode(&A::NB_Level), set_mode(&A::NB_Depth), set_mode(&A::NB_Width), set_mode(&A::Preamp),
            set_mode(&A::Attenuator_dB), set_mode(&A::FM_Repeater_Offset_28M_Hz),
            set_mode(&A::FM_Repeater_Offset_50M_Hz), set_mode(&A::Auto_Repeater), set_mode(&A::Split_Mode),
            set_mode(&A::Quick_Split), set_mode(&A::Split_Offset_Hz), set_mode(&A::Split_Lock),
            set_mode(&A::Tuner_Auto_Start), set_mode(&A::PTT_Tune), set_mode(&A::Dial_Auto_TS),
            set_mode(&A::LCD_Backlight), set_mode(&A::Meter_Peak_Hold), set_mode(&A::Screen_Saver_min)};
        return list;
    }
    static Carried cap(const A&) { return kBoth; }
};

template <>
struct Shape<TransferBlocks> {
    static constexpr bool listed = true;
    using B = TransferBlocks;
    // The RTTY memories, the data presets, the key assignments and the SD recorder have no command
    // the program uses; the twin PBT and notch are sent on request only, never by a job.
    static auto fields() {
        return std::tuple{field(&B::channels, kBoth),        field(&B::band_stacks, kBoth),
                          field(&B::band_edges, kBoth),      field(&B::cw_memories, kBoth),
                          field(&B::rtty_memories, kNever),  field(&B::scope_bands, kBoth),
                          field(&B::data_presets, kNever),   field(&B::advanced, kBoth),
                          field(&B::dsp_filter_sets, kBoth), field(&B::twin_pbt_notch, kNever),
                          field(&B::rtty_decoder, kBoth),    field(&B::key_assignments, kNever),
                          field(&B::sd_recorder, kNever)};
    }
    static Carried cap(const B&) { return kBoth; }
};

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};
template <class T, std::size_t N>
struct IsList<std::array<T, N>> : std::true_type {};

// Walks `target`, `a` and `b` in step, field by field, down to single values, each handed to the
// leaf with how far it travels. `target` may be const for a leaf that only looks.
template <class Leaf, class T>
void walk(Leaf& leaf, Carried carried, T& target, const std::remove_const_t<T>& a, const std::remove_const_t<T>& b) {
    using U = std::remove_const_t<T>;
    // The sets are indexed in kDspModeTable order, so the row with fixed_widths (FM) is walked as
    // Never and its widths are neither taken nor compared.
    if constexpr (std::is_same_v<U, DspFilterSets>) {
        // FM's widths are fixed on the radio.
        for (std::size_t i = 0; i < target.size(); ++i)
            walk(leaf, kDspModeTable[i].fixed_widths ? kNever : carried, target[i], a[i], b[i]);
    } else if constexpr (Shape<U>::listed) {
        // Carried is ordered Never < ReadOnly < Both, so min keeps the stricter level. The cap is
        // judged on a alone. Worked example: for an empty BandEdge in a, the cap is ReadOnly, so
        // LowerHz (Both) drops to ReadOnly, and a read sets it while a write skips it.
        const Carried record = std::min(carried, Shape<U>::cap(a));
        // The fold visits the fields in tuple order, each with the record level lowered by the
        // field's own level.
        std::apply(
            [&](const auto&... fields) {
                (walk(leaf, std::min(record, fields.carried), target.*(fields.member), a.*(fields.member),
                      b.*(fields.member)),
                 ...);
            },
            Shape<U>::fields());
    } else if constexpr (IsList<U>::value) {
        // Lists of unequal length cannot be matched by position, so the leaf gets the whole lists
        // at once through mismatch.
        if (target.size() != a.size() || a.size() != b.size()) {
            leaf.mismatch(carried, target, a, b);
            return;
        }
        for (std::size_t i = 0; i < a.size(); ++i) walk(leaf, carried, target[i], a[i], b[i]);
    } else {
        leaf(carried, target, a, b);
    }
}

struct Take {
    Exchange exchange;
    template <class T>
    void operator()(Carried carried, T& held, const T& exchanged, const T&) const {
        // The fourth value is unused; callers pass the exchanged value twice.
        if (carries(carried, exchange)) held = exchanged;
    }
    template <class T>
    void mismatch(Carried, T&, const T&, const T&) const {}
};

// A field the write carries is taken where the radio holds it as sent.
struct TakeWritten {
    template <class T>
    void operator()(Carried carried, T& saved, const T& sent, const T& held) const {
        // held is what the radio keeps after the write, so a name cut to ten characters differs
        // from sent and saved keeps its own value.
        if (carries(carried, Exchange::Write) && sent == held) saved = sent;
    }
    template <class T>
    void mismatch(Carried, T&, const T&, const T&) const {}
};

struct TakeRead {
    template <class T>
    void operator()(Carried carried, T& saved, const T& before, const T& after) const {
        // Worked example: if saved and before are "A" and after is "B", "B" is taken; if saved is
        // "X" (an edit) and before and after are "A", "X" stays; if saved is "X", before is "A"
        // and after is "B", the read changed it and "B" is taken.
        if (carries(carried, Exchange::Read) && (before == saved || after != before)) saved = after;
    }
    template <class T>
    void mismatch(Carried, T&, const T&, const T&) const {}
};

struct Differ {
    Exchange exchange;
    bool found = false;
    template <class T>
    void operator()(Carried carried, const T&, const T& a, const T& b) {
        // target only carries the shape; a and b are compared.
        if (carries(carried, exchange) && a != b) found = true;
    }
    template <class T>
    void mismatch(Carried carried, const T&, const T& a, const T& b) {
        // Only a length difference counts here; target is always a, so mismatch arises only when a
        // and b differ in length.
        if (carries(carried, exchange) && a.size() != b.size()) found = true;
    }
};

struct Replaces {
    bool found = false;
    template <class T>
    void operator()(Carried, const T& saved, const T& live, const T& next) {
        // The carried level is ignored: an edit exists when saved differs from live, and it is
        // replaced when next differs from live.
        if (saved != live && next != live) found = true;
    }
    // For lists of different lengths, the whole lists are compared as one value under the same
    // rule.
    template <class T>
    void mismatch(Carried carried, const T& saved, const T& live, const T& next) {
        (*this)(carried, saved, live, next);
    }
};

// A round trip through encode_name and decode_name gives the name cut to ten characters, folded,
// and trimmed of spaces.
std::string name_as_held(std::string_view name) { return decode_name(encode_name(name)); }

std::string keyer_text_as_held(std::string_view text) { return decode_keyer_text(encode_cw_keyer_text(text)); }

// A shift the radio has no code for is not sent: the radio keeps its own, and `held` its `shift`.
void keep_shift_not_sent(TransferBlocks& held, std::uint16_t shift, const TransferBlocks& sent) {
    // With no code to send, ShiftHz goes back to the value the caller saved before the walk
    // overwrote it.
    if (!rtty_byte_to_send(RttyItem::Shift, sent.rtty_decoder)) held.rtty_decoder.ShiftHz = shift;
}

}  // namespace

Carried set_mode_field_carried(const AdvancedField& field) {
    Carried carried = kNever;
    // The whole table is scanned: a step carrying the field returns Both at once, while a step
    // naming it only as its `also` field gives ReadOnly, which a later step may still raise. Steps
    // marked NotAvailable count for nothing.
    for (const SetModeStep& step : kSetModeSteps) {
        if (step.exchange == StepExchange::NotAvailable) continue;
        if (step.field == field) return kBoth;
        if (step.also == field) carried = kRead;
    }
    return carried;
}

MemoryChannel as_held_after_write(MemoryChannel sent) {
    // The write's frame read back as the radio would answer a read of the channel: a blanked
    // channel holds nothing, a name is cut and folded.
    const Result<CivFrame> frame = memory_write_frame(kDefaultRadioAddress, sent);
    // The size check guards the swap of indices 2 and 3 below.
    if (frame && frame->size() > 3) {
        CivFrame reply = *frame;
        // Swapping receiver and sender turns the frame into what a reply from the radio to the
        // controller would look like, so the read decoder accepts it.
        std::swap(reply[2], reply[3]);
        MemoryChannel held = sent;
        if (decode_memory_reply(reply, held)) return held;
    }
    // If the frame cannot be built or decoded, only the name is cut and folded; the other fields
    // stay as sent.
    sent.Name = name_as_held(sent.Name);
    return sent;
}

TransferBlocks as_held_after_write(TransferBlocks sent) {
    for (MemoryChannel& channel : sent.channels) channel = as_held_after_write(std::move(channel));
    // Keyer texts make the same round trip through the keyer encoding, so the stored text is the
    // one the radio would give back.
    for (CwMemory& memory : sent.cw_memories) memory.Text = keyer_text_as_held(memory.Text);
    return sent;
}

void take_exchanged(TransferBlocks& held, const TransferBlocks& exchanged, Exchange exchange) {
    // The shift is saved before the walk, which may overwrite it with the exchanged value.
    const std::uint16_t shift = held.rtty_decoder.ShiftHz;
    Take take{exchange};
    // exchanged is passed as both a and b, so the caps are judged on the exchanged blocks.
    walk(take, kBoth, held, exchanged, exchanged);
    // Only a write can leave the radio's shift unsent; a read takes whatever it brought.
    if (exchange == Exchange::Write) keep_shift_not_sent(held, shift, exchanged);
}

void take_written(TransferBlocks& saved, const TransferBlocks& sent) {
    const std::uint16_t shift = saved.rtty_decoder.ShiftHz;
    TakeWritten take;
    // a is what was sent and b what the radio keeps of it; TakeWritten takes a field only where
    // the two match.
    walk(take, kBoth, saved, sent, as_held_after_write(sent));
    keep_shift_not_sent(saved, shift, sent);
}

void take_read(TransferBlocks& saved, const TransferBlocks& before, const TransferBlocks& after) {
    TakeRead take;
    walk(take, kBoth, saved, before, after);
}

bool exchanged_differ(const TransferBlocks& a, const TransferBlocks& b, Exchange exchange) {
    Differ differ{exchange};
    // std::as_const gives walk a const target, as the Differ leaf requires; a doubles as the
    // target.
    walk(differ, kBoth, std::as_const(a), a, b);
    return differ.found;
}

bool replaces_edits(const TransferBlocks& saved, const TransferBlocks& live, const TransferBlocks& next) {
    Replaces replaces;
    // saved is the target and live and next are a and b, so the record caps are judged on live.
    walk(replaces, kBoth, std::as_const(saved), live, next);
    return replaces.found;
}

}  // namespace varnolt
