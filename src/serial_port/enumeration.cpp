/*
 * Lists the serial ports through libserialport, copying each port's name, transport and, for USB,
 * its ids and text fields into a PortDescription before the library's list is freed. Error codes
 * become French text, and the system's own error is worded by a platform helper.
 */
#include "serial_port/enumeration.hpp"

#include <libserialport.h>

#include "util/system_errors.hpp"

namespace varnolt {
namespace {

// Library strings may be null; those become absent fields rather than empty text.
std::optional<std::string> text_of(const char* text) {
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

std::string library_error(sp_return code) {
    // The library's own message is the system's English text: its code is worded here instead.
    if (code == SP_ERR_FAIL) {
#if defined(_WIN32)
        return win32_error_text(static_cast<std::uint32_t>(sp_last_error_code()));
#else
        return posix_error_text(sp_last_error_code());
#endif
    }
    switch (code) {
        case SP_ERR_ARG: return "argument invalide";
        case SP_ERR_MEM: return "mémoire insuffisante";
        case SP_ERR_SUPP: return "opération non prise en charge";
        default: return "échec de l'énumération";
    }
}

// The ids stay absent when the library cannot read them; on success each int is narrowed to 16
// bits.
PortDescription describe(sp_port* port) {
    PortDescription description;
    description.name = sp_get_port_name(port);
    switch (sp_get_port_transport(port)) {
        case SP_TRANSPORT_USB: {
            description.type = PortType::Usb;
            int vendor = 0;
            int product = 0;
            if (sp_get_port_usb_vid_pid(port, &vendor, &product) == SP_OK) {
                description.vendor_id = static_cast<std::uint16_t>(vendor);
                description.product_id = static_cast<std::uint16_t>(product);
            }
            description.serial_number = text_of(sp_get_port_usb_serial(port));
            description.manufacturer = text_of(sp_get_port_usb_manufacturer(port));
            description.product = text_of(sp_get_port_usb_product(port));
            break;
        }
        case SP_TRANSPORT_BLUETOOTH: description.type = PortType::Bluetooth; break;
        default: description.type = PortType::Other; break;
    }
    return description;
}

}  // namespace

Result<std::vector<PortDescription>> list_serial_ports() {
    sp_port** ports = nullptr;
    // On failure nothing is walked or freed here.
    if (const sp_return listed = sp_list_ports(&ports); listed != SP_OK) return fail(library_error(listed));
    std::vector<PortDescription> descriptions;
    // The library's array ends with a null entry; every string is copied out before the list is
    // freed.
    for (sp_port** at = ports; *at != nullptr; ++at) descriptions.push_back(describe(*at));
    sp_free_port_list(ports);
    return descriptions;
}

}  // namespace varnolt
