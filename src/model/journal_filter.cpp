#include "model/journal_filter.hpp"

#include <numeric>

#include "util/lowercase.hpp"

namespace varnolt {
namespace {

// Appends the text lower-cased to `out`: ASCII (most messages) in one pass over the bytes, the
// other texts through the full Unicode mapping.
void append_lowered(std::string_view text, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + text.size());
    // Plain pointers: writes through the string itself would make the compiler reload its
    // buffer after every byte.
    const auto* from = reinterpret_cast<const unsigned char*>(text.data());
    char* to = out.data() + start;
    unsigned seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned c = from[i];
        seen |= c;
        to[i] = static_cast<char>(c - 'A' < 26u ? c + ('a' - 'A') : c);
    }
    if (seen < 0x80) return;
    out.resize(start);
    out += to_lower_full(text);
}

bool same_entry(const LogEntry& a, const LogEntry& b) {
    return a.kind == b.kind && a.time == b.time && a.message == b.message;
}

// The journal still begins with the entries sorted so far: it is only ever appended to, or
// emptied all at once.
bool still_holds_seen_entries(const FilteredJournal& view, const std::vector<LogEntry>& journal) {
    if (view.entries_seen == 0) return true;
    return journal.size() >= view.entries_seen && same_entry(journal[view.entries_seen - 1], view.last_seen);
}

// Everything but the filter.
void forget_entries(FilteredJournal& view) {
    FilteredJournal emptied;
    emptied.filter = std::move(view.filter);
    emptied.lowered_filter = std::move(view.lowered_filter);
    view = std::move(emptied);
}

void lower_new_messages(FilteredJournal& view, const std::vector<LogEntry>& journal) {
    for (std::size_t i = view.lowered_ends.size(); i < journal.size(); ++i) {
        append_lowered(journal[i].message, view.lowered_messages);
        view.lowered_ends.push_back(view.lowered_messages.size());
    }
}

std::string_view lowered_message(const FilteredJournal& view, std::size_t position) {
    const std::size_t start = position == 0 ? 0 : view.lowered_ends[position - 1];
    return std::string_view(view.lowered_messages).substr(start, view.lowered_ends[position] - start);
}

}  // namespace

void clear_journal(std::vector<LogEntry>& journal, FilteredJournal& view) {
    journal.clear();
    forget_entries(view);
}

std::span<const std::size_t> update_filtered_journal(FilteredJournal& view, const std::vector<LogEntry>& journal,
                                                     std::string_view filter) {
    if (!still_holds_seen_entries(view, journal)) forget_entries(view);
    if (filter != view.filter) {
        view.filter = filter;
        std::string lowered = to_lower_full(filter);
        if (lowered != view.lowered_filter) {
            view.lowered_filter = std::move(lowered);
            view.shown.clear();
            view.entries_seen = 0;
        }
    }
    if (view.entries_seen == journal.size()) return view.shown;

    const std::size_t first_new = view.entries_seen;
    if (view.lowered_filter.empty()) {
        view.shown.resize(journal.size());
        std::iota(view.shown.begin() + static_cast<std::ptrdiff_t>(first_new), view.shown.end(), first_new);
    } else {
        lower_new_messages(view, journal);
        for (std::size_t i = first_new; i < journal.size(); ++i) {
            if (lowered_message(view, i).find(view.lowered_filter) != std::string_view::npos) view.shown.push_back(i);
        }
    }
    view.entries_seen = journal.size();
    view.last_seen = journal.back();
    return view.shown;
}

}  // namespace varnolt
