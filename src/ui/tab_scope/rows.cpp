/*
 * Draws each bandscope band's grid: a header row, then rows with lower and upper frequency fields,
 * the span, a coherence label and read and write buttons. Each limit field is marked on its own
 * when scope_limit_fits rejects it for the band. A single-edge read goes through read_or_ask and a
 * single-edge write through write_and_mark. Both are given a part that copies just that edge
 * between two TransferBlocks, and a lambda that talks to the port and journals the outcome.
 */
#include <imgui.h>

#include <array>
#include <string>

#include <fmt/format.h>

#include "civ/scope_edges.hpp"
#include "model/radio_limits.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/edge_ranges.hpp"
#include "ui/mod/tab_page.hpp"
#include "ui/tab_scope/tab_scope.hpp"

namespace varnolt {
namespace {

// One edge of one band, by the band's number and the edge's, 1-3.
BlocksPart scope_edge_part(std::uint8_t band_number, std::uint8_t edge) {
    // Records are paired by position j in both lists and picked by into's band number. For
    // example, band 5 and edge 2 copy from's edges[1] into into's edges[1] at each band-5
    // position. An edge outside 1 to the edge count copies nothing.
    return [band_number, edge](TransferBlocks& into, const TransferBlocks& from) {
        for (std::size_t j = 0; j < into.scope_bands.size() && j < from.scope_bands.size(); ++j) {
            if (into.scope_bands[j].BandNumber != band_number || edge < 1 || edge > into.scope_bands[j].edges.size())
                continue;
            into.scope_bands[j].edges[edge - 1] = from.scope_bands[j].edges[edge - 1];
        }
    };
}

constexpr int kColumns = 6;
// The array's size is kColumns, so the headers and the grid's column count cannot differ.
constexpr std::array<std::string_view, kColumns> kHeaders{"Preset", "Fréquence Début (Lower)",
                                                          "Fréquence Fin (Upper)", "Largeur (Span)", "Cohérence",
                                                          "Actions"};
constexpr TextStyle kNoSpanStyle{FontFace::regular, body_text_size, palette::grey};
constexpr TextStyle kSpanStyle{FontFace::regular, 12.0f, palette::yellow};
constexpr float kCoherenceSize = 11.0f;

void show_edge_row(App& app, std::size_t position, std::size_t t, std::uint8_t band_number, bool ready) {
    // position indexes scope_bands and t indexes the edge within it; the fields write straight
    // into this EdgePair.
    EdgePair& edge = app.scope_bands[position].edges[t];
    ImGui::TableNextRow();
    // Scoping the ids by position and edge keeps this row's widget ids apart from every other
    // row's.
    ImGui::PushID(fmt::format("scope_row_{}_{}", position, t).c_str());

    ImGui::TableNextColumn();
    show_row_badge(fmt::format("Edge {}", t + 1));
    ImGui::TableNextColumn();
    out_of_range_marked(!scope_limit_fits(band_number, edge.LowerHz), [&] {
        frequency_text_field(fmt::format("##scope_lower_{}_{}", position, t).c_str(), edge.LowerHz, 120.0f);
    });
    ImGui::TableNextColumn();
    out_of_range_marked(!scope_limit_fits(band_number, edge.UpperHz), [&] {
        frequency_text_field(fmt::format("##scope_upper_{}_{}", position, t).c_str(), edge.UpperHz, 120.0f);
    });
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    // When scope_span_text returns no text for the pair, a grey dash is shown instead.
    const auto span = scope_span_text(edge);
    if (span) {
        styled_label(*span, kSpanStyle);
    } else {
        styled_label("-", kNoSpanStyle);
    }
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    // Text and colour both come from scope_edge_coherence; only the size is fixed here.
    const ColouredText coherence = scope_edge_coherence(band_number, edge);
    styled_label(coherence.text, TextStyle{FontFace::regular, kCoherenceSize, coherence.colour});
    ImGui::TableNextColumn();
    show_scope_row_actions(ready, band_number, t, app);

    ImGui::PopID();
}

}  // namespace

void show_scope_band_grid(std::size_t position, App& app, std::uint8_t band_number) {
    framed_grid(fmt::format("scope_band_grid_{}", position), kColumns, GridStyle{12.0f, 6.0f, 70.0f, true},
                [&] { show_scope_band_rows(app, position, band_number); });
}

void show_scope_band_rows(App& app, std::size_t position, std::uint8_t band_number) {
    const bool ready = radio_ready(app);
    show_grid_header_row(kHeaders);
    // A position past the list draws the header alone.
    for (std::size_t t = 0; t < 3 && position < app.scope_bands.size(); ++t) {
        show_edge_row(app, position, t, band_number, ready);
    }
}

void show_scope_row_actions(bool radio_ready, std::uint8_t band_number, std::size_t edge_position, App& app) {
    // edge_position 0-2 becomes edge 1-3 for the calls and labels.
    const auto edge = static_cast<std::uint8_t>(edge_position + 1);
    // The buttons show only an icon; the part after ## gives each band and edge its own id, and
    // the hints carry the words.
    const std::string read = fmt::format("📥##scope_read_{}_{}", band_number, edge);
    const std::string read_hint = fmt::format("Lire Bande #{} Edge {}", band_number, edge);
    const std::string write = fmt::format("📤##scope_write_{}_{}", band_number, edge);
    const std::string write_hint = fmt::format("Écrire Bande #{} Edge {}", band_number, edge);
    const ReadWriteClick click = row_read_write_buttons({read, read_hint}, {write, write_hint}, radio_ready);
    if (click.read) read_one_scope_edge(app, band_number, edge);
    if (click.write) write_one_scope_edge(app, band_number, edge);
}

void read_one_scope_edge(App& app, std::uint8_t band_number, std::uint8_t edge) {
    // The confirm text, the edge's part and the read lambda go to read_or_ask. The lambda reads
    // into target's scope_bands, journals either the error or a success line, and returns whether
    // the read went through.
    read_or_ask(app, fmt::format("La lecture de la Bande #{} Edge {} remplace celles de cette limite.", band_number, edge),
                scope_edge_part(band_number, edge), [band_number, edge](App& target) {
                    const Status read = read_scope_edge(target.port.get(), target.civ_address, target.scope_bands,
                                                        band_number, edge);
                    if (!read) {
                        target.journal_line(LogKind::Err, fmt::format("[CI-V 27 1E] Erreur Scope Bande {} Edge {} : {}",
                                                                      band_number, edge, read.error()));
                        return false;
                    }
                    target.journal_line(LogKind::Info,
                                        fmt::format("[CI-V 27 1E] Scope Bande {} Edge {} lu.", band_number, edge));
                    return true;
                });
}

void write_one_scope_edge(App& app, std::uint8_t band_number, std::uint8_t edge) {
    // Uses the same part as the read but has no confirm text; the lambda's bool tells
    // write_and_mark whether the edge went out.
    write_and_mark(app, scope_edge_part(band_number, edge), [band_number, edge](App& target) {
        const Status written = write_scope_edge(target.port.get(), target.civ_address, target.scope_bands,
                                                band_number, edge);
        if (!written) {
            target.journal_line(LogKind::Err, fmt::format("[CI-V 27 1E] Erreur Scope Bande {} Edge {} : {}",
                                                          band_number, edge, written.error()));
            return false;
        }
        target.journal_line(LogKind::Info, fmt::format("[CI-V 27 1E] Scope Bande {} Edge {} écrit.", band_number, edge));
        return true;
    });
}

}  // namespace varnolt
