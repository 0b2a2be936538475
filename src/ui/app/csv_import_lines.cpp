#include "ui/app/csv_import_lines.hpp"

#include <fmt/format.h>

namespace varnolt {
namespace {

// "1 ligne appliquée", "2 lignes appliquées"; French keeps 0 and 1 singular.
std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", count, count > 1 ? many : one);
}

std::string applied_and_ignored(std::size_t applied, std::size_t ignored) {
    return fmt::format("{}, {}", counted(applied, "ligne appliquée", "lignes appliquées"),
                       counted(ignored, "ignorée", "ignorées"));
}

std::string section_name(const CsvSectionReport& section) {
    switch (section.kind) {
        case CsvSectionKind::Known: return fmt::format("Section {}", section.title);
        case CsvSectionKind::Unknown: return "Sections inconnues";
        case CsvSectionKind::BeforeFirstTitle: return "Hors section";
    }
    return {};
}

}  // namespace

std::vector<JournalLine> csv_import_lines(std::string_view path, const CsvReadReport& report,
                                          std::span<const OutOfRangeBlock> out_of_range) {
    std::vector<JournalLine> lines;
    for (const CsvSectionReport& section : report.sections) {
        if (section.ignored == 0) continue;
        const std::string counts = section.kind == CsvSectionKind::Known
                                       ? applied_and_ignored(section.applied, section.ignored)
                                       : counted(section.ignored, "ligne ignorée", "lignes ignorées");
        lines.push_back({LogKind::Warn, fmt::format("{} : {} ({})", section_name(section), counts, section.first_reason)});
    }
    for (const CsvUnreadColumn& column : report.unread_columns) {
        const bool one = column.cells == 1;
        lines.push_back({LogKind::Warn, fmt::format("Section {} : colonne {}, {} ignorée{}, {} ({})", column.title,
                                                    column.column,
                                                    counted(column.cells, "cellule illisible", "cellules illisibles"),
                                                    one ? "" : "s", one ? "ligne appliquée" : "lignes appliquées",
                                                    column.first_cell)});
    }
    for (const OutOfRangeBlock& block : out_of_range) {
        lines.push_back({LogKind::Warn, fmt::format("{} : {} hors de la plage de l'IC-7300 ({})", block.block,
                                                    counted(block.count, "valeur", "valeurs"), block.first)});
    }
    if (report.ignored == 0) {
        // Values kept but never sent, or cells left out, are no full success.
        const LogKind kind = out_of_range.empty() && report.unread_columns.empty() ? LogKind::Info : LogKind::Warn;
        lines.push_back({kind, fmt::format("Configuration importée depuis {}", path)});
    } else {
        lines.push_back({LogKind::Warn, fmt::format("Configuration importée depuis {} : {} ({})", path,
                                                    applied_and_ignored(report.applied, report.ignored),
                                                    report.first_reason)});
    }
    return lines;
}

JournalLine csv_import_failure_line(std::string_view error) {
    return {LogKind::Err, fmt::format("Erreur import CSV : {} — configuration inchangée.", error)};
}

}  // namespace varnolt
