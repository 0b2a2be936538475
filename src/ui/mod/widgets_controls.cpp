#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <utility>

#include "ui/mod/mod.hpp"
#include "util/text.hpp"

namespace varnolt {

void show_hint(std::string_view text) {
    ImGui::BeginTooltip();
    styled_label(text, TextStyle{});
    ImGui::EndTooltip();
}

bool hint_button(const char* label, bool enabled, std::string_view hint) {
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(label);
    ImGui::EndDisabled();
    if (!hint.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hint(hint);
    return clicked;
}

namespace {

// While it lives, a paste reads the clipboard through one_line_text: the toolkit would drop a line
// break from a one-line field and join the words on both sides of it.
class OneLinePaste {
public:
    OneLinePaste() : io_(ImGui::GetIO()), read_(io_.GetClipboardTextFn), data_(io_.ClipboardUserData) {
        io_.GetClipboardTextFn = &pasted_text;
        io_.ClipboardUserData = this;
    }
    ~OneLinePaste() {
        io_.GetClipboardTextFn = read_;
        io_.ClipboardUserData = data_;
    }
    OneLinePaste(const OneLinePaste&) = delete;
    OneLinePaste& operator=(const OneLinePaste&) = delete;

private:
    static const char* pasted_text(void* self) {
        auto* paste = static_cast<OneLinePaste*>(self);
        const char* clipboard = paste->read_ != nullptr ? paste->read_(paste->data_) : nullptr;
        if (clipboard == nullptr) return nullptr;
        paste->text_ = one_line_text(clipboard);
        return paste->text_.c_str();
    }

    ImGuiIO& io_;
    const char* (*read_)(void*);
    void* data_;
    std::string text_;
};

}  // namespace

bool text_field(const char* id, std::string& text, float width, const char* placeholder) {
    ImGui::SetNextItemWidth(width);
    const OneLinePaste paste;
    return ImGui::InputTextWithHint(id, placeholder != nullptr ? placeholder : "", text.data(), text.capacity() + 1,
                                    ImGuiInputTextFlags_CallbackResize, grow_text, &text);
}

void keep_first_characters(std::string& text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;  // continuation byte
        if (characters == count) {
            text.resize(i);
            return;
        }
        ++characters;
    }
}

bool bounded_slider(const char* label, std::int64_t& value, std::int64_t lowest, std::int64_t highest,
                    const char* format, float width, std::function<std::int64_t(std::int64_t)> grid) {
    if (highest < lowest) std::swap(lowest, highest);
    const auto text = [format](std::int64_t number) {
        char buffer[64];
        ImFormatString(buffer, sizeof buffer, format, static_cast<long long>(number));
        return std::string(buffer);
    };
    // The slider works on a copy, so that merely showing a stored value changes nothing; its text
    // tells the stored value even outside the range, and a move or a typed value lands inside.
    NumberItem item;
    item.position = value;
    item.shown = text(value);
    item.opening = std::to_string(value);
    item.rule = {lowest, highest, 1, 1, text, std::move(grid)};
    ImGui::SetNextItemWidth(width);
    const NumberEdit edit = number_item(label, item);
    report_shown_text(item.shown, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    if (edit.kind == NumberEdit::Kind::none) return false;
    value = edit.value;
    return true;
}

}  // namespace varnolt
