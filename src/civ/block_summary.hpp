#pragma once
// What a whole-block operation did, item by item, for the tabs and the jobs to journal.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/log_entry.hpp"
#include "util/result.hpp"

namespace varnolt {

// One exchange that did not succeed: the item as the journal names it ("Canal 05", "Bande 5 Pile 2",
// "RF Power") and why (the transport's or the decoder's text, or the refusal). A write whose frame
// went out and got no answer may have been written: it is named so, never as not written.
struct ItemFailure {
    std::string item;
    std::string reason;
    bool maybe_written = false;
    bool operator==(const ItemFailure&) const = default;
};

// Why the widths of a walk over the modes were not exchanged: the mode in use could not be read, so
// that the radio could not be put back in it. Such an item never went on the wire.
inline constexpr std::string_view kModeUnknownTail = "mode et filtre en cours inconnus, la radio garde les siens";
inline constexpr std::string_view kModeUnknownRead = "non lu : mode et filtre en cours inconnus, la radio garde les siens";
inline constexpr std::string_view kModeUnknownWrite =
    "non écrit : mode et filtre en cours inconnus, la radio garde les siens";

// A text the radio accepted otherwise than it was given: cut to its field, its letters folded, a
// character it cannot show sent as a space. The item as the journal names it, the text as given and
// as sent.
struct TextChange {
    std::string item;
    std::string given;
    std::string sent;
    bool operator==(const TextChange&) const = default;
};

struct BlockSummary {
    BlockSummary() = default;
    BlockSummary(unsigned attempted_, unsigned failed_, unsigned refused_, unsigned skipped_)
        : attempted(attempted_), failed(failed_), refused(refused_), skipped(skipped_) {}

    unsigned attempted = 0;  // settings exchanged with the radio
    unsigned failed = 0;     // of those: no usable answer (link error, time-out, a read without its value)
    unsigned refused = 0;    // of those: a write the radio answered NAK 0xFA
    unsigned skipped = 0;    // no CI-V command on the IC-7300: nothing was sent
    unsigned held_back = 0;  // of `failed`: never sent, holding a value the radio cannot hold
    unsigned misordered = 0;  // of `held_back`: an edge whose lower limit is not below its upper one
    unsigned kept_back = 0;  // of `failed`: never sent, the radio having stopped answering before it
    unsigned mode_unknown = 0;  // of `failed`: never sent, the mode in use not being known
    unsigned maybe_written = 0;  // of `failed`: writes that went out and were not answered
    std::vector<ItemFailure> failures;  // one per failed or refused exchange, in order
    std::string last_answered;          // the last item the radio answered, accepting or refusing it
    std::string last_counted;           // the last item counted, whatever its outcome
    std::vector<TextChange> changed;    // texts of accepted writes that went out changed, in order
    // Where the radio may have been left when a walk over its modes could not put it back: "la radio
    // est peut-être restée en AM FIL3 ; elle était en USB FIL2"; empty when it is as it was found.
    std::string radio_left;

