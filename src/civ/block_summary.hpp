#pragma once
// What a whole-block operation did, item by item, for the tabs and the jobs to journal.

#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace varnolt {

// One exchange that did not succeed: the item as the journal names it ("Canal 05", "Bande 5 Pile 2",
// "RF Power") and why (the transport's or the decoder's text, or the refusal).
struct ItemFailure {
    std::string item;
    std::string reason;
    bool operator==(const ItemFailure&) const = default;
};

struct BlockSummary {
    BlockSummary() = default;
    BlockSummary(unsigned attempted_, unsigned failed_, unsigned refused_, unsigned skipped_)
        : attempted(attempted_), failed(failed_), refused(refused_), skipped(skipped_) {}

    unsigned attempted = 0;  // settings exchanged with the radio
    unsigned failed = 0;     // of those: no usable answer (link error, time-out, a read without its value)
    unsigned refused = 0;    // of those: a write the radio answered NAK 0xFA
    unsigned skipped = 0;    // no CI-V command on the IC-7300: nothing was sent
    std::vector<ItemFailure> failures;  // one per failed or refused exchange, in order
    std::string last_answered;          // the last item the radio answered, accepting or refusing it

    unsigned succeeded() const { return attempted - failed - refused; }
    // Two summaries are equal when they count the same exchanges; what failed is compared apart.
    bool operator==(const BlockSummary& other) const {
        return attempted == other.attempted && failed == other.failed && refused == other.refused &&
               skipped == other.skipped;
    }
};

// Every refusal text of the program carries "NAK 0xFA"; no transport text does.
inline bool is_refusal(std::string_view error) { return error.find("NAK 0xFA") != std::string_view::npos; }

// One exchange of `item` whose outcome is a Status: a write, or a read that fails with its error text.
void count_exchange(BlockSummary& summary, std::string_view item, const Status& outcome);
// The same for an exchange whose failure is known without a text of its own.
void count_exchange(BlockSummary& summary, std::string_view item, bool succeeded, bool refused,
                    std::string_view reason);

// Appends what `part` counted to `summary`.
void add_summary(BlockSummary& summary, const BlockSummary& part);

// The line of one failure: "{tag} {item} : {reason}".
std::string failure_text(std::string_view tag, const ItemFailure& failure);

// What a closing line names: " Échecs : {item}, {item}…." with the first ten items, then
// " … et {n} autres."; empty without failures.
std::string failed_items_text(const std::vector<ItemFailure>& failures);

}  // namespace varnolt
