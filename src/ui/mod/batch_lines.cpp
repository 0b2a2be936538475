/*
 * Ends a tab's toolbar batch in the journal and runs it. run_batch checks for a port, runs the
 * caller's exchanges inside a scoped LinkWatch, then appends the exchanges' own lines and the
 * lines of batch_end_lines: failure lines, the changed-texts line, and last the closing line from
 * batch_closing_entry. read_batch_or_ask and write_batch_and_mark wrap run_batch as the callbacks
 * of read_or_ask and write_and_mark, which get true only for BatchRun::Complete.
 */
#include "ui/mod/batch_lines.hpp"

#include <utility>

#include <fmt/format.h>

#include "civ/transport.hpp"
#include "model/log_entry.hpp"
#include "ui/app/app.hpp"

namespace varnolt {
namespace {

// "{head} : {radio_left}. " before a closing line that begins with the head, whose tag is then not
// said twice.
LogEntry with_radio_left(const BatchTexts& texts, const BlockSummary& summary, LogEntry entry) {
    // Without a radio_left text the entry is returned unchanged.
    if (summary.radio_left.empty()) return entry;
    std::string_view rest = entry.message;
    // The tag comes off only when a space follows it. With tag "[CI-V 1A 01]", "[CI-V 1A 01]
    // Lecture … terminée" becomes the radio_left sentence followed by "Lecture … terminée". An
    // empty tag strips nothing.
    if (!texts.tag.empty() && rest.starts_with(texts.tag) && rest.substr(texts.tag.size()).starts_with(' '))
        rest.remove_prefix(texts.tag.size() + 1);
    entry.message = radio_left_sentence(texts.head, summary) + std::string(rest);
    return entry;
}

}  // namespace

std::optional<LogEntry> batch_closing_entry(const BatchTexts& texts, const BlockSummary& summary,
                                            const std::optional<std::string>& stop,
                                            std::string_view first_refusal) {
    const bool complete = summary.failures.empty() && summary.failed == 0 && summary.refused == 0;
    const std::string changes = text_changes_sentence(summary.changed.size());
    // A non-empty changes sentence keeps an otherwise complete batch off the `done` line, so it
    // falls through to the counted "terminée" line.
    if (complete && !stop && changes.empty()) {
        if (texts.done.empty()) return std::nullopt;
        return make_log_entry(LogKind::Info, std::string(texts.done));
    }
    // A stop takes precedence: a stopped batch always gets the "interrompue" form, even when
    // nothing was sent.
    if (!stop && nothing_sent(summary))
        return make_log_entry(LogKind::Err, fmt::format("{} : {}.{}", texts.head,
                                                        nothing_sent_text(texts.nothing_sent, summary),
                                                        failed_items_text(summary.failures)));
    // Refusals, and items held back or kept back (never on the wire), are counted apart.
    const std::string counts = fmt::format(
        "{}/{} échanges réussis{}.{}{}{}", summary.succeeded(), summary.exchanged(),
        split_failure_counts(summary, first_refusal), texts.reads ? " Valeurs non lues conservées." : "",
        failed_items_text(summary.failures), changes);
    if (stop)
        return with_radio_left(texts, summary,
                               make_log_entry(LogKind::Err, fmt::format("{} interrompue : {}. {}", texts.head, *stop, counts)));
    // ERR only when no exchange succeeded, WARN otherwise.
    return with_radio_left(texts, summary, make_log_entry(summary.succeeded() == 0 ? LogKind::Err : LogKind::Warn,
                                                          fmt::format("{} terminée : {}", texts.head, counts)));
}

LogList batch_end_lines(const BatchTexts& texts, const BlockSummary& summary, const std::optional<std::string>& stop,
                        std::string_view first_refusal) {
    LogList lines;
    // With own_lines the exchanges already journaled each failure, so none is repeated here.
    if (!texts.own_lines) {
        const LogKind kind = texts.reads ? LogKind::Warn : LogKind::Err;
        for (const ItemFailure& failure : summary.failures)
            lines.push_back(make_log_entry(kind, failure_text(texts.tag, failure)));
    }
    if (!summary.changed.empty())
        lines.push_back(make_log_entry(LogKind::Warn, text_changes_text(texts.tag, summary.changed)));
    // The closing line is pushed last; run_batch reads it as end_lines.back().
    if (auto closing = batch_closing_entry(texts, summary, stop, first_refusal)) lines.push_back(std::move(*closing));
    return lines;
}

BatchRun run_batch(App& app, const BatchTexts& texts, const std::function<BlockSummary(LogList& lines)>& exchanges) {
    // Without a port no exchange runs and failed_transfer_line is left as it was.
    if (!app.port) {
        app.journal_line(LogKind::Err, texts.without_port.empty()
                                           ? fmt::format("{} : {}", texts.head, kNotConnectedText)
                                           : std::string(texts.without_port));
        return BatchRun::NotRun;
    }
    if (!texts.start.empty()) app.journal_line(LogKind::Info, std::string(texts.start));
    app.failed_transfer_line.reset();
    LogList lines;
    BlockSummary summary;
    std::optional<std::string> stop;
    std::string first_refusal;
    {
        // The watch lives only for this block; its stop reason and first refusal are read before
        // it is destroyed.
        const LinkWatch watch;
        summary = exchanges(lines);
        stop = watch.stop_reason(summary.last_answered);
        first_refusal = watch.first_refusal();
    }
    // The exchanges' own lines go in before the end lines.
    for (LogEntry& line : lines) app.journal.push_back(std::move(line));
    LogList end_lines = batch_end_lines(texts, summary, stop, first_refusal);
    // The closing line, when the batch has one, is the last of them: the App shows it when it warns.
    const bool complete = !stop && summary.failures.empty() && summary.failed == 0 && summary.refused == 0;
    if (!end_lines.empty()) note_transfer_end(app, end_lines.back(), complete);
    for (LogEntry& line : end_lines) app.journal.push_back(std::move(line));
    // The port is dropped only after every line is journaled.
    drop_lost_port(app);
    return complete ? BatchRun::Complete : BatchRun::Incomplete;
}

void read_batch_or_ask(App& app, std::string replaces, BlocksPart part, const BatchTexts& texts,
                       BatchExchanges exchanges) {
    // `texts` is captured by reference and `exchanges` is moved into the callback, which reads
    // both when it runs.
    read_or_ask(app, std::move(replaces), std::move(part), [&texts, exchanges = std::move(exchanges)](App& target) {
        return run_batch(target, texts, [&](LogList& lines) { return exchanges(target, lines); }) == BatchRun::Complete;
    });
}

void write_batch_and_mark(App& app, const BlocksPart& part, const BatchTexts& texts, const BatchExchanges& exchanges) {
    // Everything is captured by reference here.
    write_and_mark(app, part, [&](App& target) {
        return run_batch(target, texts, [&](LogList& lines) { return exchanges(target, lines); }) == BatchRun::Complete;
    });
}

}  // namespace varnolt
