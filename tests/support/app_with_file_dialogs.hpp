#pragma once
// A test fixture: the App run headless, whose open and save dialogs both answer one file in a
// folder of its own, removed when the test ends. Tests of the file menu read and write there.

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/file_dialogs.hpp"
#include "support/temp_path.hpp"
#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"

namespace varnolt::testing {

template <class Base>
class AppWithFileDialogs : public Base {
protected:
    AppWithFileDialogs(std::string_view folder_stem, std::string_view file_name)
        : folder(unique_temp_path(folder_stem)), file(folder / file_name) {
        std::filesystem::create_directories(folder);
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        driver.run_frames(3);
    }
    ~AppWithFileDialogs() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    UiDriver driver;
    App app = construct_app(driver.creation_context());
    std::filesystem::path folder;
    std::filesystem::path file;
    ScopedFileDialogs dialogs{FileDialogs{[this](const auto&...) { return std::optional(file); },
                                          [this](const auto&...) { return std::optional(file); }}};
};

}  // namespace varnolt::testing
