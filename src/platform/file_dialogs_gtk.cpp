#include "platform/file_dialogs.hpp"

#include <gtk/gtk.h>

#include <clocale>
#include <string>
#include <system_error>

namespace varnolt {
namespace {

bool gtk_ready() {
    static const bool ready = [] {
        // GTK would otherwise switch the whole process to the user's locale, and with it the
        // decimal separator of every number that the program prints or parses.
        gtk_disable_setlocale();
        std::setlocale(LC_MESSAGES, "");
        return gtk_init_check(nullptr, nullptr) == TRUE;
    }();
    return ready;
}

// Lets GTK take the closed dialog off the screen before the caller goes on.
void settle() {
    while (gtk_events_pending()) gtk_main_iteration();
}

void add_csv_filter(GtkFileChooser* chooser) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, std::string(csv_filter_name).c_str());
    gtk_file_filter_add_pattern(filter, "*.[cC][sS][vV]");
    gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the floating reference
}

std::optional<std::filesystem::path> chosen_path(GtkFileChooser* chooser) {
    gchar* name = gtk_file_chooser_get_filename(chooser);
    if (name == nullptr) return std::nullopt;
    std::filesystem::path path(name);
    g_free(name);
    return path;
}

GtkWidget* make_chooser(GtkFileChooserAction action, const char* accept_label,
                        const std::optional<DialogFolder>& start) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(nullptr, nullptr, action, g_dgettext("gtk30", "_Cancel"),
                                                    GTK_RESPONSE_CANCEL, g_dgettext("gtk30", accept_label),
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    // GTK keeps no folder of the program's own between runs: the given one serves every time.
    if (start) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start->path.c_str());
    return dialog;
}

}  // namespace

std::optional<std::filesystem::path> native_open_csv_dialog(const std::optional<DialogFolder>& start) {
    if (!gtk_ready()) return std::nullopt;
    GtkWidget* dialog = make_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", start);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    add_csv_filter(chooser);
    std::optional<std::filesystem::path> result;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) result = chosen_path(chooser);
    gtk_widget_destroy(dialog);
    settle();
    return result;
}

std::optional<std::filesystem::path> native_save_csv_dialog(const std::optional<DialogFolder>& start,
                                                            std::string_view default_name) {
    if (!gtk_ready()) return std::nullopt;
    GtkWidget* dialog = make_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", start);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    add_csv_filter(chooser);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, std::string(default_name).c_str());
    std::optional<std::filesystem::path> result;
    while (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        const auto chosen = chosen_path(chooser);
        if (!chosen) break;
        const std::filesystem::path extended = with_default_extension(*chosen);
        std::error_code error;
        if (extended != *chosen && std::filesystem::exists(extended, error)) {
            // GTK asked about the name as typed: show the full name, so that saving again goes
            // through GTK's own question about replacing it.
            gtk_file_chooser_set_current_name(chooser, extended.filename().c_str());
            continue;
        }
        result = extended;
        break;
    }
    gtk_widget_destroy(dialog);
    settle();
    return result;
}

}  // namespace varnolt
