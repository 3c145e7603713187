// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "runtime/DiaryFolder.h"
#include "window/SharedAgenda.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

class AgendaInUse;
class AgendaSetting;
class Boxes;
class ClientArea;
class ConflictNotice;
class DateEntry;
class DateHeader;
class DayPage;
class DiaryIndex;
class DiskWatch;
struct FolderScan;
class MainMenu;
class MinuteTick;
class Preferences;
class SearchCommand;
class SlotColumn;
class SlotKeys;
class TypingPause;
class SettingsStore;
class WindowPlacement;

// The one window, "Form1": an open diary showing one day. It is made of its
// parts, each with one job, and alone owns the date shown, which changes only
// through showDay().
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The diary in folder; without one, in the working directory as it is
    // when the window is made.
    MainWindow(Boxes& boxes, DiaryFolder folder, QWidget* parent = nullptr);
    explicit MainWindow(Boxes& boxes, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The day shown.
    Day shownDate() const { return m_shownDate; }

    // The change of day, for every path that changes it: the page of the day
    // shown is saved, the new day is chosen (which may ask the user, and sees
    // the date shown as it is then), its date and holiday are shown, and its
    // page is loaded. A failed save or a choice that throws ends it with the
    // old day on screen; a failed load leaves the new day shown, its page
    // closed.
    void showDay(const std::function<Day()>& newDay);
    void showDay(Day day);

    // The commands that change the day.
    void previousDay();
    void nextDay();
    void today();
    void helpPage();
    void enterDate();

    // Takes in what someone else changed on disk (a sync engine bringing the
    // other machine's files, another program): the page shown and the
    // settings. Run when the folder is seen to change and by each tick.
    void followDisk();
    // The search window over that index ("Rechercher", Ctrl+F); the index
    // hears of every page saved.
    void attachSearch(DiaryIndex& index);
    // Where the folder's reading is kept from one run to the next
    // (storage/SavedScan.h): taken at the start while it holds, written at
    // the close. Without it the folder is read at each start.
    void keepFolderReadingIn(const QString& path);
    // The page shown is saved, so that what it shows is found, and the
    // search window opens.
    void search();

    // The shared agenda ("Agenda partagé…" in "Option"): where the choice is
    // kept, and how the agenda's work is made. The folder in use (the
    // setting, or QUOTIDOR_AGENDA before it) gets an agenda at once, which
    // starts its work at beginAgenda(). Without this call the item is off.
    void attachAgenda(AgendaSetting setting, AgendaMaker maker);
    // Once the window is on screen: the agenda's worker reads both folders,
    // away from the start.
    void beginAgenda();
    // "Agenda partagé…": the user picks the agenda's folder, or none; the
    // choice is stored and taken at once.
    void chooseAgenda();
    // The agenda in use, or nullptr.
    SharedAgenda* agenda() const;

    // Whether this program holds the folder's lock (window/InstanceLock.h),
    // told before the window shows; until then it does not. Without the lock
    // the user is told once the window is on screen, failure saying why, and
    // no leftover temporary of a save is deleted: it may be the save of
    // another program open on the folder, under way.
    void setFolderLock(bool held, const QString& failure = QString());

    // Start-up: the stored place, title, colour and lead time, today's page.
    void start();
    // Close: the page and the window's place are saved, and true comes back.
    // A page that cannot be saved throws EInOutError (as DayPage::save), the
    // place left unsaved: the callers keep the window (or the session) open,
    // or ask the user.
    // A place that cannot be stored is told and does not stop the close.
    bool finish();

    DayPage& page() const { return *m_page; }
    SlotColumn& slotColumn() const { return *m_slots; }
    Preferences& preferences() const { return *m_preferences; }
    SettingsStore& settings() const { return *m_settings; }
    WindowPlacement& placement() const { return *m_placement; }
    MinuteTick& minuteTick() const { return *m_tick; }
    TypingPause& typingPause() const { return *m_typingPause; }

signals:
    // The close was taken: the page and the place are saved. What the last
    // save raised (a notice of texts kept from both sides) must not keep the
    // program alive once the window is gone.
    void closeTaken();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void connectCommands(MainMenu& menu);
    // After a load: the files of the day shown are watched, and the user is
    // told of the other versions that lie beside its page.
    void watchShownDay();
    void folderRead(const FolderScan& scan);
    void followDiskTellingOnce();
    void comeToFront();
    // The minute tick's look at the folder: a folder removed and put back
    // under its path is taken from now on, by the page, the settings, the
    // notices and the watch. Gives the folder as it is now.
    const DiaryFolder& lookUpFolder();

    Boxes& m_boxes;
    DiaryFolder m_folder;
    Day m_shownDate;
    bool m_shown = false;
    bool m_folderHeld = false;
    QString m_lockFailure;
    ClientArea* m_area;
    SlotColumn* m_slots;
    DayPage* m_page;
    DateHeader* m_header;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<WindowPlacement> m_placement;
    Preferences* m_preferences = nullptr;
    MinuteTick* m_tick = nullptr;
    TypingPause* m_typingPause = nullptr;
    std::unique_ptr<DateEntry> m_dateEntry;
    ConflictNotice* m_notice = nullptr;
    DiskWatch* m_watch = nullptr;
    bool m_pageLoaded = false;
    // The failure to follow the disk last told, so that it is told once.
    QString m_diskFailureTold;
    MainMenu* m_menu = nullptr;
    SearchCommand* m_search = nullptr;
    AgendaInUse* m_agenda = nullptr;
};
