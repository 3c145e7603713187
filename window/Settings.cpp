// Reading and writing one setting of quotidor.ini.
#include "TForm1.h"

#include "StorableText.h"
#include "runtime/Conversions.h"
#include "runtime/Cp1252.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "storage/SettingsFile.h"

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

} // namespace

void TForm1::WriteDefaultSettings()
{
    WriteDefaultSettingsFile(SettingsFileName);
}

void TForm1::ReadSetting(const QString& key, QString& value)
{
    if (!FileExists(SettingsFileName))
        WriteDefaultSettings();
    const SettingLines lines = ReadSettingsFile(SettingsFileName);

    if (key == u"titre")
        value = lines[0];
    else if (key == u"couleur")
        value = lines[1];
    else if (key == u"prea")
        value = lines[2];

    // The lead time comes back with every read, whatever the key; a line
    // that is not a number keeps the one in force.
    try {
        PrAlarme1Tag = StrToInt(lines[2]);
    } catch (const EConvertError&) {
    }

    if (key == u"posi") {
        // A bad line 4 leaves the window where it is; a bad line 5 after a
        // good one moves it sideways only.
        try {
            SetLeft(StrToInt(lines[3]));
            SetTop(StrToInt(lines[4]));
        } catch (const EConvertError&) {
        }
    }
}

void TForm1::WriteSetting(const QString& key, const QString& value)
{
    if (!FileExists(SettingsFileName))
        WriteDefaultSettings();
    SettingLines lines = ReadSettingsFile(SettingsFileName);

    if (key == u"titre")
        lines[0] = StorableSetting(value);
    else if (key == u"couleur")
        lines[1] = StorableSetting(value);
    else if (key == u"prea")
        lines[2] = StorableSetting(value);
    else if (key == u"posi") {
        lines[3] = IntToStr(Left());
        lines[4] = IntToStr(Top());
    }

    WriteSettingsFile(SettingsFileName, lines);
}
