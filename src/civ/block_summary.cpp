/*
 * Tallies the outcome of each exchange into a BlockSummary and turns the tallies into the French
 * journal text. count_exchange and count_write sort each outcome by its success flag and reason
 * text into success, refusal or failure, and count apart the failures that were never sent and the
 * timed-out writes that may have been stored. add_summary merges the summaries of parts. The text
 * builders read only these counters and the failures list, so every item must be counted before
 * any text is made.
 */
#include "civ/block_summary.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "civ/transport.hpp"
#include "model/radio_limits.hpp"
#include "util/text.hpp"

namespace varnolt {
namespace {

// Lists name at most this many items; the rest are only counted.
constexpr std::size_t kNamedItems = 10;
// Past this many bytes a given text is shown cut, with "…": the journal line stays one line.
constexpr std::size_t kLongestShownText = 80;
constexpr std::string_view kMaybeWritten = "sans réponse, peut-être écrit";

// "{heading}{name}{separator}{name}…." with the first ten named, then " … et {n} autres."; empty
// when there are none.
std::string named_list(std::string_view heading, const std::vector<std::string>& names, std::string_view separator) {
    // Worked example: twelve names give the heading, the first ten joined by the separator, then "
    // … et 2 autres."; eleven give " … et 1 autre."; ten or fewer end with a plain full stop.
    if (names.empty()) return {};
    std::string text(heading);
    for (std::size_t i = 0; i < names.size() && i < kNamedItems; ++i) {
        if (i > 0) text += separator;
        text += names[i];
    }
    if (names.size() <= kNamedItems) return text + ".";
    const std::size_t rest = names.size() - kNamedItems;
    return text + fmt::format(" … et {} {}.", rest, rest == 1 ? "autre" : "autres");
}

// The failures sent (or never sent), by item; a write that may have been written says so.
std::string items_list(std::string_view heading, const std::vector<ItemFailure>& failures, bool unsent) {
    std::vector<std::string> items;
    for (const ItemFailure& failure : failures) {
        // One failures list feeds both lists: unsent=false keeps the failures that went out,
        // unsent=true those held back before sending.
        if (never_sent(failure.reason) != unsent) continue;
        items.push_back(failure.maybe_written ? fmt::format("{} ({})", failure.item, kMaybeWritten) : failure.item);
    }
    return named_list(heading, items, ", ");
}

// A given text on one line: a tab as "⇥", each other control character as "¶", cut past
// kLongestShownText bytes.
std::string shown_given_text(std::string_view given) {
    std::string shown;
    for (const char c : given) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t')
            shown += "⇥";
        else if (byte < 0x20 || byte == 0x7F)
            shown += "¶";
        else
            shown.push_back(c);
    }
    // The length is counted after the replacements, and each mark takes several bytes in UTF-8, so
    // a text full of control characters is cut sooner.
    if (shown.size() <= kLongestShownText) return shown;
    return shown.substr(0, utf8_cut_size(shown, kLongestShownText)) + "…";
}

}  // namespace

std::optional<std::string_view> held_back_value(std::string_view reason) {
    // The order fault is tried first, so a misordered reason also counts as held back, and
    // count_exchange raises both counters for it.
    if (const auto fault = order_fault_of(reason)) return fault;
    // Built once: the text out_of_range_reason makes around an empty value. A reason longer than
    // it and ending with it yields its leading part as the held-back value.
    static const std::string suffix = out_of_range_reason({});
    if (reason.size() <= suffix.size() || !reason.ends_with(suffix)) return std::nullopt;
    return reason.substr(0, reason.size() - suffix.size());
}

bool never_sent(std::string_view reason) {
    return reason == kKeptBackText || reason.ends_with(kModeUnknownTail) || held_back_value(reason);
}

void count_exchange(BlockSummary& summary, std::string_view item, bool succeeded, bool refused,
                    std::string_view reason) {
    // A failure told by the radio's refusal is one, whatever the exchange made of it.
    refused = !succeeded && (refused || is_refusal(reason));
    ++summary.attempted;
    summary.last_counted = std::string(item);
    // last_counted moves on for every item; last_answered moves on only for a success or a
    // refusal.
    if (succeeded || refused) summary.last_answered = std::string(item);
    if (succeeded) return;
    ++(refused ? summary.refused : summary.failed);
    // The never-sent counters see only non-refusals, and since misordered reasons also pass the
    // held-back test, misordered is part of held_back.
    if (!refused && held_back_value(reason)) ++summary.held_back;
    if (!refused && order_fault_of(reason)) ++summary.misordered;
    if (!refused && reason == kKeptBackText) ++summary.kept_back;
    if (!refused && reason.ends_with(kModeUnknownTail)) ++summary.mode_unknown;
    // Only failures and refusals enter the list, in counting order; a success leaves no entry.
    summary.failures.push_back({std::string(item), std::string(reason)});
}

