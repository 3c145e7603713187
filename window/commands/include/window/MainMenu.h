// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAction;
class QMenuBar;

// The menu bar "MainMenu1": the day commands at the top level, " ? " ("N1")
// with the help page (F1) and the credit, "Option" ("toto1") with
// "Imprimer…" (Ctrl+P) first, then the colour, the random-colour check
// mark, the reminder lead time, "Ouvrir à la connexion" (its own part,
// StartAtLoginItem) and the shared agenda ("Agenda partagé…"); then, after all of
// them so that none moves, "Rechercher" (Ctrl+F), and last, only while an
// "Effacer" can be undone, "Annuler l'effacement" (Ctrl+Z). Each item reports
// its command by a signal.
class MainMenu : public QObject
{
    Q_OBJECT
public:
    explicit MainMenu(QMenuBar& bar);

    // "Couleur au hasard": its check mark is the random-colour option.
    QAction& randomColoursItem() const { return *m_randomColours; }
    // "Rechercher": off until the window has a search.
    QAction& searchItem() const { return *m_search; }
    // "Agenda partagé…", last of "Option": off until the window has an agenda's setting.
    QAction& agendaItem() const { return *m_agenda; }
    // "Annuler l'effacement": in the bar, with Ctrl+Z anywhere in the window,
    // only while offered; out of it, Ctrl+Z is the fields' own undo again.
    QAction& restoreItem() const { return *m_restore; }
    void offerRestore(bool offered);

signals:
    void clearAsked();
    void dateEntryAsked();
    void previousDayAsked();
    void todayAsked();
    void nextDayAsked();
    void titleAsked();
    void helpAsked();
    void creditAsked();
    void colourAsked();
    void randomColoursToggled();
    void leadTimeAsked();
    void searchAsked();
    void agendaAsked();
    void printAsked();
    void restoreAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar& m_bar;
    QAction* m_randomColours = nullptr;
    QAction* m_search = nullptr;
    QAction* m_agenda = nullptr;
    QAction* m_print = nullptr;
    QAction* m_restore = nullptr;
};
