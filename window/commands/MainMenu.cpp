// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MainMenu.h"

#include "window/LayoutFont.h"
#include "window/MenuBarKey.h"
#include "window/StartAtLoginItem.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <utility>

namespace
{

template <typename Parent> QAction* AddItem(Parent* parent, const char* name, const char* caption)
{
    QAction* action = parent->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromUtf8(name));
    return action;
}

QMenu* AddMenu(QMenuBar& bar, const char* name, const char* caption)
{
    QMenu* menu = bar.addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QString::fromUtf8(name));
    return menu;
}

} // namespace

MainMenu::MainMenu(QMenuBar& bar) : QObject(&bar), m_bar(bar)
{
    bar.setObjectName("MainMenu1");
    bar.setFont(ToQFont(WindowLayout::MenuFont));

    const auto command = [this](QAction* item, void (MainMenu::*asked)()) {
        connect(item, &QAction::triggered, this, asked);
    };
    // An ampersand marks the letter that Alt opens the item with; it shows
    // as that letter underlined, never as a character of the caption.
    command(AddItem(&bar, "Effacer1", "&Effacer"), &MainMenu::clearAsked);
    command(AddItem(&bar, "Date1", "&Date"), &MainMenu::dateEntryAsked);
    QAction* previousDay = AddItem(&bar, "J1", "J -");
    command(previousDay, &MainMenu::previousDayAsked);
    command(AddItem(&bar, "Aujourdhui1", "&Aujourd'hui"), &MainMenu::todayAsked);
    QAction* nextDay = AddItem(&bar, "J2", "J +");
    command(nextDay, &MainMenu::nextDayAsked);
    command(AddItem(&bar, "Titre1", "&Titre"), &MainMenu::titleAsked);
    // The day before and after from anywhere in the window, with the keys of
    // the previous and next tab elsewhere: Up, Down and Enter stay the slots'.
    for (auto [item, key] :
         {std::pair{previousDay, Qt::Key_PageUp}, std::pair{nextDay, Qt::Key_PageDown}}) {
        item->setShortcut(QKeySequence(Qt::CTRL | key));
        item->setShortcutContext(Qt::WindowShortcut);
    }

    QMenu* help = AddMenu(bar, "N1", " &? ");
    help->setAccessibleName("Menu ?");
    QAction* helpPage = AddItem(help, "Aide1", "&Aide");
    helpPage->setShortcut(QKeySequence(Qt::Key_F1));
    // F1 works wherever the focus is in the window.
    helpPage->setShortcutContext(Qt::WindowShortcut);
    command(helpPage, &MainMenu::helpAsked);
    command(AddItem(help, "Credit1", "&Credit"), &MainMenu::creditAsked);

    QMenu* options = AddMenu(bar, "toto1", "&Option");
    options->setAccessibleName("Menu Option");
    // The bar has no room for one more item: printing heads Option.
    m_print = AddItem(options, "Imprimer1", "&Imprimer…");
    m_print->setShortcut(QKeySequence::Print);
    m_print->setShortcutContext(Qt::WindowShortcut);
    command(m_print, &MainMenu::printAsked);
    command(AddItem(options, "Couleur1", "&Couleur"), &MainMenu::colourAsked);
    m_randomColours = AddItem(options, "Couleurauhazard1", "Couleur au &hasard");
    m_randomColours->setCheckable(true);
    // Qt flips a checkable item before it reports the click. The command sets
    // the check mark itself, so it must find the mark as the user saw it.
    connect(m_randomColours, &QAction::triggered, this, [this] {
        m_randomColours->setChecked(!m_randomColours->isChecked());
        emit randomColoursToggled();
    });
    command(AddItem(options, "PrAlarme1", "&Pré Alarme"), &MainMenu::leadTimeAsked);
    new StartAtLoginItem(*AddItem(options, "Ouvriralaconnexion1", "&Ouvrir à la connexion"),
                         QCoreApplication::applicationDirPath());
    m_agenda = AddItem(options, "Agendapartage1", "&Agenda partagé…");
    m_agenda->setEnabled(false);
    command(m_agenda, &MainMenu::agendaAsked);

    // After every menu above, so that none of them moves.
    m_search = AddItem(&bar, "Rechercher1", "&Rechercher");
    m_search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_search->setShortcutContext(Qt::WindowShortcut);
    m_search->setEnabled(false);
    command(m_search, &MainMenu::searchAsked);

    // Out of the bar until offered: an item that belongs to no widget has no
    // shortcut, so Ctrl+Z stays the fields' own undo.
    m_restore = new QAction(QStringLiteral("A&nnuler l'effacement"), this);
    m_restore->setObjectName("Annulerleffacement1");
    m_restore->setShortcut(QKeySequence::Undo);
    m_restore->setShortcutContext(Qt::WindowShortcut);
    command(m_restore, &MainMenu::restoreAsked);

    new MenuBarKey(bar, *bar.window());
}

void MainMenu::offerRestore(bool offered)
{
    if (offered == m_bar.actions().contains(m_restore))
        return;
    // The filter watches every event of the program: only while offered.
    if (offered) {
        m_bar.addAction(m_restore);
        qApp->installEventFilter(this);
    } else {
        m_bar.removeAction(m_restore);
        qApp->removeEventFilter(this);
    }
}

bool MainMenu::eventFilter(QObject* watched, QEvent* event)
{
    // A slot or the notes claim Ctrl+Z for their own undo, whose history
    // does not hold the erase: while the item is offered, the key is its
    // shortcut anywhere in this window. Left unaccepted, the claim falls to
    // the shortcut; other windows (the boxes, the search) keep their undo.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == m_bar.window())
            return true;
    }
    return QObject::eventFilter(watched, event);
}