void count_exchange(BlockSummary& summary, std::string_view item, const Status& outcome) {
    const bool refused = !outcome.ok() && is_refusal(outcome.error());
    count_exchange(summary, item, outcome.ok(), refused, outcome.ok() ? std::string_view{} : outcome.error());
}

void count_write(BlockSummary& summary, std::string_view item, bool succeeded, bool refused, std::string_view reason) {
    count_exchange(summary, item, succeeded, refused, reason);
    // Sent, and neither accepted nor refused in time: the radio may have stored it.
    if (succeeded || refused || is_refusal(reason) || reason != kTimeoutText) return;
    summary.failures.back().maybe_written = true;
    ++summary.maybe_written;
}

void count_write(BlockSummary& summary, std::string_view item, const Status& outcome) {
    const bool refused = !outcome.ok() && is_refusal(outcome.error());
    count_write(summary, item, outcome.ok(), refused, outcome.ok() ? std::string_view{} : outcome.error());
}

std::optional<TextChange> text_change(std::string_view item, std::string_view given, std::string sent) {
    if (sent == given) return std::nullopt;
    return TextChange{std::string(item), std::string(given), std::move(sent)};
}

void note_text_change(BlockSummary& summary, const Status& written, std::optional<TextChange> change) {
    // A failed write records no change even when its text was adapted.
    if (written && change) summary.changed.push_back(std::move(*change));
}

std::string text_changes_text(std::string_view tag, const std::vector<TextChange>& changes) {
    std::vector<std::string> items;
    items.reserve(changes.size());
    for (const TextChange& change : changes) {
        // The radio pads a text with spaces: the spaces that end what was sent are its padding.
        const std::string_view sent = std::string_view(change.sent).substr(0, change.sent.find_last_not_of(' ') + 1);
        items.push_back(fmt::format("{} : « {} » → « {} »", change.item,
                                    shown_given_text(change.given), sent));
    }
    return named_list(fmt::format("{} Textes adaptés à la radio : ", tag), items, " ; ");
}

std::string text_changes_sentence(std::size_t changes) {
    if (changes == 0) return {};
    return fmt::format(" {} {} à la radio.", changes, changes == 1 ? "texte adapté" : "textes adaptés");
}

std::vector<LogEntry> accepted_write_lines(std::string_view tag, std::string_view accepted,
                                           const std::optional<TextChange>& change) {
    // With an adapted text, the accepted line becomes a WARN and is preceded by a WARN naming the
    // change.
    if (!change) return {make_log_entry(LogKind::Info, std::string(accepted))};
    return {make_log_entry(LogKind::Warn, text_changes_text(tag, {*change})),
            make_log_entry(LogKind::Warn, fmt::format("{}.{}", accepted, text_changes_sentence(1)))};
}

void add_summary(BlockSummary& summary, const BlockSummary& part) {
    summary.attempted += part.attempted;
    summary.failed += part.failed;
    summary.refused += part.refused;
    summary.skipped += part.skipped;
    summary.held_back += part.held_back;
    summary.misordered += part.misordered;
    summary.kept_back += part.kept_back;
    summary.mode_unknown += part.mode_unknown;
    summary.maybe_written += part.maybe_written;
    summary.failures.insert(summary.failures.end(), part.failures.begin(), part.failures.end());
    summary.changed.insert(summary.changed.end(), part.changed.begin(), part.changed.end());
    // Counters add up and lists are appended; last_answered, last_counted and radio_left take the
    // part's text only when it has one, so the latest part that set them wins.
    if (!part.last_answered.empty()) summary.last_answered = part.last_answered;
    if (!part.last_counted.empty()) summary.last_counted = part.last_counted;
    if (!part.radio_left.empty()) summary.radio_left = part.radio_left;
}

std::string failure_text(std::string_view tag, const ItemFailure& failure) {
    if (failure.maybe_written) return fmt::format("{} {} : {} ({})", tag, failure.item, kMaybeWritten, failure.reason);
    return fmt::format("{} {} : {}", tag, failure.item, failure.reason);
}

std::string failed_items_text(const std::vector<ItemFailure>& failures) {
    // Failures that went out are listed first, then the never-sent ones, each list with its own
    // heading and its own limit of ten names.
    return items_list(" Échecs : ", failures, false) + items_list(" Non envoyés : ", failures, true);
}

