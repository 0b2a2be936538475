#pragma once
// Expected French texts written readably: each '~' stands for the no-break space that French puts
// before « : » and « ; » and inside « ».

#include <string>
#include <string_view>

namespace varnolt::testing {

inline std::string with_no_break_spaces(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c == '~')
            result += "\u00A0";
        else
            result.push_back(c);
    }
    return result;
}

}  // namespace varnolt::testing
