#pragma once
// Whether the toolkit has settled after a frame: the frame showed what the one before showed, and
// no window is still hidden while the toolkit measures it before showing it.

#include <vector>

struct ImDrawData;
struct ImGuiContext;

namespace varnolt {

class FrameSettling {
public:
    // Call once after each frame's render with that frame's draw data; remembers it for the next.
    bool settled(const ImGuiContext& context, const ImDrawData& frame);
    // A window is hidden while the toolkit measures it before showing it.
    static bool measuring_a_window(const ImGuiContext& context);

private:
    std::vector<char> last_;
    std::vector<char> current_;
};

}  // namespace varnolt
