/*
 * Builds the DSP tab's toolbar and its transfers with the radio: preset profile buttons, read and
 * write buttons, and a factory reset, placed above a scroll area that holds the body. Profiles and
 * the reset go through change_or_ask with a message and a lambda. That lambda both replaces the
 * settings and writes the journal line. Reading and writing run as batches over the
 * dsp_filter_sets block. Their BatchTexts supply the tag, head, start, end and no-port lines. The
 * read passes app.dsp_filter_sets to read_dsp_filters_shown, and the write sends them through
 * write_dsp_filters.
 */
#include "ui/tab_dsp/tab_dsp.hpp"

#include <array>
#include <chrono>
#include <string>

#include <fmt/format.h>

#include "civ/dsp_filters.hpp"
#include "civ/transport.hpp"
#include "model/factory.hpp"
#include "model/log_entry.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/batch_lines.hpp"
#include "ui/mod/tab_page.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr TextStyle kStrongLabel{FontFace::bold, body_text_size, palette::near_white};

struct DspProfile {
    std::string_view button;
    std::string_view hint;
    DspMode mode;
    DspFilterSet set;
    std::string_view journal_text;
};

// Each profile replaces one mode's whole set, shape and three widths. For example, SSB DX sets
// Sharp with 2400, 2100 and 1800 Hz.
constexpr std::array<DspProfile, 3> kProfiles{{
    {"📻 SSB DX / Contest", "FIL1: 2.4 kHz Sharp, FIL2: 2.1 kHz Sharp, FIL3: 1.8 kHz Sharp", DspMode::SSB,
     {FilterShape::Sharp, 2400, 2100, 1800}, "Profil DSP 'SSB DX / Contest' appliqué."},
    {"🎧 SSB Hi-Fi / Écoute", "FIL1: 3.0 kHz Soft, FIL2: 2.7 kHz Soft, FIL3: 2.4 kHz Soft", DspMode::SSB,
     {FilterShape::Soft, 3000, 2700, 2400}, "Profil DSP 'SSB Hi-Fi' appliqué."},
    {"⚡ CW Contest Sélectif", "FIL1: 500 Hz Sharp, FIL2: 300 Hz Sharp, FIL3: 150 Hz Sharp", DspMode::CW,
     {FilterShape::Sharp, 500, 300, 150}, "Profil DSP 'CW Contest Sélectif' appliqué."},
}};

// The fields are positional, in the order kWrite names them: tag, head, done, reads, own_lines,
// start and without_port. nothing_sent is left at its default.
constexpr BatchTexts kRead{"[CI-V 1A 03]",
                           "[CI-V 1A 03] Lecture des filtres DSP",
                           "[CI-V 1A 03] --- FIN LECTURE DES FILTRES DSP ---",
                           true,
                           false,
                           "[CI-V 1A 03] --- DÉMARRAGE LECTURE DÉTAILLÉE DES FILTRES DSP ---",
                           "Connexion série requise pour lire les filtres DSP."};
constexpr BatchTexts kWrite{.tag = "[CI-V 1A 03]",
                            .head = "[CI-V 1A 03] Écriture des filtres DSP",
                            .done = "[CI-V 1A 03] --- FIN ÉCRITURE DES FILTRES DSP ---",
                            .reads = false,
                            .own_lines = false,
                            .start = "[CI-V 1A 03] --- DÉMARRAGE ÉCRITURE DES FILTRES DSP ---",
                            .without_port = "Connexion série requise pour écrire les filtres DSP.",
                            .nothing_sent = "aucune largeur envoyée"};

void show_profile_buttons(App& app) {
    for (const DspProfile& profile : kProfiles) {
        // The label is kept in a string so that c_str() and button_width see the same terminated
        // text.
        const std::string label(profile.button);
        same_line_or_wrap(button_width(label));
        if (!hint_button(label.c_str(), true, profile.hint)) continue;
        // The confirmation names the mode, taken from kDspModeTable by the profile's mode index.
        change_or_ask(app, fmt::format("Le profil {} remplace celles des filtres DSP {}.", profile.button,
                                       kDspModeTable[static_cast<std::size_t>(profile.mode)].name),
                      [&profile](App& target) {
                          target.dsp_filter_sets[static_cast<std::size_t>(profile.mode)] = profile.set;
                          target.journal_line(LogKind::Info, std::string(profile.journal_text));
                      });
    }
}

void show_transfer_buttons(App& app) {
    constexpr ButtonText kRead{"📥 Lire DSP (1A 03)", "Interroge l'IC-7300 pour toutes les largeurs et formes de filtres"};
    // One readiness reading gates both buttons.
    const ReadWriteClick click = separated_read_write_buttons(
        kRead, {"📤 Écrire DSP", "Transmet les réglages de filtrage DSP vers l'IC-7300"}, radio_ready(app));
    // Read and write are tested separately, and a read is started before a write in the same
    // frame.
    if (click.read) read_dsp_from_radio(app);
    if (click.write) write_dsp_to_radio(app);
}

}  // namespace

void show_dsp_toolbar(App& app) {
    ImGui::AlignTextToFramePadding();
    styled_label("🎛️ Profils types :", kStrongLabel);
    show_profile_buttons(app);
    show_transfer_buttons(app);
    constexpr char kReset[] = "🔄 Réinitialiser usine";
    separator_or_wrap(button_width(kReset));
    if (hint_button(kReset, true, "Restaure les réglages constructeur d'origine pour tous les modes")) {
        reset_dsp_to_factory(app);
    }
}

void read_dsp_from_radio(App& app) {
    read_batch_or_ask(app, "La lecture des filtres DSP remplace celles de leurs largeurs.",
                      block_part(&TransferBlocks::dsp_filter_sets), kRead, [](App& target, LogList& lines) {
                          return read_dsp_filters_shown(target.port.get(), target.civ_address, target.dsp_filter_sets,
                                                        lines);
                      });
}

void write_dsp_to_radio(App& app) {
    write_batch_and_mark(app, block_part(&TransferBlocks::dsp_filter_sets), kWrite, [](App& target, LogList& lines) {
        // The result of write_dsp_filters is wrapped in a BlockSummary for write_batch_and_mark.
        return BlockSummary(write_dsp_filters(target.port.get(), target.civ_address, target.dsp_filter_sets, &lines));
    });
}

void reset_dsp_to_factory(App& app) {
    change_or_ask(app, "Réinitialiser usine remplace celles des filtres DSP.", [](App& target) {
        // The reset also restores the twin PBT and notch settings, not only the filter sets.
        target.dsp_filter_sets = make_default_dsp_filter_sets();
        target.twin_pbt_notch = make_default_twin_pbt_notch();
        target.journal_line(LogKind::Info, "Filtres DSP réinitialisés aux valeurs d'usine.");
    });
}

void show_dsp_filters_tab(App& app) {
    show_dsp_toolbar(app);
    add_space(6);
    // Only the body scrolls; the toolbar above it stays in place.
    tab_scroll_area([&app] { show_dsp_body(app); });
}

}  // namespace varnolt
