// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/Preferences.h"

#include "resources/WindowLayout.h"
#include "runtime/Conversions.h"
#include "runtime/Errors.h"
#include "runtime/Random.h"
#include "storage/SettingsFile.h"
#include "window/Boxes.h"
#include "window/ClientArea.h"
#include "window/WindowCaption.h"
#include "window/WindowSettings.h"

#include <QAction>

Preferences::Preferences(QWidget& window, ClientArea& area, QAction& randomColoursItem,
                         WindowSettings& settings, Boxes& boxes, QObject* parent)
    : QObject(parent), m_window(window), m_area(area), m_randomColoursItem(randomColoursItem),
      m_settings(settings), m_boxes(boxes)
{
    setColour(WindowLayout::Background);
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

void Preferences::restoreTitle()
{
    m_window.setWindowTitle(LiteralWindowTitle(m_settings.read("titre")));
}

void Preferences::restoreColour()
{
    const QString colour = m_settings.read("couleur");
    if (colour == u"hasard") {
        Randomize();
        m_randomColoursItem.setChecked(true);
        applyRandomColour();
    } else {
        try {
            setColour(StrToInt(colour));
            m_randomColoursItem.setChecked(false);
        } catch (const EPlatformError&) {
            // A colour that is no number keeps the window's own white.
        }
    }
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
    m_settings.write("titre", title);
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
    m_settings.write("couleur", IntToStr(picked));
    m_randomColoursItem.setChecked(false);
}

// Switching random colours off keeps the colour on screen as the fixed one;
// switching them on changes nothing until the next draw.
void Preferences::toggleRandomColours()
{
    if (randomColours()) {
        m_settings.write("couleur", IntToStr(m_colour));
        m_randomColoursItem.setChecked(false);
    } else {
        m_settings.write("couleur", "hasard");
        m_randomColoursItem.setChecked(true);
    }
}

void Preferences::askLeadTime()
{
    QString text = m_settings.read("prea");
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
    m_settings.write("prea", text.size() <= SettingMaxChars ? text : IntToStr(minutes));
}
