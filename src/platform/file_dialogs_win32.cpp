/*
 * Shows the Windows shell's common file dialog, to pick a CSV file to open or a name to save one
 * under. Both public functions go through show_dialog, which joins a COM apartment for the length
 * of the call, creates the dialog object of the requested class, and gives it a single CSV filter,
 * a default extension, the file-system-only option and the caller's extra flags. It then places
 * the starting folder and shows the dialog modally with no owner window. A failed step or a cancel
 * yields no path. Otherwise the chosen item's file-system path is returned.
 */
#include "platform/file_dialogs.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <string>

namespace varnolt {
namespace {

using Microsoft::WRL::ComPtr;

// Scopes COM initialisation on the calling thread. CoUninitialize runs only when this object's own
// CoInitializeEx succeeded (S_OK and S_FALSE both count), so a thread that was already in a
// different apartment is left as it was.
class ComApartment {
public:
    // Apartment-threaded, with OLE1 DDE switched off.
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // A thread already in another apartment can still show the dialog.
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    // The result of CoInitializeEx, read both by usable() and by the destructor.
    HRESULT result_;
};

// Converts in two passes: the first asks for the length in UTF-16 units, and the second fills a
// string of exactly that length. Empty input returns at once, because the conversion call treats a
// zero length as an error.
std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

// The session's last folder is imposed; the documents folder only serves where the system
// remembers no folder of the program's from earlier runs. A folder the shell cannot name is
// left to the system.
void set_start_folder(IFileDialog& dialog, const std::optional<DialogFolder>& start) {
    if (!start) return;
    ComPtr<IShellItem> folder;
    if (FAILED(SHCreateItemFromParsingName(start->path.c_str(), nullptr, IID_PPV_ARGS(folder.GetAddressOf())))) return;
    // last_used tells a folder from this session (forced with SetFolder) from a suggested one
    // (SetDefaultFolder).
    if (start->last_used) {
        dialog.SetFolder(folder.Get());
    } else {
        dialog.SetDefaultFolder(folder.Get());
    }
}

std::optional<std::filesystem::path> show_dialog(REFCLSID kind, FILEOPENDIALOGOPTIONS extra_options,
                                                 const std::optional<DialogFolder>& start,
                                                 std::optional<std::string_view> default_name) {
    // Declared before the COM pointers, so they are released first and CoUninitialize only runs
    // afterwards.
    ComApartment apartment;
    if (!apartment.usable()) return std::nullopt;
    ComPtr<IFileDialog> dialog;
    if (FAILED(CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.GetAddressOf())))) {
        return std::nullopt;
    }
    const std::wstring filter_name = widen(csv_filter_name);
    const std::wstring filter_pattern = L"*." + widen(csv_extension);
    // The spec holds only pointers to filter_name and filter_pattern, which stay alive until the
    // function returns.
    const COMDLG_FILTERSPEC filter{filter_name.c_str(), filter_pattern.c_str()};
    const std::wstring extension = widen(csv_extension);
    // The dialog's own options are read and then OR-ed, so its defaults are kept. The || chain
    // stops at the first failing step.
    FILEOPENDIALOGOPTIONS options = 0;
    if (FAILED(dialog->SetFileTypes(1, &filter)) || FAILED(dialog->SetFileTypeIndex(1)) ||
        FAILED(dialog->SetDefaultExtension(extension.c_str())) || FAILED(dialog->GetOptions(&options)) ||
        FAILED(dialog->SetOptions(options | FOS_FORCEFILESYSTEM | extra_options))) {
        return std::nullopt;
    }
    set_start_folder(*dialog.Get(), start);
    // Only the save dialog passes a name; if it cannot be set, no dialog is shown.
    if (default_name && FAILED(dialog->SetFileName(widen(*default_name).c_str()))) return std::nullopt;
    // Cancelling answers HRESULT_FROM_WIN32(ERROR_CANCELLED).
    if (FAILED(dialog->Show(nullptr))) return std::nullopt;
    ComPtr<IShellItem> item;
    if (FAILED(dialog->GetResult(item.GetAddressOf()))) return std::nullopt;
    PWSTR name = nullptr;
    // The shell allocates the string. It is copied into the path before CoTaskMemFree releases it.
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) || name == nullptr) return std::nullopt;
    std::filesystem::path path(name);
    CoTaskMemFree(name);
    return path;
}

}  // namespace

std::optional<std::filesystem::path> native_open_csv_dialog(const std::optional<DialogFolder>& start) {
    // Opening requires both the file and its folder to exist.
    return show_dialog(CLSID_FileOpenDialog, FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST, start, std::nullopt);
}

std::optional<std::filesystem::path> native_save_csv_dialog(const std::optional<DialogFolder>& start,
                                                            std::string_view default_name) {
    // The shell asks before overwriting, and it appends the default CSV extension when the typed
    // name has none.
    return show_dialog(CLSID_FileSaveDialog, FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST, start, default_name);
}

}  // namespace varnolt
