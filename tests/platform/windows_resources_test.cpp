// The resources of the Windows program file, read back by the system itself: the icon group and
// its images, the version details that Explorer shows, and the manifest's settings. The Windows
// test run names the file in VARNOLT_PROGRAM_EXE.

#if defined(_WIN32)

#include "util/win32_text.hpp"  // windows.h first

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/build_info.hpp"
#include "platform/icon_file.hpp"
#include "platform/window_icon.hpp"

namespace varnolt {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The resource types RT_ICON and RT_GROUP_ICON, as numbers for the wide functions.
constexpr WORD icon_type = 3;
constexpr WORD icon_group_type = 14;

// Little-endian reads, as the icon and resource formats store their numbers. The bytes 0x34, 0x12
// give 0x1234, and u32 joins two such halves.
std::uint32_t u16(const std::uint8_t* b) { return b[0] | (b[1] << 8); }
std::uint32_t u32(const std::uint8_t* b) { return u16(b) | (u16(b + 2) << 16); }

// Opens the program file named by the variable and reads its resources. The test is skipped when
// the variable is unset or empty.
class WindowsResources : public ::testing::Test {
protected:
    std::wstring program;
    HMODULE module = nullptr;

    void SetUp() override {
        const char* named = std::getenv("VARNOLT_PROGRAM_EXE");
        if (named == nullptr || *named == 0) GTEST_SKIP() << "VARNOLT_PROGRAM_EXE names no program file";
        std::string path = named;
        // Forward slashes in the given path are turned into backslashes before the path is
        // converted to wide text.
        for (char& c : path) c = c == '/' ? '\\' : c;
        program = wide_from_utf8(path);
        // The file is mapped for its resources only, so none of the program's code runs.
        module = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr) << path << ": error " << ::GetLastError();
    }
    void TearDown() override {
        if (module != nullptr) ::FreeLibrary(module);
    }

    // Copies one resource out by type and numeric id. The copy is made from the module's mapping,
    // so the bytes stay usable after FreeLibrary, and a missing resource yields an empty vector.
    Bytes resource(WORD type, WORD id) const {
        const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
        if (found == nullptr) return {};
        const auto* data = static_cast<const std::uint8_t*>(::LockResource(::LoadResource(module, found)));
        return Bytes(data, data + ::SizeofResource(module, found));
    }
};

// The images of the icon file the code draws, in directory order.
std::vector<Bytes> drawn_icon_images() {
    // An icon file has a 6-byte header with the image count at offset 4, followed by 16-byte
    // directory entries. Each entry gives the image's byte length at +8 and its offset in the file
    // at +12.
    const Bytes file = program_icon_file();
    std::vector<Bytes> images;
    for (size_t i = 0; i < u16(&file[4]); ++i) {
        const std::uint8_t* entry = &file[6 + 16 * i];
        images.emplace_back(file.begin() + u32(entry + 12), file.begin() + u32(entry + 12) + u32(entry + 8));
    }
    return images;
}

