/*
 * Maps error codes to French message texts through two fixed tables, one of errno values and one
 * of Win32 codes, both searched by text_in. posix_error_text and win32_error_text each pick one
 * table directly; error_code_text picks by the category of a std::error_code and by the platform
 * it was built for. The tables are also exposed as spans, so their entries can be listed or
 * checked. A code absent from its table still yields a text that carries the number.
 */
#include "util/system_errors.hpp"

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>

namespace varnolt {
namespace {

// Named once because it serves both as the EIO text and as the text posix_error_text gives for
// code 0.
constexpr std::string_view kInputOutput = "erreur d'entrée-sortie";

// Entries use this system's <cerrno> macros, so the numbers differ between platforms. Where two
// macros may share one value, the #if keeps that value from appearing twice, and the #ifdef
// entries cover codes that only some systems define. Several codes still share a text, such as
// ENFILE and EMFILE.
constexpr SystemErrorText kPosixErrorTexts[] = {
    {EPERM, "opération non permise"},
    {ENOENT, "fichier ou dossier introuvable"},
    {EINTR, "opération interrompue"},
    {EIO, kInputOutput},
    {ENXIO, "périphérique absent"},
    {EBADF, "descripteur de fichier non valable"},
    {EAGAIN, "ressource momentanément indisponible"},
#if EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK, "ressource momentanément indisponible"},
#endif
    {ENOMEM, "mémoire insuffisante"},
    {EACCES, "accès refusé"},
    {EBUSY, "déjà utilisé par un autre programme"},
    {EEXIST, "le fichier existe déjà"},
    {EXDEV, "déplacement impossible vers un autre disque"},
    {ENODEV, "périphérique inexistant"},
    {ENOTDIR, "un élément du chemin n'est pas un dossier"},
    {EISDIR, "c'est un dossier, pas un fichier"},
    {EINVAL, "paramètre non valable"},
    {ENFILE, "trop de fichiers ouverts"},
    {EMFILE, "trop de fichiers ouverts"},
    // What a terminal control asked of a plain file or any device that is no serial line gives.
    {ENOTTY, "ce n'est pas un port série"},
    {ETXTBSY, "fichier en cours d'utilisation"},
    {EFBIG, "fichier trop volumineux"},
    {ENOSPC, "disque plein"},
    {ESPIPE, "positionnement impossible dans ce fichier"},
    {EROFS, "support en lecture seule"},
    {EMLINK, "trop de liens"},
    {EPIPE, "liaison rompue"},
    {ENAMETOOLONG, "nom de fichier trop long"},
    {ENOLCK, "aucun verrou disponible"},
    {ENOSYS, "fonction absente du système"},
    {ENOTEMPTY, "dossier non vide"},
    {ELOOP, "trop de liens symboliques en chaîne"},
    {EILSEQ, "suite d'octets non valable"},
    {ETIMEDOUT, "délai dépassé"},
    {ENOTSUP, "opération non prise en charge"},
#if EOPNOTSUPP != ENOTSUP
    {EOPNOTSUPP, "opération non prise en charge"},
#endif
    {ECANCELED, "opération annulée"},
    {EOVERFLOW, "valeur trop grande pour le système"},
#ifdef EDQUOT
    {EDQUOT, "quota de disque dépassé"},
#endif
#ifdef ESTALE
    {ESTALE, "fichier réseau plus disponible"},
#endif
#ifdef ENOMEDIUM
    {ENOMEDIUM, "aucun support dans le lecteur"},
#endif
#ifdef EREMOTEIO
    {EREMOTEIO, "erreur d'entrée-sortie distante"},
#endif
};

// The numbers are written out, with the Windows constant names beside them, so the table compiles
// on every platform; error_code_text reaches it only in a Windows build. Several codes share one
// text, for example 121, 1121 and 1460, which all read as a timeout.
constexpr SystemErrorText kWin32ErrorTexts[] = {
    {1, "fonction refusée par le périphérique"},                    // ERROR_INVALID_FUNCTION
    {2, "fichier introuvable"},                                     // ERROR_FILE_NOT_FOUND
    {3, "chemin introuvable"},                                      // ERROR_PATH_NOT_FOUND
    {4, "trop de fichiers ouverts"},                                // ERROR_TOO_MANY_OPEN_FILES
    {5, "accès refusé"},                                            // ERROR_ACCESS_DENIED
    {6, "descripteur non valable"},                                 // ERROR_INVALID_HANDLE
    {8, "mémoire insuffisante"},                                    // ERROR_NOT_ENOUGH_MEMORY
    {13, "données non valables"},                                   // ERROR_INVALID_DATA
    {14, "mémoire insuffisante"},                                   // ERROR_OUTOFMEMORY
    {15, "lecteur introuvable"},                                    // ERROR_INVALID_DRIVE
    {17, "déplacement impossible vers un autre disque"},            // ERROR_NOT_SAME_DEVICE
    {19, "support protégé en écriture"},                            // ERROR_WRITE_PROTECT
    {20, "périphérique introuvable"},                               // ERROR_BAD_UNIT
    {21, "périphérique non prêt"},                                  // ERROR_NOT_READY
    {22, "commande refusée par le périphérique"},                   // ERROR_BAD_COMMAND
    {23, "erreur de données (CRC)"},                                // ERROR_CRC
    {29, "erreur d'écriture sur le périphérique"},                  // ERROR_WRITE_FAULT
    {30, "erreur de lecture sur le périphérique"},                  // ERROR_READ_FAULT
    {31, "le périphérique ne fonctionne pas"},                      // ERROR_GEN_FAILURE
    {32, "fichier utilisé par un autre programme"},                 // ERROR_SHARING_VIOLATION
    {33, "fichier verrouillé par un autre programme"},              // ERROR_LOCK_VIOLATION
    {38, "fin de fichier atteinte"},                                // ERROR_HANDLE_EOF
    {39, "disque plein"},                                           // ERROR_HANDLE_DISK_FULL
    {50, "opération non prise en charge"},                          // ERROR_NOT_SUPPORTED
    {53, "chemin réseau introuvable"},                              // ERROR_BAD_NETPATH
    {55, "ressource réseau ou périphérique plus disponible"},       // ERROR_DEV_NOT_EXIST
    {64, "nom réseau plus disponible"},                             // ERROR_NETNAME_DELETED
    {65, "accès réseau refusé"},                                    // ERROR_NETWORK_ACCESS_DENIED
    {67, "nom réseau introuvable"},                                 // ERROR_BAD_NET_NAME
    {80, "le fichier existe déjà"},                                 // ERROR_FILE_EXISTS
    {82, "impossible de créer le fichier ou le dossier"},           // ERROR_CANNOT_MAKE
    {87, "paramètre non valable"},                                  // ERROR_INVALID_PARAMETER
    {109, "liaison rompue"},                                        // ERROR_BROKEN_PIPE
    {110, "ouverture impossible"},                                  // ERROR_OPEN_FAILED
    {112, "disque plein"},                                          // ERROR_DISK_FULL
    {121, "délai dépassé"},                                         // ERROR_SEM_TIMEOUT
    {123, "nom de fichier non valable"},                            // ERROR_INVALID_NAME
    {145, "dossier non vide"},                                      // ERROR_DIR_NOT_EMPTY
    {148, "chemin occupé"},                                         // ERROR_PATH_BUSY
    {183, "le fichier existe déjà"},                                // ERROR_ALREADY_EXISTS
    {206, "nom de fichier trop long"},                              // ERROR_FILENAME_EXCED_RANGE
    {267, "nom de dossier non valable"},                            // ERROR_DIRECTORY
    {303, "fichier en cours de suppression"},                       // ERROR_DELETE_PENDING
    {336, "c'est un dossier, pas un fichier"},                      // ERROR_DIRECTORY_NOT_SUPPORTED
    {433, "périphérique inexistant"},                               // ERROR_NO_SUCH_DEVICE
    {995, "opération annulée"},                                     // ERROR_OPERATION_ABORTED
    {1006, "fichier plus valable (support changé)"},                // ERROR_FILE_INVALID
    {1117, "erreur d'entrée-sortie sur le périphérique"},           // ERROR_IO_DEVICE
    {1121, "délai dépassé"},                                        // ERROR_COUNTER_TIMEOUT
    {1167, "périphérique non connecté"},                            // ERROR_DEVICE_NOT_CONNECTED
    {1175, "l'ancien fichier n'a pas pu être remplacé"},            // ERROR_UNABLE_TO_REMOVE_REPLACED
    {1176, "le nouveau fichier n'a pas pu être mis en place"},      // ERROR_UNABLE_TO_MOVE_REPLACEMENT
    // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old file was already moved aside under another name.
    {1177, "le nouveau fichier n'a pas pu être mis en place ; l'ancien porte un autre nom"},
    {1224, "fichier ouvert en mémoire par un autre programme"},     // ERROR_USER_MAPPED_FILE
    {1295, "quota de disque dépassé"},                              // ERROR_DISK_QUOTA_EXCEEDED
    {1392, "fichier endommagé"},                                    // ERROR_FILE_CORRUPT
    {1450, "ressources système insuffisantes"},                     // ERROR_NO_SYSTEM_RESOURCES
    {1460, "délai dépassé"},                                        // ERROR_TIMEOUT
    {1617, "périphérique retiré"},                                  // ERROR_DEVICE_REMOVED
    {1784, "tampon non valable"},                                   // ERROR_INVALID_USER_BUFFER
    {1920, "fichier inaccessible"},                                 // ERROR_CANT_ACCESS_FILE
    {6009, "fichier en lecture seule"},                             // ERROR_FILE_READ_ONLY
};

// A linear scan over a few dozen rows in which the first row with the code wins. A missing code
// falls back to a text built from the number: win32_error_text(7), which is absent from its table,
// gives "erreur système 7".
std::string text_in(std::span<const SystemErrorText> table, std::int64_t code) {
    const auto row =
        std::find_if(table.begin(), table.end(), [code](const SystemErrorText& r) { return r.code == code; });
    if (row == table.end()) return fmt::format("erreur système {}", code);
    // Copied into a std::string so that the caller owns the result, while the table's views point
    // at static storage.
    return std::string(row->text);
}

}  // namespace

// Spans over the static arrays; they stay valid for the whole run of the program.
std::span<const SystemErrorText> posix_error_texts() { return kPosixErrorTexts; }
std::span<const SystemErrorText> win32_error_texts() { return kWin32ErrorTexts; }

// The int widens to the table's 64-bit field unchanged, so a negative value simply misses the
// table.
std::string posix_error_text(int code) {
    // Zero means success for errno, so a failure that left errno at 0 would otherwise read as an
    // unknown error; it is reported with the EIO text instead.
    if (code == 0) return std::string(kInputOutput);
    return text_in(kPosixErrorTexts, code);
}

// The unsigned 32-bit code widens into the signed 64-bit field without turning negative, so codes
// above 2^31 are still compared by value.
std::string win32_error_text(std::uint32_t code) { return text_in(kWin32ErrorTexts, code); }

// The system category holds errno values on POSIX systems and Win32 codes on Windows, so this
// branch is chosen at compile time; the generic category holds errno values everywhere.
std::string error_code_text(const std::error_code& code) {
#if defined(_WIN32)
    if (code.category() == std::system_category()) return win32_error_text(static_cast<std::uint32_t>(code.value()));
#else
    if (code.category() == std::system_category()) return posix_error_text(code.value());
#endif
    // Checked after the system category, so on POSIX an errno from either category reaches the
    // same table.
    if (code.category() == std::generic_category()) return posix_error_text(code.value());
    // Any other category, such as a library's own error enum, gets the plain number because
    // neither table applies to it.
    return fmt::format("erreur système {}", code.value());
}

}  // namespace varnolt
