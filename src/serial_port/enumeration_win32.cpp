// The port list from the system itself, where libserialport is not at hand: the names from the
// registry's SERIALCOMM map (every COM port the drivers publish), the USB details from SetupAPI.

#include "util/win32_text.hpp"  // windows.h first
// clang-format off
#include <devguid.h>
#include <setupapi.h>
// clang-format on

#include <cwchar>
#include <cwctype>
#include <string>

#include <fmt/format.h>

#include "serial_port/enumeration.hpp"

namespace varnolt {
namespace {

// A REG_SZ value may or may not carry its terminating null.
std::wstring trimmed(const wchar_t* text, DWORD bytes) {
    std::wstring value(text, bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return value;
}

// The hexadecimal number after a tag such as VID_ in a hardware id (USB\VID_10C4&PID_EA60).
std::optional<std::uint16_t> hex_after(const std::wstring& id, const wchar_t* tag) {
    const auto at = id.find(tag);
    if (at == std::wstring::npos) return std::nullopt;
    const std::size_t start = at + std::wcslen(tag);
    if (start + 4 > id.size()) return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = start; i < start + 4; ++i) {
        const wchar_t c = id[i];
        if (!std::iswxdigit(c)) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(std::iswdigit(c) ? c - L'0' : (std::towupper(c) - L'A' + 10));
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<std::wstring> device_property(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t buffer[512] = {};
    DWORD type = 0;
    DWORD size = 0;
    if (!::SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, reinterpret_cast<BYTE*>(buffer),
                                             sizeof(buffer) - sizeof(wchar_t), &size))
        return std::nullopt;
    // A multi-string (the hardware ids) is read up to its first entry, the most specific one.
    return std::wstring(buffer);
}

std::optional<std::wstring> port_name_of(HDEVINFO set, SP_DEVINFO_DATA& device) {
    const HKEY key = ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) return std::nullopt;
    wchar_t name[64] = {};
    DWORD size = sizeof(name) - sizeof(wchar_t);
    DWORD type = 0;
    const LSTATUS read = ::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
    ::RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    return trimmed(name, size);
}

// Fills in what SetupAPI knows of the port with that name: USB or not, the ids, the device text.
void add_device_details(PortDescription& description, const std::wstring& name) {
    const HDEVINFO set = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        const auto port_name = port_name_of(set, device);
        if (!port_name || _wcsicmp(port_name->c_str(), name.c_str()) != 0) continue;
        const auto hardware_id = device_property(set, device, SPDRP_HARDWAREID);
        if (hardware_id && (hardware_id->starts_with(L"USB\\") || hardware_id->find(L"VID_") != std::wstring::npos)) {
            description.type = PortType::Usb;
            description.vendor_id = hex_after(*hardware_id, L"VID_");
            description.product_id = hex_after(*hardware_id, L"PID_");
            if (const auto maker = device_property(set, device, SPDRP_MFG)) description.manufacturer = utf8_from_wide(*maker);
            if (const auto text = device_property(set, device, SPDRP_FRIENDLYNAME))
                description.product = utf8_from_wide(*text);
            else if (const auto desc = device_property(set, device, SPDRP_DEVICEDESC))
                description.product = utf8_from_wide(*desc);
        } else if (hardware_id && hardware_id->starts_with(L"BTHENUM\\")) {
            description.type = PortType::Bluetooth;
        }
        break;
    }
    ::SetupDiDestroyDeviceInfoList(set);
}

}  // namespace

Result<std::vector<PortDescription>> list_serial_ports() {
    std::vector<PortDescription> descriptions;
    HKEY map = nullptr;
    const LSTATUS opened =
        ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &map);
    // No map at all: the system has no serial port.
    if (opened == ERROR_FILE_NOT_FOUND) return descriptions;
    if (opened != ERROR_SUCCESS) {
        return fail(fmt::format("registre inaccessible : {}", system_text(static_cast<DWORD>(opened))));
    }
    for (DWORD index = 0;; ++index) {
        wchar_t value_name[256] = {};
        DWORD value_name_length = 255;
        wchar_t data[64] = {};
        DWORD data_size = sizeof(data) - sizeof(wchar_t);
        DWORD type = 0;
        const LSTATUS read = ::RegEnumValueW(map, index, value_name, &value_name_length, nullptr, &type,
                                             reinterpret_cast<BYTE*>(data), &data_size);
        if (read == ERROR_NO_MORE_ITEMS) break;
        if (read != ERROR_SUCCESS || type != REG_SZ) continue;
        const std::wstring name = trimmed(data, data_size);
        if (name.empty()) continue;
        PortDescription description;
        description.name = utf8_from_wide(name);
        add_device_details(description, name);
        descriptions.push_back(std::move(description));
    }
    ::RegCloseKey(map);
    return descriptions;
}

}  // namespace varnolt
