/*
 * Draws the bandscope tab's toolbar and hands the band sections to show_band_sections_page, with a
 * title and a grid for each band. Read all asks first through read_batch_or_ask, and write all
 * goes through write_batch_and_mark. Both work over the whole scope_bands block with the texts
 * below. The reset replaces the bands with the factory list after change_or_ask.
 */
#include "ui/tab_scope/tab_scope.hpp"

#include <fmt/format.h>

#include "civ/scope_edges.hpp"
#include "model/factory.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/batch_lines.hpp"
#include "ui/mod/tab_page.hpp"

namespace varnolt {
namespace {

// Positional fields: tag, head, done, and true marking a read.
constexpr BatchTexts kReadAll{"[CI-V 27 1E]", "[CI-V 27 1E] Lecture des limites du Bandscope",
                              "[CI-V 27 1E] Lecture des limites du Bandscope terminée.", true};
constexpr BatchTexts kWriteAll{.tag = "[CI-V 27 1E]",
                               .head = "[CI-V 27 1E] Écriture des limites du Bandscope",
                               .done = "[CI-V 27 1E] Écriture des limites du Bandscope terminée.",
                               .reads = false,
                               .nothing_sent = "aucune limite envoyée"};

}  // namespace

void read_all_scope_edges(App& app) {
    read_batch_or_ask(app, "La lecture des limites du Bandscope remplace celles de ces limites.",
                      block_part(&TransferBlocks::scope_bands), kReadAll, [](App& target, LogList&) {
                          return read_scope_edges(target.port.get(), target.civ_address, target.scope_bands);
                      });
}

void write_all_scope_edges(App& app) {
    write_batch_and_mark(app, block_part(&TransferBlocks::scope_bands), kWriteAll, [](App& target, LogList&) {
        return write_scope_edges(target.port.get(), target.civ_address, target.scope_bands);
    });
}

void reset_scope_bands(App& app) {
    change_or_ask(app, "Rétablir les limites usine remplace celles des limites du Bandscope.", [](App& target) {
        // The whole list is replaced, not just the edges, and two journal lines follow.
        target.scope_bands = make_default_scope_bands();
        target.journal_line(LogKind::Info, "Limites Bandscope réinitialisées aux valeurs usine.");
        target.journal_line(LogKind::Info,
                            "Limites fixes du Bandscope réinitialisées aux valeurs par défaut constructeur.");
    });
}

void show_scope_toolbar(App& app) {
    // Read all and write all take radio_ready; the reset below is passed true, so it does not
    // depend on the port.
    const ReadWriteClick click = read_write_buttons(
        {"📥 Lire les 39 Scope Edges (27 1E)", "Interroge l'IC-7300 pour récupérer les limites de scope des 13 bandes"},
        {"📤 Écrire les 39 Scope Edges", "Transmet les 39 limites configurées au Bandscope de l'IC-7300"},
        radio_ready(app));
    if (click.read) read_all_scope_edges(app);
    if (click.write) write_all_scope_edges(app);
    constexpr char kReset[] = "🔄 Rétablir les limites Scope usine";
    // The reset's width is measured first so that separator_or_wrap can decide where the button
    // goes.
    separator_or_wrap(button_width(kReset));
    if (hint_button(kReset, true, "Réinitialise les 13 bandes avec les fréquences par défaut du manuel Icom")) {
        reset_scope_bands(app);
    }
}

void show_bandscope_tab(App& app) {
    show_band_sections_page(
        app, app.scope_bands.size(), [&] { show_scope_toolbar(app); },
        [&](std::size_t j) {
            const ScopeBand& band = app.scope_bands[j];
            // {:02} pads the number, so band 3 shows as "Bande 03".
            return fmt::format("Bande {:02} : {} ({})", band.BandNumber, band.Name, band.RangeText);
        },
        [&](std::size_t j) { show_scope_band_grid(j, app, app.scope_bands[j].BandNumber); });
}

}  // namespace varnolt
