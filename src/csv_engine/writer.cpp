/*
 * Writes the configuration as CSV: a comment header, then each section in Section order with its
 * title row, its column row and its data rows. LineWriter formats lines into one buffer and hands
 * it to a sink once it holds 64 KiB, and again at the end. write_lines builds the text once. The
 * two write_csv overloads differ only in their sink: one writes to an ostream, and the other
 * writes to a FileReplacement and then moves the result over the target. The first sink failure
 * stops all further output and becomes the returned status.
 */
#include "csv_engine/csv_engine.hpp"

#include <cerrno>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "csv_engine/section_table.hpp"
#include "platform/file_replace.hpp"
#include "platform/path_text.hpp"
#include "util/system_errors.hpp"

namespace varnolt {

using namespace csv_format;

namespace {

// Enums are written as their numeric value. For a bool, the non-template overload below is an
// exact match and wins over this template, so flags come out as 1 or 0 rather than fmt's true or
// false.
template <class E>
unsigned code(E value) {
    return static_cast<unsigned>(value);
}

unsigned code(bool value) { return value ? 1U : 0U; }

// Formats the file line by line and hands it on in blocks to a sink; the first failure of the
// sink ends the writing.
class LineWriter {
public:
    using Sink = std::function<Status(std::string_view)>;
    explicit LineWriter(Sink sink) : sink_(std::move(sink)) {}

    template <class... Args>
    void line(fmt::format_string<Args...> format, Args&&... args) {
        // After a failure, later lines are dropped before they are formatted, so the rest of the
        // writing costs little.
        if (!error_.empty()) return;
        fmt::format_to(std::back_inserter(buffer_), format, std::forward<Args>(args)...);
        buffer_.push_back('\n');
        // The check runs after the line is appended, so a block can exceed kBlockSize by up to one
        // line.
        if (buffer_.size() >= kBlockSize) flush();
    }

    // Sends whatever is left in the buffer. A sink error from any block is reported here, once,
    // with the CSV write prefix.
    Status finish() {
        flush();
        if (!error_.empty()) return fail(fmt::format("Erreur d'écriture CSV : {}", error_));
        return {};
    }

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;

    // The buffer is cleared even when sending fails. After the first error the sink is never
    // called again.
    void flush() {
        if (error_.empty() && !buffer_.empty()) {
            if (Status sent = sink_(buffer_); !sent) error_ = sent.error();
        }
        buffer_.clear();
    }