std::string not_sent_text(const BlockSummary& summary) {
    std::string text;
    const auto add = [&](unsigned count, std::string_view why) {
        if (count == 0) return;
        if (!text.empty()) text += ", ";
        text += fmt::format("{} {} : {}", count, count == 1 ? "non envoyé" : "non envoyés", why);
    };
    // held_back includes the misordered, so they are taken off here: 3 held back with 1 misordered
    // give "2 non envoyés : hors de la plage de l'IC-7300, 1 non envoyé : limites dans le mauvais
    // ordre".
    add(summary.held_back - summary.misordered, "hors de la plage de l'IC-7300");
    add(summary.misordered, "limites dans le mauvais ordre");
    add(summary.kept_back, "la radio ne répond plus");
    add(summary.mode_unknown, "mode et filtre en cours inconnus");
    return text;
}

std::string radio_left_sentence(std::string_view label, const BlockSummary& summary) {
    if (summary.radio_left.empty()) return {};
    return fmt::format("{} : {}. ", label, summary.radio_left);
}

std::string first_refusal_text(const BlockSummary& summary, std::string_view seen) {
    const auto first = std::find_if(summary.failures.begin(), summary.failures.end(),
                                    [](const ItemFailure& failure) { return is_refusal(failure.reason); });
    if (first == summary.failures.end()) return std::string(seen);
    // From "NAK 0xFA" on: a journal line's mark before it is not part of the refusal.
    const std::string_view reason = std::string_view(first->reason).substr(first->reason.find("NAK 0xFA"));
    // The item's own reason is used when it carries the TX dump or when nothing was seen;
    // otherwise the seen text is kept.
    if (reason.find("| TX: [") != std::string_view::npos || seen.empty()) return std::string(reason);
    return std::string(seen);
}

std::string refusals_text(const BlockSummary& summary, std::string_view seen) {
    if (summary.refused == 0) return {};
    std::string text =
        fmt::format("{} {} par la radio", summary.refused, summary.refused == 1 ? "refusé" : "refusés");
    const std::string first = first_refusal_text(summary, seen);
    return first.empty() ? text : fmt::format("{} ({})", text, first);
}

std::string split_failure_counts(const BlockSummary& summary, std::string_view seen) {
    // With only plain failures there is nothing to split, so no bracket is added.
    const bool one_kind = summary.refused == 0 && summary.not_sent() == 0 && summary.maybe_written == 0;
    return one_kind ? std::string() : failure_counts(summary, seen);
}

std::string failure_counts(const BlockSummary& summary, std::string_view seen) {
    std::string parts;
    const auto add = [&](const std::string& part) {
        if (part.empty()) return;
        if (!parts.empty()) parts += ", ";
        parts += part;
    };
    add(refusals_text(summary, seen));
    if (const unsigned invalid = summary.unanswered() - summary.maybe_written; invalid > 0)
        add(fmt::format("{} sans réponse valable", invalid));
    if (summary.maybe_written > 0)
        add(fmt::format("{} sans réponse, {}", summary.maybe_written,
                        summary.maybe_written == 1 ? "peut-être écrit" : "peut-être écrits"));
    add(not_sent_text(summary));
    // The parts are joined with commas and bracketed after a leading space, or the result is empty
    // when no part applies.
    return parts.empty() ? parts : fmt::format(" ({})", parts);
}

bool nothing_sent(const BlockSummary& summary) {
    // True only when at least one item was tried and every try was held back; an empty block does
    // not count as nothing sent.
    return summary.attempted > 0 && summary.held_back == summary.attempted;
}

std::string nothing_sent_text(std::string_view nothing_sent, const BlockSummary& summary) {
    const auto first = std::find_if(summary.failures.begin(), summary.failures.end(),
                                    [](const ItemFailure& failure) { return held_back_value(failure.reason); });
    // Example: 2 held back with 1 misordered gives ": 1 valeur hors de la plage de l'IC-7300, 1
    // paire de limites dans le mauvais ordre", followed by the first held-back item and its value.
    const unsigned beyond = summary.held_back - summary.misordered;
    std::string text(nothing_sent);
    std::string_view between = " : ";
    if (beyond > 0) {
        text += fmt::format("{}{} {} hors de la plage de l'IC-7300", between, beyond, beyond == 1 ? "valeur" : "valeurs");
        between = ", ";
    }
    if (summary.misordered > 0)
        text += fmt::format("{}{} {} dans le mauvais ordre", between, summary.misordered,
                            summary.misordered == 1 ? "paire de limites" : "paires de limites");
    if (first == summary.failures.end()) return text;
    // find_if chose this failure because held_back_value returned a value for it, so dereferencing
    // the result is sound.
    return text + fmt::format(" ({} : {})", first->item, *held_back_value(first->reason));
}

}  // namespace varnolt
