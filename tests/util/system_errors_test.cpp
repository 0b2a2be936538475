/*
 * Checks the French texts that posix_error_text, win32_error_text and error_code_text give for
 * error codes, including the "erreur système N" fallback for codes no table lists. A further test
 * walks both tables through posix_error_texts and win32_error_texts. It requires unique codes and
 * non-empty, valid UTF-8 texts that start without an ASCII capital and end without a period.
 */
#include "util/system_errors.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <ios>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "util/text.hpp"

namespace varnolt {
namespace {

struct PosixCase {
    int code;
    std::string text;
};

TEST(SystemErrors, PosixCodesInFrench) {
    const std::vector<PosixCase> cases{
        {ENOENT, "fichier ou dossier introuvable"},
        {EACCES, "accès refusé"},
        {EIO, "erreur d'entrée-sortie"},
        {EBUSY, "déjà utilisé par un autre programme"},
        {ENOTTY, "ce n'est pas un port série"},
        {ENOSPC, "disque plein"},
        {EISDIR, "c'est un dossier, pas un fichier"},
        // A stream that failed without setting errno.
        {0, "erreur d'entrée-sortie"},
        {-1, "erreur système -1"},
        {99999, "erreur système 99999"},
    };
    // Zero shares the EIO text, while negative and unlisted codes fall back to the number written
    // out.
    for (const auto& c : cases) EXPECT_EQ(posix_error_text(c.code), c.text) << c.code;
}

struct Win32Case {
    std::uint32_t code;
    std::string text;
};

TEST(SystemErrors, Win32CodesInFrench) {
    // The last row shows the code printed as unsigned: 4294967295 rather than -1.
    const std::vector<Win32Case> cases{
        {1, "fonction refusée par le périphérique"},
        {2, "fichier introuvable"},
        {3, "chemin introuvable"},
        {5, "accès refusé"},
        {21, "périphérique non prêt"},
        {32, "fichier utilisé par un autre programme"},
        {50, "opération non prise en charge"},
        {112, "disque plein"},
        {1176, "le nouveau fichier n'a pas pu être mis en place"},
        {1460, "délai dépassé"},
        {0, "erreur système 0"},
        {9999, "erreur système 9999"},
        {0xFFFFFFFFu, "erreur système 4294967295"},
    };
    for (const auto& c : cases) EXPECT_EQ(win32_error_text(c.code), c.text) << c.code;
}

// A code listed twice would hide its second text; the texts follow " : " in longer lines.
TEST(SystemErrors, EachTableListsACodeOnceWithALowerCaseText) {
    for (const auto table : {posix_error_texts(), win32_error_texts()}) {
        // A 64-bit set holds both the int POSIX codes and the unsigned 32-bit Win32 codes without
        // narrowing.
        std::set<std::int64_t> seen;
        for (const SystemErrorText& row : table) {
            EXPECT_TRUE(seen.insert(row.code).second) << "code listed twice: " << row.code;
            // ASSERT so that front() and back() below never run on an empty text.
            ASSERT_FALSE(row.text.empty()) << row.code;
            EXPECT_TRUE(is_valid_utf8(row.text)) << row.code;
            // Only the first byte is checked, so this catches ASCII capitals alone.
            EXPECT_FALSE(row.text.front() >= 'A' && row.text.front() <= 'Z') << row.text;
            EXPECT_NE(row.text.back(), '.') << row.text;
        }
    }
}

TEST(SystemErrors, ErrorCodesOfTheStandardLibrary) {
    EXPECT_EQ(error_code_text(std::make_error_code(std::errc::resource_unavailable_try_again)),
              "ressource momentanément indisponible");
    EXPECT_EQ(error_code_text(std::error_code(ENOENT, std::generic_category())), "fichier ou dossier introuvable");
#if defined(_WIN32)
    // system_category codes go to the Win32 table on Windows and to the POSIX table elsewhere.
    EXPECT_EQ(error_code_text(std::error_code(21, std::system_category())), "périphérique non prêt");
#else
    EXPECT_EQ(error_code_text(std::error_code(EACCES, std::system_category())), "accès refusé");
#endif
    // Another category's numbers mean nothing to the tables.
    EXPECT_EQ(error_code_text(std::make_error_code(std::io_errc::stream)), "erreur système 1");
}

}  // namespace
}  // namespace varnolt
