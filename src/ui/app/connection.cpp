#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "civ/block_summary.hpp"
#include "civ/radio_clock.hpp"
#include "civ/radio_identity.hpp"
#include "civ/transport.hpp"
#include "model/local_time.hpp"
#include "ui/app/app.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

constexpr std::uint16_t kCp210xVendorId = 0x10C4;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::optional<unsigned> hex_digit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return std::nullopt;
}

// What the end of a link forgets: the port (its lines lowered, then released) and everything the
// radio said over it, so that nothing of it is shown once it is gone.
void forget_link(App& app) {
    close_port(app.port);
    app.probe_refusal.reset();
    app.frames_heard_at_probe = 0;
    app.probe_heard_nothing = false;
    app.firmware_version.reset();
    app.identified_radio_address.reset();
    app.last_latency_ms.reset();
    app.radio_clock_text.reset();
    app.radio_clock_failure.reset();
}

// What the banner, badge and status line say of a radio that answers nothing.
std::string silent_radio_text(std::uint32_t baud_rate) {
    return fmt::format("Pas de réponse à {} bauds. Vérifiez que la radio est allumée et configurée à {} bauds.",
                       baud_rate, baud_rate);
}

// The attempt's error line, journalled and kept for the status bar until the next attempt.
void fail_connection(App& app, std::string text) {
    app.journal_line(LogKind::Err, std::move(text));
    app.connection_failure = app.journal.back();
}

// The warning of a probe the radio refused: the refusal with its frames, and what to check.
std::string refused_probe_text(std::string_view refusal, std::uint8_t civ_address) {
    return fmt::format("La radio a refusé la lecture d'identité ({}). Vérifiez l'adresse CI-V ({:02X}h) : SET > "
                       "Connectors > CI-V sur la radio.",
                       refusal, civ_address);
}

}  // namespace

std::string transfer_running_text(const App& app) {
    return fmt::format("Un transfert est déjà en cours ({})", app.task_status);
}

void connect_port(App& app) {
    if (app.busy) {
        app.journal_line(LogKind::Err, transfer_running_text(app) + " : il tient le port, connexion impossible.");
        return;
    }
    // A new attempt: what the bar said of the last one, or of a lost link, is over.
    app.connection_failure.reset();
    app.link_lost.reset();
    if (app.selected_port.empty()) {
        fail_connection(app, "Aucun port COM sélectionné.");
        return;
    }
    app.failed_transfer_line.reset();
    forget_link(app);

    Result<SerialPortHandle> opened = open_serial_port(app.selected_port, app.baud_rate);
    if (!opened) {
        fail_connection(app, fmt::format("Échec connexion sur {} : {}", app.selected_port, opened.error()));
        return;
    }
    SerialPortHandle port = std::move(opened).value();
    // A pseudo-terminal or an odd driver may refuse these; the link works without them.
    (void)port->set_dtr(true);
    (void)port->set_rts(false);
    (void)port->purge_all();
    app.port = std::move(port);
    app.journal_line(LogKind::Info, fmt::format("Connexion établie sur {} à {} bauds (DTR: ON, RTS: OFF).",
                                                app.selected_port, app.baud_rate));
    query_firmware_version(app);
}

void disconnect_port(App& app) {
    if (app.busy) {
        app.journal_line(LogKind::Err, transfer_running_text(app) + " : il tient le port, déconnexion impossible.");
        return;
    }
    forget_link(app);
    app.link_lost.reset();
    app.connection_failure.reset();
    app.failed_transfer_line.reset();
    app.journal_line(LogKind::Info, "Port série déconnecté.");
}

bool drop_lost_port(App& app) {
    if (!app.port || !app.port->lost()) return false;
    std::string error = *app.port->lost();
    // The closing line of a job or batch that the loss stopped stays beside it in the status bar.
    forget_link(app);
    app.journal_line(LogKind::Err, fmt::format("Liaison série perdue sur {} ({}) : port fermé, reconnectez la radio.",
                                               app.selected_port, error));
    app.link_lost = std::move(error);
    return true;
}

void apply_port_list(App& app, const Result<std::vector<PortDescription>>& ports) {
    if (!ports) {
        app.journal_line(LogKind::Err, fmt::format("Erreur énumération ports : {}", ports.error()));
        return;
    }
    std::vector<std::string> names;
    names.reserve(ports->size());
    for (const PortDescription& port : *ports) names.push_back(port.name);
    std::sort(names.begin(), names.end());  // byte-wise: COM10 before COM3
    app.available_ports = std::move(names);
    // No port is chosen for the user: the first one listed is seldom the radio's (COM1 on Windows).
    app.journal_line(LogKind::Info, fmt::format("{} port(s) COM disponible(s).", app.available_ports.size()));
}

void refresh_port_list(App& app) { apply_port_list(app, list_serial_ports()); }

