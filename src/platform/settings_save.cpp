/*
 * Turns the toolkit's countdown to saving its settings into a clock time, so the shell can wait
 * for it and save between frames: follow notes the due time, seconds_left reports it,
 * save_when_due acts on it.
 */
#include "platform/settings_save.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace varnolt {

void SettingsSave::follow(const ImGuiContext& toolkit, double now) {
    if (toolkit.SettingsDirtyTimer <= 0.0f) {
        pending_ = false;
    } else if (!pending_) {
        pending_ = true;
        // The due time is fixed when the timer is first seen running; later frames, whose timer
        // has counted down, do not move it.
        due_at_ = now + toolkit.SettingsDirtyTimer;
    }
}

std::optional<double> SettingsSave::seconds_left(double now) const {
    if (!pending_) return std::nullopt;
    return std::max(0.0, due_at_ - now);
}

void SettingsSave::save_when_due(ImGuiContext& toolkit, double now) {
    follow(toolkit, now);  // a window moved or resized between frames marks them too
    if (!pending_ || now < due_at_) return;
    if (toolkit.IO.IniFilename != nullptr) ImGui::SaveIniSettingsToDisk(toolkit.IO.IniFilename);
    toolkit.SettingsDirtyTimer = 0.0f;
    pending_ = false;
}

}  // namespace varnolt