    Sink sink_;
    std::string buffer_;
    std::string error_;
};

// Every section starts with its title and column rows. Data rows follow, with text fields quoted
// and passed through escape_csv_text and numbers written bare.
void write_section(LineWriter& w, Section section, const CsvConfigView& c) {
    const SectionFormat& format = format_of(section);
    w.line("{}", format.title);
    w.line("{}", format.columns);
    switch (section) {
        case Section::Metadata:
            w.line("\"{}\",\"{}\",\"{}\",\"{}\"", escape_csv_text(c.metadata.Callsign),
                   escape_csv_text(c.metadata.ProfileName), escape_csv_text(c.metadata.Notes),
                   escape_csv_text(c.metadata.LastSaved));
            break;
        case Section::Memories:
            for (const MemoryChannel& m : c.memories) {
                w.line("{},\"{}\",{},{},{},{},{},{},{},{},{},{},{},{}", m.Channel, escape_csv_text(m.Name),
                       m.FrequencyHz, code(m.Mode), m.Filter, code(m.DataMode), code(m.Duplex), m.OffsetHz,
                       code(m.ToneMode), m.ToneHz, m.TSqlHz, code(m.Skip), m.Select, code(m.Split));
            }
            break;
        case Section::BandEdges:
            for (const BandEdge& e : c.band_edges) {
                w.line("{},{},\"{}\",{},{}", e.Slot, code(e.Enabled), escape_csv_text(e.Description), e.LowerHz,
                       e.UpperHz);
            }
            break;
        case Section::CwMemories:
            for (const CwMemory& m : c.cw_memories) {
                w.line("{},\"{}\",\"{}\"", m.Slot, escape_csv_text(m.Name), escape_csv_text(m.Text));
            }
            break;
        case Section::RttyMemories:
            for (const RttyMemory& m : c.rtty_memories) w.line("{},\"{}\"", m.Slot, escape_csv_text(m.Text));
            break;
        case Section::VoiceMemories:
            for (const VoiceMemory& m : c.voice_memories) w.line("{},\"{}\"", m.Slot, escape_csv_text(m.Title));
            break;
        case Section::ScopeFixedEdges:
            for (const ScopeBand& band : c.scope_bands) {
                // Each band writes one row per edge, numbered from 1. For example, the third edge
                // of band 2 becomes "2,3,lower,upper".
                for (std::size_t i = 0; i < band.edges.size(); ++i) {
                    w.line("{},{},{},{}", band.BandNumber, i + 1, band.edges[i].LowerHz, band.edges[i].UpperHz);
                }
            }
            break;
        case Section::PresetsData:
            for (const DataPreset& p : c.data_presets) {
                w.line("{},\"{}\",{},{},{},{},{}", p.Slot, escape_csv_text(p.Name), code(p.DataModSource),
                       p.UsbModLevel, p.FilterBwHz, code(p.AgcSpeed), code(p.ForceFlatEq));
            }
            break;
        case Section::DspFilters:
            // Each mode gets one row, in index order, led by its word. Where dsp_mode_has_shape is
            // false, 0 is written in place of the stored Shape.
            for (std::size_t mode = 0; mode < kDspModeCount; ++mode) {
                const DspFilterSet& set = c.dsp_filter_sets[mode];
                w.line("{},{},{},{},{}", kDspModeWords[mode], dsp_mode_has_shape(mode) ? code(set.Shape) : 0U,
                       set.FIL1_Hz, set.FIL2_Hz, set.FIL3_Hz);
            }
            break;
        case Section::AdvancedSettings:
            // Each key holds a member pointer in a variant. The visit reads that member from
            // c.advanced. Bools go through code to become 1 or 0, and every other field type is
            // cast to std::int64_t so that each prints as a plain number.
            for (const AdvancedKey& key : kAdvancedKeys) {
                std::visit(
                    [&](auto member) {
                        const auto value = c.advanced.*member;
                        // value is declared const auto, so its type is const-qualified and the
                        // comparison has to name const bool.
                        if constexpr (std::is_same_v<decltype(value), const bool>) {
                            w.line("{},{}", key.key, code(value));
                        } else {
                            w.line("{},{}", key.key, static_cast<std::int64_t>(value));
                        }
                    },
                    key.field);
            }
            break;
        case Section::BandStackingRegisters:
            // Each register gets its own row, with the band's code repeated in front of it.
            for (const BandStack& band : c.band_stacks) {
                for (const StackRegister& r : band.registers) {
                    w.line("{},{},{},{},{},{},{},{},{}", band.BandCode, r.StackIndex, r.FrequencyHz, code(r.Mode),
                           code(r.DataMode), r.Filter, code(r.ToneMode), r.RepeaterToneHz, r.TSqlHz);
                }
            }
            break;
        // These three sections write one row each. The braces scope the local reference to its
        // case.
        case Section::RttyDecoderSettings: {
            const RttyDecoderSettings& d = c.rtty_decoder;
            w.line("{},{},{},{},{},{},{},{},{}", d.MarkHz, d.ShiftHz, code(d.KeyingPolarityRev), code(d.DecodeUsos),
                   code(d.AutoCrLf), code(d.TwinPeakFilter), code(d.TimeStampMode), code(d.SdLogging),
                   code(d.LogFormat));
            break;
        }
        case Section::KeyAssignments: {
            const KeyAssignments& k = c.key_assignments;
            w.line("{},{},{},{},{},{},{}", code(k.MicUpKey), code(k.MicDownKey), code(k.MicSpeed),
                   code(k.VoxBehavior), code(k.AutoTuneEnabled), code(k.MultiDialRole), code(k.TunerLongPushBypass));
            break;
        }
        case Section::SdRecorderSettings: {
            const SdRecorderSettings& s = c.sd_recorder;
            w.line("{},{},{},{},{},{},{}", code(s.RecMode), code(s.RxCondition), code(s.FileSplit),
                   code(s.PttAutoRec), code(s.PrevRecBuffer), code(s.PlayerAutoMonitor), code(s.ExtraPathRec));
            break;
        }
        // These two write no data rows.
        case Section::None:
        case Section::Unrecognised:
            break;
    }
}

// Writes the header block, then the sections, with one blank line between sections and none after
// the last.
Status write_lines(const CsvConfigView& config, LineWriter::Sink sink) {
    LineWriter w(std::move(sink));
    // The rule is "# " followed by 76 '=', so it is 78 characters wide.
    const std::string rule = "# " + std::string(76, '=');
    w.line("{}", rule);
    w.line("# IC-7300 Configuration File - Version 10.0.0");
    w.line("# Généré automatiquement par varnolt");
    w.line("{}", rule);
    w.line("");
    // Sections are produced by casting the index to Section, so the file order follows the enum's
    // numbering from 0 to kSectionCount - 1.
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        if (i > 0) w.line("");
        write_section(w, static_cast<Section>(i), config);
    }
    return w.finish();
}

}  // namespace