    unsigned succeeded() const { return attempted - failed - refused; }
    // What went on the wire, and of that what failed: a held-back or kept-back item was never sent.
    unsigned not_sent() const { return held_back + kept_back + mode_unknown; }
    unsigned exchanged() const { return attempted - not_sent(); }
    unsigned failed_exchanges() const { return failed + refused - not_sent(); }
    // Sent and not refused, yet failed: no reply, or one that could not be used.
    unsigned unanswered() const { return failed - not_sent(); }
    // Two summaries are equal when they count the same exchanges; what failed is compared apart.
    bool operator==(const BlockSummary& other) const {
        return attempted == other.attempted && failed == other.failed && refused == other.refused &&
               skipped == other.skipped;
    }
};

// Every refusal text of the program carries "NAK 0xFA"; no transport text does.
inline bool is_refusal(std::string_view error) { return error.find("NAK 0xFA") != std::string_view::npos; }

// A failure whose reason is a writer's "{value} hors de la plage de l'IC-7300, non envoyé": the
// value; or an edge's "{limits in the wrong order}, non envoyé" (radio_limits.hpp): that fault;
// nothing for any other reason.
std::optional<std::string_view> held_back_value(std::string_view reason);
// The reason of an item that never went on the wire: held back by the range check, kept back by
// the transport because the radio did not answer before it, or left out of a walk over the modes
// whose mode in use was not known.
bool never_sent(std::string_view reason);

// One exchange of `item` whose outcome is a Status: a write, or a read that fails with its error text.
// An item held back by the range check, or kept back by the transport, counts as failed and as such.
void count_exchange(BlockSummary& summary, std::string_view item, const Status& outcome);
// The same for an exchange whose failure is known without a text of its own. A failure whose reason
// is a refusal counts as refused.
void count_exchange(BlockSummary& summary, std::string_view item, bool succeeded, bool refused,
                    std::string_view reason);
// The same for a write that stores a value: one that went out and timed out (kTimeoutText) may have
// been written, and is counted and named so.
void count_write(BlockSummary& summary, std::string_view item, const Status& outcome);
void count_write(BlockSummary& summary, std::string_view item, bool succeeded, bool refused, std::string_view reason);

// The change of a text sent as `sent`, or nothing when it went out as it was given.
std::optional<TextChange> text_change(std::string_view item, std::string_view given, std::string sent);
// Notes the change, if any, of a write the radio accepted.
void note_text_change(BlockSummary& summary, const Status& written, std::optional<TextChange> change);

// The one line that tells the texts the radio got changed: "{tag} Textes adaptés à la radio :
// Canal 07 : « ABCDEFGHIJK » → « ABCDEFGHIJ » ; Mémoire CW M3 : « cq » → « CQ ».", the first ten
// named, then " … et {n} autres."; empty without changes. A character of the given text that shows
// nothing on one line is shown: a tab as "⇥", any other (a line break) as "¶"; the spaces that end
// the text sent are not shown, the radio padding its texts with spaces.
std::string text_changes_text(std::string_view tag, const std::vector<TextChange>& changes);
// How a closing line counts them: " 2 textes adaptés à la radio."; empty without changes.
std::string text_changes_sentence(std::size_t changes);
// The lines of one write the radio accepted: `accepted` as INFO; or, when its text went out
// changed, the line that tells it, then "{accepted}. 1 texte adapté à la radio." as WARN.
std::vector<LogEntry> accepted_write_lines(std::string_view tag, std::string_view accepted,
                                           const std::optional<TextChange>& change);

// Appends what `part` counted to `summary`.
void add_summary(BlockSummary& summary, const BlockSummary& part);

// The line of one failure: "{tag} {item} : {reason}", or "{tag} {item} : sans réponse, peut-être
// écrit ({reason})" for a write that may have been written.
std::string failure_text(std::string_view tag, const ItemFailure& failure);

// What a closing line names: " Échecs : {item}, {item}…." for the exchanges that failed (a write
// that may have been written as "{item} (sans réponse, peut-être écrit)"), then " Non envoyés :
// {item}…." for the items that never went on the wire; each list with its first ten items, then
// " … et {n} autres.", and only when it has any; empty without failures.
std::string failed_items_text(const std::vector<ItemFailure>& failures);

// How every closing line counts the items that never went on the wire: "{h} non envoyés : hors de
// la plage de l'IC-7300, {m} non envoyés : limites dans le mauvais ordre, {k} non envoyés : la radio
// ne répond plus, {u} non envoyés : mode et filtre en cours inconnus", each part only when it counts
// something; empty when every item was sent.
std::string not_sent_text(const BlockSummary& summary);

// The first sentence of a closing line when the radio may not be as it was found: "{label} :
// {radio_left}. "; empty otherwise.
std::string radio_left_sentence(std::string_view label, const BlockSummary& summary);

// The first refused exchange among the failures, with its frames: its reason from "NAK 0xFA" on when
// it carries them, else `seen` (the first refusal the link watch saw), else its reason as it is;
// `seen` when no failure is a refusal.
std::string first_refusal_text(const BlockSummary& summary, std::string_view seen);

// How a closing line counts the refusals among its failures: "{r} refusé(s) par la radio ({first
// refusal})", the frames only when known; empty without refusals.
std::string refusals_text(const BlockSummary& summary, std::string_view seen);

// How the failures split, for a closing line: " (2 refusés par la radio (NAK 0xFA | TX: [..] | RX:
// [..]), 1 sans réponse valable, 1 sans réponse, peut-être écrit, 1 non envoyé : hors de la plage de
// l'IC-7300)", each part only when it counts something (a timed-out, damaged or incomplete reply has
// no valid answer; a write among those may have been written); empty without failures. `seen` as
// for first_refusal_text.
std::string failure_counts(const BlockSummary& summary, std::string_view seen = {});
// The same, but only for failures that are not all of one kind "sans réponse valable": a line that
// says "{ok}/{n}" needs no more when nothing was refused, everything was sent and no write may
// have been written.
std::string split_failure_counts(const BlockSummary& summary, std::string_view seen);

// A write that sent nothing because every item held a value the radio cannot hold: "{nothing_sent} :
// {n} valeurs hors de la plage de l'IC-7300, {m} paires de limites dans le mauvais ordre ({first
// item} : {its value or fault})", each count only when it counts something, `nothing_sent` naming
// what the write is made of ("aucun canal envoyé").
std::string nothing_sent_text(std::string_view nothing_sent, const BlockSummary& summary);
// Every item was attempted and held back: nothing reached the radio.
bool nothing_sent(const BlockSummary& summary);
// Items were attempted and not one succeeded: the radio is off, the port dead, or nothing was sent.
inline bool none_answered(const BlockSummary& summary) {
    return summary.attempted > 0 && summary.failed + summary.refused == summary.attempted;
}

}  // namespace varnolt