std::optional<std::string> find_radio_port(const std::vector<PortDescription>& ports) {
    for (const PortDescription& port : ports) {
        if (port.type != PortType::Usb) continue;
        const bool bridge_vendor = port.vendor_id == kCp210xVendorId;
        const bool bridge_product = port.product && port.product->find("CP210") != std::string::npos;
        if (bridge_vendor || bridge_product) return port.name;
    }
    return std::nullopt;
}

void apply_radio_port_detection(App& app, const Result<std::vector<PortDescription>>& ports) {
    app.journal_line(LogKind::Info, "Recherche du port USB CP210x / IC-7300...");
    if (!ports) return;
    if (auto name = find_radio_port(*ports)) {
        app.selected_port = *name;
        app.journal_line(LogKind::Info, fmt::format("Port CP210x identifié : {}", *name));
    }
}

void detect_radio_port(App& app) { apply_radio_port_detection(app, list_serial_ports()); }

void query_firmware_version(App& app) {
    if (!app.port) return;
    Clock& clock = current_clock();
    const std::chrono::milliseconds start = clock.now();
    const std::uint64_t frames_before = radio_frames_heard(*app.port);
    const RadioIdentity identity = probe_radio_identity(app.port.get(), app.civ_address);
    // A broken port is not a silent radio: the port is dropped with its own error.
    if (drop_lost_port(app)) return;
    app.frames_heard_at_probe = radio_frames_heard(*app.port);
    app.probe_heard_nothing = app.frames_heard_at_probe == frames_before;
    app.probe_refusal.reset();
    // A reply that came whole but wrong is named; silence leaves the warning alone.
    if (identity.corrupt)
        app.journal_line(LogKind::Err, fmt::format("[CI-V 19 00] Sonde d'identité : {}", *identity.corrupt));
    // A refusal is an answer: the radio is there, but not as the address field says it is.
    if (identity.refused) {
        app.journal_line(LogKind::Err, fmt::format("[CI-V 19 00] Sonde d'identité : la radio a refusé la lecture "
                                                   "d'identité ({}).",
                                                   *identity.refused));
        app.probe_refusal = refused_probe_text(*identity.refused, app.civ_address);
        return;
    }
    // Silence is the port's to tell (link_warning).
    if (!identity.address) return;
    const std::chrono::milliseconds elapsed = clock.now() - start;
    app.last_latency_ms = elapsed.count() > 0 ? static_cast<std::uint64_t>(elapsed.count()) : 0;
    app.journal_line(LogKind::Info,
                     fmt::format("Radio détectée à l'adresse {:02X}h (version du firmware non lisible en CI-V).",
                                 *identity.address));
    app.identified_radio_address = identity.address;
}

std::optional<std::string> link_warning(const App& app) {
    if (!app.port) return std::nullopt;
    if (radio_silent(*app.port)) return silent_radio_text(app.baud_rate);
    if (app.probe_refusal && radio_frames_heard(*app.port) == app.frames_heard_at_probe) return app.probe_refusal;
    return std::nullopt;
}

bool probe_refused(const App& app) {
    const std::optional<std::string> warning = link_warning(app);
    return warning && is_refusal(*warning);
}

void probe_again_once_heard(App& app) {
    if (!app.port || app.busy || app.identified_radio_address || !app.probe_heard_nothing) return;
    if (radio_frames_heard(*app.port) == app.frames_heard_at_probe) return;
    query_firmware_version(app);
}

ClockReading clock_reading_now() {
    const std::tm calendar = local_time_now().calendar;
    return ClockReading{calendar.tm_year + 1900, calendar.tm_mon + 1, calendar.tm_mday,
                        calendar.tm_hour,        calendar.tm_min,     calendar.tm_sec};
}

void sync_radio_clock_at(App& app, const ClockReading& now) {
    if (!app.port) return;
    const auto unsigned_of = [](int value) { return static_cast<unsigned>(value); };
    // The radio's time item holds hours and minutes only.
    const Status set = set_radio_clock(
        app.port.get(), app.civ_address,
        RadioDate{unsigned_of(now.year), unsigned_of(now.month), unsigned_of(now.day)},
        RadioTime{unsigned_of(now.hour), unsigned_of(now.minute)});
    if (!set) {
        app.journal_line(LogKind::Err, fmt::format("Erreur synchro RTC : {}", set.error()));
        drop_lost_port(app);
        return;
    }
    // As sent: the radio was given hours and minutes, not the PC's seconds.
    std::string text = fmt::format("{:04}/{:02}/{:02} {:02}:{:02}", now.year, now.month, now.day, now.hour, now.minute);
    app.journal_line(LogKind::Info, fmt::format("Horloge RTC synchronisée : {}", text));
    app.radio_clock_text = std::move(text);
    app.radio_clock_failure.reset();
}

void sync_radio_clock(App& app) {
    if (!app.port) return;
    sync_radio_clock_at(app, clock_reading_now());
}

std::optional<std::uint8_t> parse_civ_address(std::string_view text) {
    while (text.substr(0, 2) == "0x") text.remove_prefix(2);
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        const auto digit = hex_digit(c);
        if (!digit) return std::nullopt;
        value = value * 16 + *digit;
        if (value > 0xFF) return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace varnolt
