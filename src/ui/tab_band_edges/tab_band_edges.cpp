/*
 * Runs the band-edges tab: a toolbar with region templates, read-all and write-all batches and
 * clear-all, then the grid, then the row requests gathered while the grid was drawn. Each change
 * that would replace edges goes through change_or_ask, read_or_ask or read_batch_or_ask, which
 * receive a callable that applies the change to a target App. Row reads, writes and resets run
 * only after the scroll area and grid are closed. A region template only chooses the journal
 * texts: the edges always come from make_default_band_edges.
 */
#include "ui/tab_band_edges/tab_band_edges.hpp"

#include <algorithm>
#include <array>
#include <string>

#include <fmt/format.h>

#include "civ/band_edges.hpp"
#include "model/factory.hpp"
#include "model/record_lookup.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/batch_lines.hpp"
#include "ui/mod/tab_page.hpp"

namespace varnolt {
namespace {

constexpr TextStyle kStrongLabel{FontFace::bold, body_text_size, palette::near_white};

// One entry per IARU region: the button label and tooltip, then the two journal lines written when
// its template is applied.
struct RegionTemplate {
    IaruRegion region;
    std::string_view button;
    std::string_view hint;
    std::string_view applied;
    std::string_view applied_to_edges;
};

constexpr std::array<RegionTemplate, 3> kRegionTemplates{{
    {IaruRegion::One, "🇫🇷 IARU Région 1 (Europe/France + 4m)",
     "Charge les 30 bandes radioamateur harmonisées IARU R1 (136 kHz -> 70.5 MHz)",
     "Gabarit IARU Région 1 (Europe/Afrique + CB/Pirates) appliqué.",
     "Gabarit IARU Région 1 appliqué aux 30 limites de bandes."},
    {IaruRegion::Two, "🌎 IARU Région 2 (USA/FCC)",
     "Charge les bandes radioamateurs USA / Région 2 (incluant 60m 5.330..5.405 MHz)",
     "Gabarit IARU Région 2 (Amériques + CB/Pirates) appliqué.",
     "Gabarit IARU Région 2 appliqué aux 30 limites de bandes."},
    {IaruRegion::Three, "🌏 IARU Région 3 (Asie/Pacifique)", "Charge les bandes radioamateurs Région 3",
     "Gabarit IARU Région 3 (Asie/Pacifique + CB/Pirates) appliqué.",
     "Gabarit IARU Région 3 appliqué aux 30 limites de bandes."},
}};

// Each slot has its own line, a failure's included.
constexpr BatchTexts kReadAll{"[CI-V 1E 03]",
                              "[CI-V 1E 03] Lecture",
                              "[CI-V 1E 03] Lecture terminée : 30/30 limites synchronisées.",
                              true,
                              true,
                              "[CI-V 1E 03] --- Démarrage lecture des 30 User Band Edges ---",
                              "Connexion série requise pour lire les Band Edges."};
// done is left empty here; write_all_band_edges fills it on each call with the count of slots
// sent.
constexpr BatchTexts kWriteAll{.tag = "[CI-V 1E 03]",
                               .head = "[CI-V 1E 03] Écriture",
                               .done = "",
                               .reads = false,
                               .own_lines = true,
                               .nothing_sent = "aucune limite envoyée"};
// The closing line of a write-all whose every exchange succeeded: it counts the slots sent.
constexpr std::string_view kWriteAllDone =
    "[CI-V 1E 03] Écriture achevée avec succès : {0}/{0} limites validées par l'IC-7300.";

// Falls back to the first entry (Region 1) when no entry has the region.
const RegionTemplate& region_template(IaruRegion region) {
    const RegionTemplate* entry = first_record_with(kRegionTemplates, &RegionTemplate::region, region);
    return entry != nullptr ? *entry : kRegionTemplates.front();
}

void show_templates(App& app) {
    ImGui::AlignTextToFramePadding();
    styled_label("🌍 Gabarits rapides :", kStrongLabel);
    for (const RegionTemplate& entry : kRegionTemplates) {
        const std::string label(entry.button);
        // Each button moves to a new line when its width no longer fits on the current one.
        same_line_or_wrap(button_width(label));
        if (hint_button(label.c_str(), true, entry.hint)) {
            const IaruRegion region = entry.region;
            // Only the region is captured. The lambda applies the template to the App that
            // change_or_ask hands it.
            change_or_ask(app, fmt::format("Le gabarit {} remplace celles des limites de bandes.", entry.button),
                          [region](App& target) { apply_band_edge_template(target, region); });
        }
    }
}

void show_batches(App& app) {
    constexpr ButtonText kRead{"📥 Lire 30 Band Edges (1E 03)", "Interroge l'IC-7300 pour les 30 limites de bandes configurées"};
    // Both batch buttons take radio_ready(app) as their enabling condition; the write label is
    // built inline.
    const ReadWriteClick click = separated_read_write_buttons(
        kRead, {"📤 Écrire 30 Band Edges", "Écrit l'ensemble des 30 limites de bandes dans l'IC-7300"}, radio_ready(app));
    if (click.read) read_all_band_edges(app);
    if (click.write) write_all_band_edges(app);
}

// A row's read asks first when it would replace an edit of that row, and marks what it read; its
// write marks what the radio accepted; its reset asks first the same way.
void run_edge_row_requests(App& app, const BandEdgeRowRequests& requests) {
    // Maps a slot number to its row index. A slot found in no row gives band_edges.size(), one
    // past the last row.
    const auto position_of = [&](std::uint8_t slot) {
        const auto found = std::find_if(app.band_edges.begin(), app.band_edges.end(),
                                        [slot](const BandEdge& edge) { return edge.Slot == slot; });
        return static_cast<std::size_t>(found - app.band_edges.begin());
    };
    if (requests.read_slot) {
        const std::uint8_t slot = *requests.read_slot;
        // The read is wrapped in a lambda that re-runs the requests with only read_slot set, so
        // each call does one thing. Its .read result goes back to read_or_ask for marking.
        read_or_ask(app, fmt::format("La lecture du Slot {:02} remplace celles de cette limite.", slot),
                    band_edge_part(position_of(slot)), [slot](App& target) {
                        return run_band_edge_row_requests(target, BandEdgeRowRequests{.read_slot = slot}).read;
                    });
    }
    if (requests.write_slot) {
        const std::uint8_t slot = *requests.write_slot;
        // The same pattern for a write: only write_slot is set, and .written tells write_and_mark
        // what the radio accepted.
        write_and_mark(app, band_edge_part(position_of(slot)), [slot](App& target) {
            return run_band_edge_row_requests(target, BandEdgeRowRequests{.write_slot = slot}).written;
        });
    }
    if (requests.reset_row) {
        const std::size_t row = *requests.reset_row;
        // The message counts rows from 1, so row 6 shows as "Slot 07".
        change_or_ask(app, fmt::format("Réinitialiser le Slot {:02} remplace celles de cette limite.", row + 1),
                      [row](App& target) {
                          run_band_edge_row_requests(target, BandEdgeRowRequests{.reset_row = row});
                      });
    }
}

}  // namespace

void apply_band_edge_template(App& app, IaruRegion region) {
    const RegionTemplate& entry = region_template(region);
    // Every region gets the same factory edges; only the two journal lines differ.
    app.band_edges = make_default_band_edges();
    app.journal_line(LogKind::Info, std::string(entry.applied));
    app.journal_line(LogKind::Info, std::string(entry.applied_to_edges));
}

void read_all_band_edges(App& app) {
    read_batch_or_ask(app, "La lecture des 30 limites de bandes remplace celles de ces limites.",
                      block_part(&TransferBlocks::band_edges), kReadAll, [](App& target, LogList& lines) {
                          return read_band_edges(target.port.get(), target.civ_address, target.band_edges, &lines);
                      });
}

void write_all_band_edges(App& app) {
    // Without a port only this error line is written; no start line and no warning.
    if (!app.port) {
        app.journal_line(LogKind::Err, "Connexion série requise pour écrire les Band Edges.");
        return;
    }
    // Works on a copy, so the count, the empty-slot warning and the edges sent all come from the
    // same set.
    const std::vector<BandEdge> edges = app.band_edges;
    // Counts the slots that have a limit set. With 24 such slots the closing line reads "24/24".
    const auto held = static_cast<std::size_t>(
        std::count_if(edges.begin(), edges.end(), [](const BandEdge& edge) { return !is_empty_band_edge(edge); }));
    if (held > 0)
        app.journal_line(LogKind::Info, "[CI-V 1E 03] --- Démarrage écriture des 30 User Band Edges vers l'IC-7300 ---");
    // Free slots stay as the radio holds them: no documented command empties one.
    if (const auto warning = empty_slots_warning(edges)) app.journal_line(LogKind::Warn, *warning);
    // When every slot is free, the warning may still be logged, but no start line is written and
    // no batch runs.
    if (held == 0) return;
    // The pattern is a string_view constant, so it is formatted at runtime. {0} appears twice and
    // takes the same count.
    const std::string done = fmt::format(fmt::runtime(kWriteAllDone), held);
    BatchTexts texts = kWriteAll;
    texts.done = done;
    write_batch_and_mark(app, block_part(&TransferBlocks::band_edges), texts, [&](App& target, LogList& lines) {
        return write_band_edges(target.port.get(), target.civ_address, edges, &lines);
    });
}

void clear_band_edges(App& app) {
    // Each index k gets its own free edge, so slot numbers follow the row order.
    for (std::size_t k = 0; k < app.band_edges.size(); ++k) app.band_edges[k] = free_band_edge(k);
    app.journal_line(LogKind::Info, "Toutes les limites de bandes ont été réinitialisées.");
}

void show_band_edges_toolbar(App& app) {
    show_templates(app);
    show_batches(app);
    constexpr char kClearAll[] = "🧹 Vider / Désactiver tout";
    separator_or_wrap(button_width(kClearAll));
    if (hint_button(kClearAll, true, "Désactive toutes les limites et les remet à 0 Hz")) {
        // Passed as a function pointer; change_or_ask applies it to the target App.
        change_or_ask(app, "Vider / Désactiver tout remplace celles des limites de bandes.", &clear_band_edges);
    }
}

void show_band_edges_tab(App& app) {
    show_band_edges_toolbar(app);
    add_space(6);
    BandEdgeRowRequests requests;
    // Read once before the grid, so every row in this frame uses the same readiness.
    const bool ready = radio_ready(app);
    tab_scroll_area([&] {
        if (!begin_grid("band_edges_grid", 8, GridStyle{12.0f, 5.0f, 60.0f, true})) return;
        show_band_edge_rows(ready, app.band_edges, requests);
        end_grid();
    });
    // The gathered requests run after the grid and scroll area have closed.
    run_edge_row_requests(app, requests);
}

}  // namespace varnolt
