/*
 * Builds the band-stacking tab's toolbar and its whole-table actions: read all, write all, the
 * factory reset, and the page of band sections. Read and write all hand a lambda over the whole
 * band_stacks block to the shared batch helpers, together with the texts that open and close the
 * journal. The reset replaces band_stacks through change_or_ask. The button captions count only
 * the bands that radio_band_byte knows, at three registers each.
 */
#include "ui/tab_stacking/tab_stacking.hpp"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "civ/band_codes.hpp"
#include "civ/band_stacks.hpp"
#include "model/factory.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/batch_lines.hpp"
#include "ui/mod/tab_page.hpp"

namespace varnolt {
namespace {

// 13 bands of 3 registers, but the radio keeps none for 70 MHz and 5 MHz: 33 are exchanged.
constexpr BatchTexts kReadAll{"[CI-V 1A 01]", "[CI-V 1A 01] Lecture des 33 registres d'empilement",
                              "[CI-V 1A 01] Lecture des 33 registres d'empilement terminée.", true};
// These are the same fields as kReadAll, named here; reads is false, and only this set gives a
// nothing_sent text.
constexpr BatchTexts kWriteAll{.tag = "[CI-V 1A 01]",
                               .head = "[CI-V 1A 01] Écriture des 33 registres d'empilement",
                               .done = "[CI-V 1A 01] Écriture des 33 registres d'empilement terminée.",
                               .reads = false,
                               .nothing_sent = "aucun registre envoyé"};
constexpr std::string_view kResetDone = "Band Stacking Registers réinitialisés aux valeurs d'origine.";

// Counts only the bands that have a radio byte: for example, 13 bands of which 2 have none gives
// 11, and so 33 registers in the captions.
std::size_t exchanged_band_count(const std::vector<BandStack>& band_stacks) {
    return static_cast<std::size_t>(std::count_if(band_stacks.begin(), band_stacks.end(), [](const BandStack& band) {
        return radio_band_byte(band.BandCode).has_value();
    }));
}

}  // namespace

// The warnings of the bands without registers come first, then the batch's end lines.
void read_all_band_stacks(App& app) {
    // The lambda reads into the App it is handed, and the part limits the transfer to the
    // band_stacks block.
    read_batch_or_ask(app, "La lecture des registres d'empilement remplace celles des piles de bandes.",
                      block_part(&TransferBlocks::band_stacks), kReadAll, [](App& target, LogList& lines) {
                          return read_band_stacks(target.port.get(), target.civ_address, target.band_stacks, &lines);
                      });
}

void write_all_band_stacks(App& app) {
    // Writes every band of the given App's band_stacks; the part names the same block as the read.
    write_batch_and_mark(app, block_part(&TransferBlocks::band_stacks), kWriteAll, [](App& target, LogList& lines) {
        return write_band_stacks(target.port.get(), target.civ_address, target.band_stacks, &lines);
    });
}

void reset_band_stacks(App& app) {
    // The done line is journalled inside the lambda, so it appears only when the change is
    // actually made.
    change_or_ask(app, "Réinitialiser aux valeurs usine remplace celles des piles de bandes.", [](App& target) {
        target.band_stacks = make_default_band_stacks();
        target.journal_line(LogKind::Info, std::string(kResetDone));
    });
}

void show_stacking_toolbar(App& app) {
    // The counts say what travels: the bands the radio keeps no registers for are not exchanged.
    const std::size_t bands = exchanged_band_count(app.band_stacks);
    // Three registers per exchanged band, for example 11 bands gives 33.
    const std::size_t registers = 3 * bands;
    const std::string read = fmt::format("📥 Lire les {} Registres (1A 01)", registers);
    const std::string read_hint =
        fmt::format("Interroge l'IC-7300 pour récupérer les 3 piles de chacune des {} bandes qui en ont", bands);
    const std::string write = fmt::format("📤 Écrire les {} Registres", registers);
    const std::string write_hint =
        fmt::format("Transmet les {} registres configurés vers la mémoire de l'IC-7300", registers);
    // Read and write are enabled only while the radio is ready, while reset below is always
    // enabled.
    const ReadWriteClick click = read_write_buttons({read, read_hint}, {write, write_hint}, radio_ready(app));
    if (click.read) read_all_band_stacks(app);
    if (click.write) write_all_band_stacks(app);
    // The same text is passed to both button_width and hint_button, so the wrap decision measures
    // the button that is drawn.
    constexpr char kReset[] = "🔄 Réinitialiser aux valeurs usine";
    separator_or_wrap(button_width(kReset));
    if (hint_button(kReset, true, "Restaure les fréquences et modes par défaut du manuel constructeur Icom")) {
        reset_band_stacks(app);
    }
}

void show_band_stacking_tab(App& app) {
    // The page is given the band count, the toolbar, a title per index (code 5 gives "Bande 05 : "
    // followed by the name) and the grid per index.
    show_band_sections_page(
        app, app.band_stacks.size(), [&] { show_stacking_toolbar(app); },
        [&](std::size_t i) { return fmt::format("Bande {:02} : {}", app.band_stacks[i].BandCode, app.band_stacks[i].Name); },
        [&](std::size_t i) { show_stacking_band_grid(i, app, app.band_stacks[i].BandCode); });
}

}  // namespace varnolt
