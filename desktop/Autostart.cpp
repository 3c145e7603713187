// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Autostart.h"

#include "runtime/AtomicFileWriter.h"
#include "runtime/Errors.h"
#include "runtime/SystemReasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace
{

// Keeps the desktop entry that opens the diary at login. The file itself is the only record: its
// path is worked out from the environment at each call, then read to tell whether the opening is
// on, written to turn it on, or unlinked to turn it off. With no absolute configuration folder the
// path is empty, and then the query says no, the removal does nothing and the writing throws.
QString ConfigHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + QStringLiteral("/.config"));
    return {};
}

// An argument of the Exec key, quoted as freedesktop.org's desktop entries
// ask when it holds a reserved character; a backslash is doubled once more
// for the string value the key is.
QString ExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted too, or it would vanish from the command line.
    bool quote = argument.isEmpty();
    for (const QChar c : argument)
        quote = quote || reserved.contains(c);
    if (!quote)
        return argument;
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // Second escaping, over the backslashes just added: a $ became \$ and now \\$, a lone
    // backslash ends as four. The enclosing quotes come after it and stay bare.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

// The desktop entry's key as written, or empty: the first of that name in
// the group [Desktop Entry].
QString EntryValue(const QByteArray& text, const QByteArray& key)
{
    bool inEntry = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.startsWith(key + '='))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
        else if (inEntry && line.startsWith(key + ' ')) {
            // Blanks may stand before the equals sign: "Hidden = true" matches Hidden, while
            // "Hidden x=true" does not, since all that precedes the sign is compared.
            const int equals = line.indexOf('=');
            if (equals > 0 && line.left(equals).trimmed() == key)
                return QString::fromUtf8(line.mid(equals + 1)).trimmed();
        }
    }
    return {};
}

} // namespace

QString AutostartEntryPath()
{
    const QString config = ConfigHome();
    return config.isEmpty() ? QString() : config + QStringLiteral("/autostart/quotidor.desktop");
}

bool StartsAtLogin()
{
    QFile file(AutostartEntryPath());
    if (AutostartEntryPath().isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(64 * 1024);
    // A missing key reads as empty, so an entry with neither key counts as on.
    return EntryValue(text, "Hidden") != QLatin1String("true") &&
           EntryValue(text, "X-GNOME-Autostart-enabled") != QLatin1String("false");
}

QByteArray AutostartEntry(const QString& launcher, const QString& diaryHome)
{
    QString exec = ExecArgument(launcher);
    // Both values go in with one arg() call, so a "%2" within the folder's name is not taken for a
    // placeholder.
    if (!diaryHome.isEmpty())
        exec = QStringLiteral("env QUOTIDOR_HOME=%1 %2").arg(ExecArgument(diaryHome), exec);
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quotidor\n"
                          "Comment=Ouvre l'agenda à la connexion, pour ses rappels\n"
                          "Exec=%1\n"
                          "Icon=fr.quotidor.quotidor\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(exec)
        .toUtf8();
}

void StartAtLogin(const QString& launcher, const QString& diaryHome)
{
    const QString path = AutostartEntryPath();
    // Always throws, so the checks below need no return after it.
    const auto cannot = [&path](int error) {
        throw EInOutError(QStringLiteral("L'ouverture à la connexion n'a pas pu être enregistrée "
                                         "dans « %1 » : %2")
                              .arg(path.isEmpty() ? QStringLiteral("~/.config/autostart") : path,
                                   FrenchSystemReason(error)),
                          FrenchSystemReason(error));
    };
    if (path.isEmpty())
        cannot(ENOENT);
    // mkpath tells only success or failure, hence a fixed reason.
    if (!QDir().mkpath(QFileInfo(path).path()))
        cannot(EACCES);
    AtomicFileWriter writer(path);
    writer.writeBytes(AutostartEntry(launcher, diaryHome));
    writer.commit();
}

void StopStartingAtLogin()
{
    const QString path = AutostartEntryPath();
    if (path.isEmpty())
        return;
    // An entry already gone is the result wanted, not an error.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        // Copied first, as building the message may change errno.
        const int error = errno;
        throw EInOutError(QStringLiteral("« %1 » n'a pas pu être supprimé : %2")
                              .arg(path, FrenchSystemReason(error)),
                          FrenchSystemReason(error));
    }
}
