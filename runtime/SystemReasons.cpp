// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/SystemReasons.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>

namespace
{

// Puts system errors into French, from an errno value or from the text made of one. Both lookups
// search the same table from the top. FrenchReasonOf has no number to go by, so it rebuilds the
// system's own message for each entry and compares texts. An unlisted number becomes a general
// phrase that quotes it, while an unmatched text is returned as it came.
struct Reason {
    int error;
    const char* french;
};

// The errors of open, read, write, fsync, rename and unlink on a local or a
// network file system, and of running short of a resource meanwhile.
constexpr std::array reasons{
    Reason{EACCES, "permission refusée"},
    Reason{EPERM, "opération non permise"},
    Reason{ENOENT, "aucun fichier ou dossier de ce nom"},
    Reason{ENOTDIR, "une partie du chemin n'est pas un dossier"},
    Reason{EISDIR, "c'est un dossier"},
    Reason{ENOSPC, "plus de place sur le disque"},
    Reason{EDQUOT, "quota de disque dépassé"},
    Reason{EFBIG, "fichier trop grand"},
    Reason{EROFS, "disque en lecture seule"},
    Reason{EIO, "erreur d'entrée-sortie du disque"},
    Reason{EMFILE, "trop de fichiers ouverts par le programme"},
    Reason{ENFILE, "trop de fichiers ouverts sur le système"},
    Reason{ENOMEM, "mémoire insuffisante"},
    Reason{ENAMETOOLONG, "nom de fichier trop long"},
    Reason{ELOOP, "trop de liens symboliques en chaîne"},
    Reason{EEXIST, "le fichier existe déjà"},
    Reason{ENOTEMPTY, "le dossier n'est pas vide"},
    Reason{EBUSY, "fichier ou périphérique occupé"},
    Reason{ETXTBSY, "fichier en cours d'exécution"},
    Reason{EXDEV, "pas sur le même disque"},
    Reason{EMLINK, "trop de liens"},
    Reason{EINVAL, "opération impossible sur ce fichier"},
    Reason{EAGAIN, "indisponible pour l'instant, réessayez"},
    Reason{EINTR, "opération interrompue"},
    Reason{ENXIO, "périphérique absent"},
    Reason{ENODEV, "périphérique inconnu"},
    Reason{EBADF, "fichier non ouvert"},
    Reason{EOVERFLOW, "fichier trop grand pour être lu"},
    Reason{ESTALE, "fichier réseau disparu du serveur"},
    Reason{ENOLCK, "plus de verrou disponible"},
    Reason{ETIMEDOUT, "délai d'attente dépassé"},
    Reason{ENOTSUP, "opération non prise en charge par ce disque"},
};

// Follows the process's current locale. The text is copied at once, as a later strerror may
// overwrite its buffer.
QString hostText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)).trimmed();
}

// Asks for the message in the C locale without changing the process's own; the locale object is
// made once and kept.
QString englishText(int error)
{
    // The C locale always exists; it cannot fail to be made.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return QString::fromLocal8Bit(strerror_l(error, c)).trimmed();
}

} // namespace

QString FrenchSystemReason(int error)
{
    for (const Reason& reason : reasons) {
        if (reason.error == error)
            return QString::fromUtf8(reason.french);
    }
    return QStringLiteral("erreur du système n° %1").arg(error);
}

QString FrenchReasonOf(const QString& qtReason)
{
    const QString text = qtReason.trimmed();
    if (text.isEmpty())
        return QStringLiteral("erreur inconnue");
    for (const Reason& reason : reasons) {
        // Either wording will do: under a French locale, "No space left on device" still matches
        // ENOSPC through englishText and gives "plus de place sur le disque".
        if (text == hostText(reason.error) || text == englishText(reason.error))
            return QString::fromUtf8(reason.french);
    }
    return qtReason;
}