// What the system makes of an icon image: its colour bitmap as RGBA, rows from top to bottom.
Bytes system_decoded(Bytes image, int size) {
    // TRUE asks for an icon rather than a cursor, and the size is passed for both width and height
    // so that the image for that size is the one decoded.
    const HICON icon = ::CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000,
                                                  size, size, LR_DEFAULTCOLOR);
    if (icon == nullptr) return {};
    ICONINFO info{};
    ::GetIconInfo(icon, &info);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = size;
    // A negative height asks for the rows from top to bottom, the order program_icon_pixels uses.
    format.bmiHeader.biHeight = -size;
    format.bmiHeader.biPlanes = 1;
    // 32 bits per pixel with BI_RGB returns bytes in the order blue, green, red, alpha.
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    Bytes bgra(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    const HDC screen = ::GetDC(nullptr);
    const int rows =
        ::GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(size), bgra.data(), &format, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
    // If the system returns fewer rows than asked for, the result is empty so the comparison with
    // the drawn pixels fails.
    if (rows != size) return {};
    // Blue and red are swapped so the bytes come out as RGBA.
    for (size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
    return bgra;
}

// The group resource has a 6-byte header, with type 1 (icon) at offset 2 and the count at offset
// 4, followed by 14-byte entries. In each entry the width is at byte 0, where 0 stands for 256,
// the bit count is at +6, the image size at +8, and the id of the image resource at +12.
TEST_F(WindowsResources, IconGroupHoldsTheFourSizesDrawnInCode) {
    const Bytes group = resource(icon_group_type, 1);
    ASSERT_GE(group.size(), 6u);
    ASSERT_EQ(u16(&group[2]), 1u);
    const size_t count = u16(&group[4]);
    ASSERT_EQ(count, program_icon_sizes.size());
    // No trailing bytes are allowed; with four entries, for example, the group is 6 + 56 = 62
    // bytes.
    ASSERT_EQ(group.size(), 6 + 14 * count);
    const std::vector<Bytes> drawn = drawn_icon_images();
    for (size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &group[6 + 14 * i];
        const int size = entry[0] == 0 ? 256 : entry[0];
        SCOPED_TRACE(size);
        EXPECT_EQ(size, program_icon_sizes[i]);
        EXPECT_EQ(u16(entry + 6), 32u);
        const Bytes image = resource(icon_type, static_cast<WORD>(u16(entry + 12)));
        EXPECT_EQ(image.size(), u32(entry + 8));
        // Both the embedded bytes and the pixels the system decodes from them must match what the
        // code draws for that size.
        EXPECT_TRUE(image == drawn[i]) << "the icon embedded is not the one drawn in code";
        EXPECT_EQ(system_decoded(image, size), program_icon_pixels(size));
    }
}

// Looks a name up in the string table for language 040C and code page 04B0 (1200), the pair the
// Translation check below expects. The returned length counts the closing null, which is dropped,
// and a missing or empty value yields an empty string.
std::wstring version_text(const Bytes& info, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040C04B0\\") + name;
    if (!::VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return {};
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST_F(WindowsResources, VersionDetailsNameTheProductAndItsVersionInFrench) {
    DWORD ignored = 0;
    Bytes info(::GetFileVersionInfoSizeW(program.c_str(), &ignored));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(::GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", &value, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The high word holds the major part and the low word the minor part, so 10 << 16 reads as
    // 10.0. Both lower parts are zero.
    EXPECT_EQ(fixed->dwFileVersionMS, 10u << 16);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 10u << 16);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(u16(static_cast<const std::uint8_t*>(value)), 0x040Cu) << "French (France)";
    EXPECT_EQ(u16(static_cast<const std::uint8_t*>(value) + 2), 1200u) << "Unicode texts";

    const std::wstring version = wide_from_utf8(std::string(program_version));
    EXPECT_EQ(version_text(info, L"ProductName"), L"Varnolt");
    EXPECT_EQ(version_text(info, L"ProductVersion"), version);
    EXPECT_EQ(version_text(info, L"FileVersion"), version);
    EXPECT_EQ(version_text(info, L"OriginalFilename"), L"varnolt.exe");
    EXPECT_EQ(utf8_from_wide(version_text(info, L"FileDescription")),
              "Varnolt - réglages et mémoires de l'Icom IC-7300 (CI-V)");
}

std::wstring manifest_setting(HANDLE context, const wchar_t* space, const wchar_t* name) {
    wchar_t value[128] = {};
    SIZE_T written = 0;
    // The buffer holds up to 128 characters; a setting that cannot be read comes back as an empty
    // string.
    if (!::QueryActCtxSettingsW(0, context, space, name, value, std::size(value), &written)) return {};
    return value;
}

TEST_F(WindowsResources, ManifestAsksForPerMonitorDpiUtf8AndCommonControls6) {
    ACTCTXW request{};
    request.cbSize = sizeof(request);
    // The manifest is taken from the program file's resource with id 1.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    // The system reads the manifest as it would at start; a malformed one is refused here.
    const HANDLE context = ::CreateActCtxW(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
    EXPECT_EQ(manifest_setting(context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
              L"true/pm");
    EXPECT_EQ(manifest_setting(context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(manifest_setting(context, L"http://schemas.microsoft.com/SMI/2019/WindowsSettings", L"activeCodePage"),
              L"UTF-8");

    // The context's assemblies: the program's own, then what it depends on.
    std::wstring dependencies;
    // Indexing starts at 2 because index 1 is the program's own assembly. The first query, with no
    // buffer, only reports the size needed; a size of 0 or a failed second query ends the list.
    for (DWORD index = 2;; ++index) {
        SIZE_T needed = 0;
        ::QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &needed);
        if (needed == 0) break;
        std::vector<std::uint8_t> buffer(needed);
        if (!::QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, buffer.data(),
                            buffer.size(), &needed))
            break;
        const auto* assembly = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
        if (assembly->lpAssemblyEncodedAssemblyIdentity != nullptr)
            dependencies += std::wstring(assembly->lpAssemblyEncodedAssemblyIdentity) + L"\n";
    }
    ::ReleaseActCtx(context);
    const std::string listed = utf8_from_wide(dependencies);
    EXPECT_NE(listed.find("Microsoft.Windows.Common-Controls"), std::string::npos) << listed;
    // Any Common Controls version beginning with 6.0 satisfies this check.
    EXPECT_NE(listed.find("version=\"6.0"), std::string::npos) << listed;
}

}  // namespace
}  // namespace varnolt

#endif
