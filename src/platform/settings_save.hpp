#pragma once
// The toolkit saves its settings (its ini file: window geometry, open sections) in a frame, once
// their timer has run down over the frames' times. Between frames the shell saves them itself when
// that time has come, so that an idle window needs no frame for it.

#include <optional>

struct ImGuiContext;

namespace varnolt {

class SettingsSave {
public:
    // After a frame or a wait, at `now` (seconds): notes when settings just marked as changed are
    // due, and forgets them once the toolkit has saved them.
    void follow(const ImGuiContext& toolkit, double now);
    // Seconds until the settings are due; none while nothing is to be saved.
    std::optional<double> seconds_left(double now) const;
    // Saves the settings to the toolkit's ini file when they are due.
    void save_when_due(ImGuiContext& toolkit, double now);

private:
    bool pending_ = false;
    double due_at_ = 0.0;
};

}  // namespace varnolt
