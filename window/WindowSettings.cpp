// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowSettings.h"

#include "desktop/ScreenPlacement.h"
#include "runtime/Conversions.h"
#include "runtime/Cp1252.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "storage/SettingsFile.h"
#include "window/StorableText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <utility>

namespace
{

// A setting is one line of the file: line breaks become blanks, and a text
// the code page cannot store is refused rather than stored with a character
// lost, since the running window would show what the next start does not.
QString StorableSetting(const QString& value)
{
    const QString line = lineBreaksToBlanks(value).left(SettingMaxChars);
    for (QChar ch : line) {
        if (!isCp1252Encodable(ch)) {
            throw EConvertError(
                QStringLiteral("« %1 » ne peut pas être enregistré : ce texte contient un "
                               "caractère que le fichier des réglages ne sait pas garder.")
                    .arg(value));
        }
    }
    return line;
}

void EnsureSettingsFile()
{
    if (!FileExists(SettingsFileName))
        WriteDefaultSettingsFile(SettingsFileName);
}

// The outer top-left corner of the window frame, in screen pixels; move()
// places that corner.
int Left(const QWidget& window)
{
    return window.frameGeometry().left();
}
int Top(const QWidget& window)
{
    return window.frameGeometry().top();
}

void MoveWithinReach(QWidget& window)
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    const QPoint place = VisibleFramePosition(window.frameGeometry(), areas);
    if (place != window.frameGeometry().topLeft())
        window.move(place);
}

} // namespace

WindowSettings::WindowSettings(QWidget& window, LeadTimeRead leadTimeRead)
    : m_window(window), m_leadTimeRead(std::move(leadTimeRead))
{
}

QString WindowSettings::read(const QString& key)
{
    EnsureSettingsFile();
    FileStamp stamp;
    const SettingLines lines = ReadSettingsFile(SettingsFileName, &stamp);
    remember(lines, stamp);
    QString value;

    if (key == u"titre")
        value = lines[0];
    else if (key == u"couleur")
        value = lines[1];
    else if (key == u"prea")
        value = lines[2];

    // The lead time comes back with every read, whatever the key; a line
    // that is not a number keeps the one in force.
    try {
        m_leadTimeRead(StrToInt(lines[2]));
    } catch (const EConvertError&) {
    }

    if (key == u"posi") {
        // A bad line 4 leaves the window where it is; a bad line 5 after a
        // good one moves it sideways only. A place off every screen there is
        // today (a screen unplugged since) is brought back within reach.
        try {
            m_window.move(StrToInt(lines[3]), Top(m_window));
            m_window.move(Left(m_window), StrToInt(lines[4]));
        } catch (const EConvertError&) {
        }
        MoveWithinReach(m_window);
    }
    return value;
}

void WindowSettings::write(const QString& key, const QString& value)
{
    EnsureSettingsFile();
    SettingLines lines = ReadSettingsFile(SettingsFileName);

    if (key == u"titre")
        lines[0] = StorableSetting(value);
    else if (key == u"couleur")
        lines[1] = StorableSetting(value);
    else if (key == u"prea")
        lines[2] = StorableSetting(value);
    else if (key == u"posi" && PlatformKnowsWindowPositions(QGuiApplication::platformName())) {
        // Where a window cannot read its place (Wayland) the stored one stays.
        lines[3] = IntToStr(Left(m_window));
        lines[4] = IntToStr(Top(m_window));
    }

    const FileStamp stamp = WriteSettingsFile(SettingsFileName, lines);
    remember(ReadSettingsFile(SettingsFileName), stamp);
}

void WindowSettings::remember(const SettingLines& lines, const FileStamp& stamp)
{
    m_lines = lines;
    m_stamp = stamp;
}

WindowSettings::ChangedElsewhere WindowSettings::changedElsewhere()
{
    if (!LooksChanged(m_stamp, QuickStampOf(SettingsFileName)) || !FileExists(SettingsFileName))
        return {};
    FileStamp stamp;
    const SettingLines lines = ReadSettingsFile(SettingsFileName, &stamp);
    const SettingLines before = std::exchange(m_lines, lines);
    m_stamp = stamp;
    return {lines[0] != before[0], lines[1] != before[1], lines[2] != before[2]};
}
