// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Colors.h"

#include <QObject>
#include <cstdint>

class Boxes;
class ClientArea;
class MainMenu;
class QAction;
class QWidget;
class SettingsStore;
struct Settings;

// The preferences the user sets and the settings file keeps: the window
// title, the window colour or the choice of random colours (the check mark of
// "Couleur au hasard"), and the reminder lead time; with their commands. Each
// one is stored as it changes. The lead time in force follows every reading
// of the file; a lead line that is no number keeps the one in force.
class Preferences : public QObject
{
    Q_OBJECT
public:
    // Wires its commands of the menu itself; the check mark of "Couleur au
    // hasard" is the menu's item.
    Preferences(QWidget& window, ClientArea& area, MainMenu& menu, SettingsStore& store,
                Boxes& boxes, QObject* parent = nullptr);

    // Minutes a reminder comes before its slot; negative: no reminders.
    std::int32_t leadMinutes() const { return m_leadMinutes; }
    void setLeadMinutes(std::int32_t minutes) { m_leadMinutes = minutes; }

    TColor colour() const { return m_colour; }
    void setColour(TColor colour);
    bool randomColours() const;

    // Start-up, and a file another machine changed: the stored title, then
    // the stored colour or a random one, and the stored lead time.
    void restoreTitle();
    void restoreColour();
    void restoreLeadTime();
    // The lead time of settings read by another part.
    void takeLeadTime(const Settings& stored);
    // The title, colour and lead time another machine changed in the file
    // take effect. A file that cannot be read now is read again at its next
    // change.
    void followChangesElsewhere();

    // A new random colour when random colours are on (F2); not stored.
    void applyRandomColour();

    // The commands of the menu.
    void askTitle();
    void showCredit();
    void askColour();
    void toggleRandomColours();
    void askLeadTime();

private:
    // The file as it is now; its lead time comes into force.
    Settings readStored();

    QWidget& m_window;
    ClientArea& m_area;
    QAction& m_randomColoursItem;
    SettingsStore& m_store;
    Boxes& m_boxes;
    std::int32_t m_leadMinutes = 0;
    TColor m_colour = 0;
    // The colour the colour dialog opens on: the one last picked in it.
    TColor m_dialogColour = clBlack;
};
