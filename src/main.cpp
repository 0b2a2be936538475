// The program's entry: logger, start-up record, window, and the frame loop until the window closes.

#include "platform/logger.hpp"
#include "platform/window_shell.hpp"
#include "ui/app/app.hpp"

int main() {
    varnolt::install_logger(varnolt::log_settings_from_environment());
    varnolt::log_startup();
    return varnolt::run_gui(varnolt::WindowOptions{}, &varnolt::create_app);
}