Status write_csv(std::ostream& out, const CsvConfigView& config) {
    // errno is cleared before each write so that a failed write does not report an older error.
    // The text carries no prefix because LineWriter::finish adds one.
    Status written = write_lines(config, [&out](std::string_view bytes) -> Status {
        errno = 0;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return fail(posix_error_text(errno));
        return {};
    });
    // The final flush runs only after every block was written. Its failure gets its own prefix
    // because it happens outside LineWriter.
    if (!written) return written;
    errno = 0;
    out.flush();
    if (!out) return fail(fmt::format("Erreur d'écriture CSV : {}", posix_error_text(errno)));
    return {};
}

// The steps run in order: begin, write, finish, replace. Each runs only if the ones before it
// succeeded. On failure, the file left behind decides the message.
Status write_csv(const std::filesystem::path& path, const CsvConfigView& config) {
    Result<FileReplacement> replacement = FileReplacement::begin(path);
    if (!replacement) return fail(fmt::format("Impossible de créer le fichier CSV : {}", replacement.error()));
    Status done = write_lines(config, [&](std::string_view bytes) { return replacement->write(bytes); });
    if (done) {
        if (Status finished = replacement->finish(); !finished) {
            done = fail(fmt::format("Erreur d'écriture CSV : {}", finished.error()));
        }
    }
    if (done) {
        if (Status replaced = replacement->replace(); !replaced) {
            done = fail(fmt::format("Impossible de remplacer le fichier CSV : {}", replaced.error()));
        }
    }
    if (done) return {};
    // The old file left its name and the new one could not take it: the temporary file may be the
    // only whole copy, so it stays, and the user is told where each copy is.
    if (const FileReplacement::CopiesLeft& left = replacement->copies_left(); !left.new_contents.empty()) {
        std::string text = fmt::format("{} ; le nouveau contenu est resté dans {}", done.error(),
                                       path_text(left.new_contents));
        text += left.old_contents.empty()
                    ? std::string(" ; l'ancien contenu est introuvable")
                    : fmt::format(" ; l'ancien contenu est dans {}", path_text(left.old_contents));
        return fail(std::move(text));
    }
    // The path is copied before discard so that the message can still name the file if removing it
    // fails.
    const std::filesystem::path temporary = replacement->temporary();
    // A failed removal is appended to the first error. Otherwise the first error is returned
    // unchanged.
    if (Status removed = replacement->discard(); !removed) {
        return fail(fmt::format("{} ; fichier temporaire {} non supprimé : {}", done.error(), path_text(temporary),
                                removed.error()));
    }
    return done;
}
}  // namespace varnolt
