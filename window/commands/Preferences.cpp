// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/Preferences.h"

#include "resources/WindowLayout.h"
#include "runtime/Conversions.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorGuard.h"
#include "runtime/Errors.h"
#include "runtime/Random.h"
#include "storage/SettingsFile.h"
#include "window/Boxes.h"
#include "window/ClientArea.h"
#include "window/MainMenu.h"
#include "window/StorableText.h"
#include "window/WindowCaption.h"

#include <QAction>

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

Preferences::Preferences(QWidget& window, ClientArea& area, MainMenu& menu, SettingsStore& store,
                         Boxes& boxes, QObject* parent)
    : QObject(parent), m_window(window), m_area(area),
      m_randomColoursItem(menu.randomColoursItem()), m_store(store), m_boxes(boxes)
{
    setColour(WindowLayout::Background);
    const auto run = [this](void (Preferences::*command)()) {
        return guarded([this, command] { (this->*command)(); });
    };
    connect(&menu, &MainMenu::titleAsked, this, run(&Preferences::askTitle));
    connect(&menu, &MainMenu::creditAsked, this, run(&Preferences::showCredit));
    connect(&menu, &MainMenu::colourAsked, this, run(&Preferences::askColour));
    connect(&menu, &MainMenu::randomColoursToggled, this, run(&Preferences::toggleRandomColours));
    connect(&menu, &MainMenu::leadTimeAsked, this, run(&Preferences::askLeadTime));
}

void Preferences::setColour(TColor colour)
{
    m_colour = colour;
    // The labels keep their own backgrounds: only the margins show this colour.
    m_area.setBackground(colour);
}

bool Preferences::randomColours() const
{
    return m_randomColoursItem.isChecked();
}

Settings Preferences::readStored()
{
    const Settings stored = m_store.read();
    takeLeadTime(stored);
    return stored;
}

void Preferences::takeLeadTime(const Settings& stored)
{
    if (const std::optional<std::int32_t> minutes = stored.leadMinutes())
        m_leadMinutes = *minutes;
}

void Preferences::restoreTitle()
{
    m_window.setWindowTitle(LiteralWindowTitle(readStored().title));
}

void Preferences::restoreColour()
{
    const Settings stored = readStored();
    if (stored.randomColours()) {
        Randomize();
        m_randomColoursItem.setChecked(true);
        applyRandomColour();
    } else if (const std::optional<TColor> colour = stored.fixedColour()) {
        setColour(*colour);
        m_randomColoursItem.setChecked(false);
    }
    // A colour that is no number keeps the window's own white.
}

void Preferences::restoreLeadTime()
{
    readStored();
}

// The drawn colour is not stored: the setting keeps "hasard".
void Preferences::applyRandomColour()
{
    if (!randomColours())
        return;
    Randomize();
    const int a = Random(257);
    const int b = Random(257);
    const int c = Random(300);
    // Up to 256 * 256 * 299, beyond the colour range: those draws give white.
    const TColor drawn = a * b * c;
    setColour(drawn > clWhite ? clWhite : drawn);
}

void Preferences::askTitle()
{
    // The box always proposes the program's name, whatever the current title.
    QString title = "Quotidor";
    if (!m_boxes.InputQuery("Donnez un titre", QString(), title))
        return;
    m_store.update([&](Settings& stored) { stored.title = StorableSetting(title); });
    m_window.setWindowTitle(LiteralWindowTitle(title));
}

void Preferences::showCredit()
{
    m_boxes.ShowMessage("Quotidor, agenda quotidien");
}

void Preferences::askColour()
{
    TColor picked = m_dialogColour;
    if (!m_boxes.ExecuteColorDialog(picked))
        return;
    m_dialogColour = picked;
    setColour(picked);
    m_store.update([&](Settings& stored) { stored.colour = IntToStr(picked); });
    m_randomColoursItem.setChecked(false);
}

// Switching random colours off keeps the colour on screen as the fixed one;
// switching them on changes nothing until the next draw.
void Preferences::toggleRandomColours()
{
    if (randomColours()) {
        m_store.update([this](Settings& stored) { stored.colour = IntToStr(m_colour); });
        m_randomColoursItem.setChecked(false);
    } else {
        m_store.update(
            [](Settings& stored) { stored.colour = QString::fromLatin1(RandomColoursSetting); });
        m_randomColoursItem.setChecked(true);
    }
}

void Preferences::askLeadTime()
{
    QString text = readStored().leadTime;
    if (!m_boxes.InputQuery("Pré-alarme ? (de -1 à 60 mn)", "Combient de temps (en minutes)", text))
        return;

    // A text that is no number, like one out of range, changes nothing and
    // asks nothing more.
    int minutes = 0;
    try {
        minutes = StrToInt(text);
    } catch (const EConvertError&) {
        return;
    }
    if (minutes < -1 || minutes > 60)
        return;
    m_leadMinutes = minutes;
    // Stored as typed, so the box offers the same text next time; but a text
    // too long for its line (leading zeros) would be cut there into another
    // number, and is stored in plain decimal instead.
    const QString stored = text.size() <= SettingMaxChars ? text : IntToStr(minutes);
    m_store.update([&](Settings& settings) { settings.leadTime = StorableSetting(stored); });
}

void Preferences::followChangesElsewhere()
{
    try {
        const SettingsStore::ChangedElsewhere changed = m_store.changedElsewhere();
        if (changed.title)
            restoreTitle();
        if (changed.colour)
            restoreColour();
        if (changed.leadTime)
            restoreLeadTime();
    } catch (const EPlatformError&) {
    }
}
