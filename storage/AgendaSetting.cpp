// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/AgendaSetting.h"

#include "runtime/AtomicFileWriter.h"
#include "runtime/Errors.h"
#include "runtime/SystemReasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

// A path holds no line break, but a file edited by hand may end in one.
constexpr qint64 MaxSettingBytes = 64 * 1024;

// The action carries its own "de" or "d'" so that the sentence reads well: "de lire" gives
// "Impossible de lire le fichier « … » : …".
EInOutError Failure(const QString& action, const QString& path, const QString& reason)
{
    return EInOutError(
        QStringLiteral("Impossible %1 le fichier « %2 » : %3").arg(action, path, reason));
}

} // namespace

QString AgendaSetting::defaultFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("quotidor/agenda"));
}

QString AgendaSetting::stored() const
{
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly)) {
        // Asked only once opening has failed: a missing file means that no folder is set and gives
        // the empty text, while a file that is there but cannot be read throws.
        if (!QFileInfo::exists(m_file))
            return QString();
        throw Failure(QStringLiteral("de lire"), m_file, FrenchReasonOf(file.errorString()));
    }
    const QByteArray bytes = file.read(MaxSettingBytes);
    return QString::fromUtf8(bytes).trimmed();
}

void AgendaSetting::store(const QString& folder) const
{
    // No folder is stored as no file, which stored() reads back as the empty text. A file already
    // absent is no failure.
    if (folder.isEmpty()) {
        QFile file(m_file);
        if (file.exists() && !file.remove())
            throw Failure(QStringLiteral("de supprimer"), m_file,
                          FrenchReasonOf(file.errorString()));
        return;
    }
    if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
        throw Failure(QStringLiteral("d'écrire"), m_file,
                      QStringLiteral("son dossier ne peut pas être créé"));
    try {
        AtomicFileWriter file(m_file);
        // Made absolute, so that the setting means the same folder whatever directory the program
        // is started from. stored() trims the line break off again.
        file.writeBytes(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).toUtf8() + '\n');
        file.commit();
    } catch (const EInOutError& error) {
        throw Failure(QStringLiteral("d'écrire"), m_file, error.reason());
    }
}

QString AgendaSetting::fromEnvironment()
{
    return qEnvironmentVariable("QUOTIDOR_AGENDA");
}

QString AgendaSetting::inUse() const
{
    // The environment wins over the file, which is then not read at all, so an unreadable one
    // throws nothing here.
    const QString chosen = fromEnvironment();
    return chosen.isEmpty() ? stored() : QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
}
