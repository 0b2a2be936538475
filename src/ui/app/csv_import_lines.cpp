/*
 * Turns the report of an applied CSV import, with the blocks found out of range, into journal
 * lines, plus one error line for an import that failed. The lines always come in one order:
 * sections that lost rows, the refused values listed one by one, a count of those not listed,
 * notices, out-of-range blocks, then a single closing line. Every line but the closing one is a
 * warning, and the closing one is Info only when nothing at all was ignored, missing, refused,
 * noticed or out of range.
 */
#include "ui/app/csv_import_lines.hpp"

#include <fmt/format.h>

namespace varnolt {
namespace {

// "1 ligne appliquée", "2 lignes appliquées"; French keeps 0 and 1 singular.
std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    // Only a count above one takes the plural, so both 0 and 1 get the singular form, e.g. "0
    // ligne appliquée".
    return fmt::format("{} {}", count, count > 1 ? many : one);
}

std::string applied_and_ignored(std::size_t applied, std::size_t ignored) {
    return fmt::format("{}, {}", counted(applied, "ligne appliquée", "lignes appliquées"),
                       counted(ignored, "ignorée", "ignorées"));
}

// The line of a section that lost rows.
std::string section_line(const CsvSectionReport& section) {
    const std::string ignored = counted(section.ignored, "ligne ignorée", "lignes ignorées");
    switch (section.kind) {
        case CsvSectionKind::Known:
            return fmt::format("Section {} : {} ({})", section.title,
                               applied_and_ignored(section.applied, section.ignored), section.first_reason);
        case CsvSectionKind::Unknown:
            return fmt::format("Section inconnue « {} » à la ligne {} : {}", section.title, section.line, ignored);
        case CsvSectionKind::OtherUnknown:
            return fmt::format("Autres sections inconnues : {} ({})", ignored, section.first_reason);
        case CsvSectionKind::BeforeFirstTitle: return fmt::format("Hors section : {} ({})", ignored, section.first_reason);
    }
    // Reached only if kind holds a value none of the four cases name; the line is then empty.
    return {};
}

std::string joined(std::span<const std::string> texts) {
    std::string all;
    // The first text goes in bare and each later one after ", ", so {"A", "B", "C"} gives "A, B,
    // C".
    for (const std::string& text : texts) all += all.empty() ? text : ", " + text;
    return all;
}

}  // namespace

std::vector<JournalLine> csv_import_lines(std::string_view path, const CsvReadReport& report,
                                          std::span<const OutOfRangeBlock> out_of_range) {
    std::vector<JournalLine> lines;
    for (const CsvSectionReport& section : report.sections) {
        // A section applied whole gets no line of its own.
        if (section.ignored > 0) lines.push_back({LogKind::Warn, section_line(section)});
    }
    for (const CsvRefusedValue& refused : report.refused_values) {
        // An empty held means the value could not be read at all; otherwise it names the range the
        // value fell outside.
        const std::string why = refused.held.empty() ? "illisible" : fmt::format("hors de {}", refused.held);
        lines.push_back({LogKind::Warn, fmt::format("Section {} : {} : « {} » {}, ligne {}, valeur actuelle gardée",
                                                    refused.title, refused.item, refused.value, why, refused.line)});
    }
    // refused_values lists only some of the refused values, and refused_value_count counts them
    // all. For example, 7 refused with 5 listed gives "… et 2 autres valeurs refusées, valeurs
    // actuelles gardées". The test also keeps the unsigned subtraction from wrapping.
    if (report.refused_value_count > report.refused_values.size()) {
        const std::size_t others = report.refused_value_count - report.refused_values.size();
        lines.push_back({LogKind::Warn, fmt::format("… et {}, {}",
                                                    counted(others, "autre valeur refusée", "autres valeurs refusées"),
                                                    others > 1 ? "valeurs actuelles gardées" : "valeur actuelle gardée")});
    }
    for (const CsvNotice& notice : report.notices) {
        lines.push_back({LogKind::Warn, fmt::format("Section {} : {}", notice.title, notice.text)});
    }
    for (const OutOfRangeBlock& block : out_of_range) {
        const std::string what = block.misordered
                                     ? counted(block.count, "paire de limites", "paires de limites") + " dans le mauvais ordre"
                                     : counted(block.count, "valeur", "valeurs") + " hors de la plage de l'IC-7300";
        lines.push_back({LogKind::Warn, fmt::format("{} : {} ({})", block.block, what, block.first)});
    }
    // Values kept but never sent, cells left out, rows ignored, columns or records the file lacks
    // or repeats and sections it lacks are no full success.
    std::string closing = fmt::format("Configuration importée depuis {}", path);
    // The first clause follows the path after " : " and any later one after " ; ", as in "… depuis
    // f.csv : 3 lignes appliquées, 1 ignorée (raison) ; sections absentes, …".
    std::string_view between = " : ";
    if (report.ignored > 0) {
        closing += fmt::format("{}{} ({})", between, applied_and_ignored(report.applied, report.ignored),
                               report.first_reason);
        between = " ; ";
    }
    if (!report.missing_sections.empty()) {
        closing += fmt::format("{}sections absentes, valeurs actuelles gardées : {}", between,
                               joined(report.missing_sections));
    }
    // Refused values, notices and out-of-range blocks never appear in the closing text, yet any of
    // them still turns it into a warning.
    const bool whole = report.ignored == 0 && report.missing_sections.empty() && report.refused_value_count == 0 &&
                       report.notices.empty() && out_of_range.empty();
    lines.push_back({whole ? LogKind::Info : LogKind::Warn, std::move(closing)});
    return lines;
}

JournalLine csv_import_failure_line(std::string_view error) {
    return {LogKind::Err, fmt::format("Erreur import CSV : {} — configuration inchangée.", error)};
}

}  // namespace varnolt
