// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MainWindow.h"

#include "resources/WindowLayout.h"
#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "runtime/ErrorGuard.h"
#include "runtime/Errors.h"
#include "runtime/LocaleFormats.h"
#include "search/DiaryIndex.h"
#include "search/SearchHit.h"
#include "storage/AgendaSetting.h"
#include "storage/DayFiles.h"
#include "storage/FolderScan.h"
#include "storage/PageFileNames.h"
#include "storage/SettingsFile.h"
#include "window/AfterFirstExpose.h"
#include "window/Boxes.h"
#include "window/BringToFront.h"
#include "window/ClickableLabel.h"
#include "window/ClientArea.h"
#include "window/ConflictNotice.h"
#include "window/DateEntry.h"
#include "window/DateHeader.h"
#include "window/DayPage.h"
#include "window/DiskWatch.h"
#include "window/InstanceLock.h"
#include "window/MainMenu.h"
#include "window/MinuteTick.h"
#include "window/Preferences.h"
#include "window/PrintPreview.h"
#include "window/SearchWindow.h"
#include "window/SharpPicture.h"
#include "window/SlotColumn.h"
#include "window/SlotKeys.h"
#include "window/TypingPause.h"
#include "window/UnstorableNotice.h"
#include "window/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShowEvent>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>
#include <algorithm>
#include <cstdint>

namespace
{

// The calendar runs from 1 January of the year 1 to 31 December 9999. A step
// of the arrows past either end throws EConvertError before the date shown
// takes it: a date beyond the ends has no name for its page, so no page could
// ever be saved again, nor the day changed back.
Day DayInCalendar(Day date)
{
    return CalendarDay(date);
}

// The steps of start-up each stand on their own: one that fails on a file (a
// settings file that cannot be read or made, a page that cannot be read) is
// noted, and the next one still runs, so that the window opens on today with
// whatever could be read. The failures are told together, each once.
class StepFailures
{
public:
    template <typename Step> void run(Step step)
    {
        try {
            step();
        } catch (const EPlatformError& error) {
            if (!m_messages.contains(error.message()))
                m_messages << error.message();
        }
    }
    void throwIfAny() const
    {
        if (!m_messages.isEmpty())
            throw EInOutError(m_messages.join(u'\n'));
    }

private:
    QStringList m_messages;
};

// What the folder's watch follows while the day is shown: its page's files,
// when it has any, and the settings.
QStringList WatchedNames(Day day)
{
    if (!HasPageFiles(day))
        return {SettingsFileName};
    return {SlotFileName(day), MemoFileName(day), SettingsFileName};
}

// The help text is the page of 1 January 1900, read and edited like any day.
Day HelpPageDate()
{
    return Day{std::chrono::year{1900} / std::chrono::January / 1};
}

} // namespace

MainWindow::MainWindow(Boxes& boxes, QWidget* parent)
    : MainWindow(boxes, DiaryFolder::open(QDir::currentPath()), parent)
{
}

MainWindow::MainWindow(Boxes& boxes, DiaryFolder folder, QWidget* parent)
    : QMainWindow(parent), m_boxes(boxes), m_folder(std::move(folder)),
      m_area(new ClientArea(this)), m_slots(new SlotColumn(*m_area, this)),
      m_page(new DayPage(m_area->memo(), *m_slots, this)), m_header(new DateHeader(*m_area, this))
{
    setObjectName("Form1");
    // A fixed single border: title, system menu, minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf8(WindowLayout::Caption));
    const QIcon icon(
        QPixmap::fromImage(LayoutPicture(QString::fromUtf8(WindowLayout::ProgramIcon))));
    setWindowIcon(icon);
    QApplication::setWindowIcon(icon);
    setCentralWidget(m_area);

    m_menu = new MainMenu(*menuBar());
    MainMenu* menu = m_menu;
    // The window takes the size of the client area plus the menu bar, and
    // keeps it: no resizing, and the window manager offers no maximise.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setFixedSize(sizeHint());
    move(WindowLayout::InitialPosition);

    m_page->setFolder(m_folder);
    m_settings = std::make_unique<SettingsStore>(m_folder);
    m_placement = std::make_unique<WindowPlacement>(*this, *m_settings);
    m_preferences =
        new Preferences(*this, *m_area, menu->randomColoursItem(), *m_settings, m_boxes, this);
    m_typingPause = new TypingPause(*this, this);
    m_tick = new MinuteTick(
        *m_slots,
        {[this] { m_page->save(m_shownDate); }, [this](Day today) { showDay(today); },
         [this] { followDisk(); },
         [this](std::function<void()> action) { m_typingPause->afterPause(std::move(action)); },
         [this] { return lookUpFolder(); }},
        [this] { return m_preferences->leadMinutes(); }, m_boxes, this);
    m_dateEntry = std::make_unique<DateEntry>(m_boxes);
    auto* keys = new SlotKeys(*this, *m_slots, *m_page->memo());

    SetErrorReporter([this](const QString& message) { m_boxes.ShowError(message); });
    connectCommands(*menu);
    connect(keys, &SlotKeys::randomColourAsked, this,
            guarded([this] { m_preferences->applyRandomColour(); }));
    connect(m_tick, &MinuteTick::reminderDue, this, [this] { comeToFront(); });
    m_notice = new ConflictNotice(m_boxes, this);
    m_notice->setFolder(m_folder);
    m_watch = new DiskWatch(this);
    m_watch->setFolder(m_folder);
    connect(m_page, &DayPage::otherVersionKept, m_notice, &ConflictNotice::tellKept);
    connect(m_page, &DayPage::slotsJoined, m_notice, &ConflictNotice::tellJoined);
    connect(m_watch, &DiskWatch::changed, this, guarded([this] { followDiskTellingOnce(); }));
    connect(m_watch, &DiskWatch::folderRead, this,
            [this](const FolderScan& scan) { RunGuarded([&] { folderRead(scan); }); });
    connect(m_watch, &DiskWatch::conflictCopyCame, m_notice, &ConflictNotice::copyCame);
    connect(m_watch, &DiskWatch::conflictCopyWent, m_notice, &ConflictNotice::copyWent);
    auto* notice = new UnstorableNotice(m_boxes, *m_typingPause, this);
    // The calendar follows every page, saved here or changed by another
    // program (quotidor-cli, a sync engine bringing the other machine's).
    const auto tellAgenda = [this](Day day) {
        RunGuarded([&] {
            if (m_agenda)
                m_agenda->pageSaved(day, Now().day);
        });
    };
    connect(m_page, &DayPage::saved, this, tellAgenda);
    connect(m_watch, &DiskWatch::pageFileChanged, this, tellAgenda);
    connect(m_page, &DayPage::unstorableLeftOut, notice, &UnstorableNotice::tell);
    connect(m_page, &DayPage::erasedFilesKept, this, [this](Day day, const QString& why) {
        RunGuarded([&] {
            m_boxes.ShowNotice(
                QStringLiteral("La page du %1 n'a pas été effacée.\n%2").arg(DateToStr(day), why));
        });
    });
    connect(m_page, &DayPage::pageWithoutFiles, this, [this](Day day) {
        RunGuarded([&] {
            m_boxes.ShowNotice(QStringLiteral("Le %1 ne peut pas avoir de page : le nom de ses "
                                              "fichiers serait celui d'un autre jour. Rien n'y "
                                              "est enregistré.")
                                   .arg(DateToStr(day)));
        });
    });
    m_tick->start();
}

MainWindow::~MainWindow()
{
    // Its worker ends before the page it reports on goes.
    delete m_agenda;
    m_agenda = nullptr;
    // Nothing may report into this window once it is gone.
    SetErrorReporter({});
}

void MainWindow::connectCommands(MainMenu& menu)
{
    using Command = void (MainWindow::*)();
    const auto run = [this](Command command) {
        return guarded([this, command] { (this->*command)(); });
    };
    connect(&menu, &MainMenu::clearAsked, this, guarded([this] { m_page->clear(); }));
    connect(&menu, &MainMenu::restoreAsked, this, guarded([this] { m_page->restoreErased(); }));
    connect(m_page, &DayPage::restorableChanged, &menu, &MainMenu::offerRestore);
    connect(&menu, &MainMenu::dateEntryAsked, this, run(&MainWindow::enterDate));
    connect(&menu, &MainMenu::previousDayAsked, this, run(&MainWindow::previousDay));
    connect(&menu, &MainMenu::todayAsked, this, run(&MainWindow::today));
    connect(&menu, &MainMenu::nextDayAsked, this, run(&MainWindow::nextDay));
    connect(&menu, &MainMenu::helpAsked, this, run(&MainWindow::helpPage));
    connect(&menu, &MainMenu::searchAsked, this, run(&MainWindow::search));
    connect(&menu, &MainMenu::agendaAsked, this, run(&MainWindow::chooseAgenda));
    auto* print = new PrintPreview(
        *this, m_folder, [this] { return m_shownDate; }, [this] { m_page->save(m_shownDate); },
        this);
    connect(&menu, &MainMenu::printAsked, this, guarded([print] { print->open(); }));
    connect(m_header, &DateHeader::dateEntryAsked, this, run(&MainWindow::enterDate));

    // A double click is a second event of its own and moves one more day.
    ClickableLabel* forward = &m_area->forwardArrow();
    ClickableLabel* back = &m_area->backArrow();
    connect(forward, &ClickableLabel::clicked, this, run(&MainWindow::nextDay));
    connect(forward, &ClickableLabel::doubleClicked, this, run(&MainWindow::nextDay));
    connect(back, &ClickableLabel::clicked, this, run(&MainWindow::previousDay));
    connect(back, &ClickableLabel::doubleClicked, this, run(&MainWindow::previousDay));

    Preferences* preferences = m_preferences;
    const auto preference = [preferences](void (Preferences::*command)()) {
        return guarded([preferences, command] { (preferences->*command)(); });
    };
    connect(&menu, &MainMenu::titleAsked, this, preference(&Preferences::askTitle));
    connect(&menu, &MainMenu::creditAsked, this, preference(&Preferences::showCredit));
    connect(&menu, &MainMenu::colourAsked, this, preference(&Preferences::askColour));
    connect(&menu, &MainMenu::randomColoursToggled, this,
            preference(&Preferences::toggleRandomColours));
    connect(&menu, &MainMenu::leadTimeAsked, this, preference(&Preferences::askLeadTime));
}

void MainWindow::showDay(const std::function<Day()>& newDay)
{
    m_page->save(m_shownDate);
    m_shownDate = newDay();
    m_header->show(m_shownDate);
    try {
        m_page->load(m_shownDate);
    } catch (...) {
        watchShownDay();
        throw;
    }
    watchShownDay();
}

void MainWindow::watchShownDay()
{
    m_pageLoaded = true;
    m_watch->watch(WatchedNames(m_shownDate));
    m_notice->lookForCopies(m_shownDate);
}

void MainWindow::folderRead(const FolderScan& scan)
{
    m_notice->knowCopies(scan.conflictCopies);
    // Only the holder of the folder may clear the temporaries of saves killed
    // before their end: every save of its own runs in this event loop, so
    // none found by the reading is still under way.
    if (!m_folderHeld)
        return;
    RemoveLeftoversFound(m_folder, scan.leftoverTemporaries);
}

const DiaryFolder& MainWindow::lookUpFolder()
{
    DiaryFolder now = m_folder.lookedUpAgain();
    if (m_agenda)
        m_agenda->lookAgain(now);
    if (now == m_folder)
        return m_folder;
    m_folder = std::move(now);
    m_page->setFolder(m_folder);
    m_settings->setFolder(m_folder);
    m_notice->setFolder(m_folder);
    m_watch->setFolder(m_folder);
    return m_folder;
}

void MainWindow::setFolderLock(bool held, const QString& failure)
{
    m_folderHeld = held;
    m_lockFailure = held ? QString() : failure;
}

void MainWindow::followDisk()
{
    // Before the first load the fields stand for no file.
    if (!m_pageLoaded)
        return;
    const bool keepBoth = m_page->followDisk(m_shownDate);
    m_watch->watch(WatchedNames(m_shownDate));
    m_notice->lookForCopies(m_shownDate);
    // The title, colour and lead time of the other machine take effect; the
    // window stays where it is on this one. A settings file that cannot be
    // read now is read again at its next change.
    try {
        const SettingsStore::ChangedElsewhere changed = m_settings->changedElsewhere();
        if (changed.title)
            m_preferences->restoreTitle();
        if (changed.colour)
            m_preferences->restoreColour();
        if (changed.leadTime)
            m_preferences->restoreLeadTime();
    } catch (const EPlatformError&) {
    }
    // What could not be merged: saving now puts both versions on disk at
    // once, the user's in the page, the other one in its conflict copy.
    if (keepBoth)
        m_page->save(m_shownDate);
}

// A change seen on disk comes while the user may be typing: what fails is
// told in a notice, once until it works again, and never takes the keys.
void MainWindow::followDiskTellingOnce()
{
    try {
        followDisk();
        m_diskFailureTold.clear();
    } catch (const EPlatformError& error) {
        if (error.message() != m_diskFailureTold) {
            m_diskFailureTold = error.message();
            m_boxes.ShowNotice(error.message());
        }
    }
}

void MainWindow::showDay(Day day)
{
    showDay([day] { return day; });
}

void MainWindow::previousDay()
{
    showDay([this] { return DayInCalendar(m_shownDate - std::chrono::days{1}); });
}

void MainWindow::nextDay()
{
    showDay([this] { return DayInCalendar(m_shownDate + std::chrono::days{1}); });
}

void MainWindow::today()
{
    showDay([] { return Now().day; });
}

void MainWindow::helpPage()
{
    showDay(HelpPageDate());
}

void MainWindow::enterDate()
{
    showDay([this] { return m_dateEntry->ask([this] { return m_shownDate; }); });
}

void MainWindow::attachSearch(DiaryIndex& index)
{
    m_index = &index;
    const auto pageSaved = [&index](Day day) { RunGuarded([&] { index.pageSaved(day); }); };
    connect(m_page, &DayPage::saved, &index, pageSaved);
    // Pages that others add, change or remove are read again one by one as
    // the watch names them; the folder's one reading (at the start, and
    // when changes may have gone unseen) tells the index every page file,
    // so that it never lists the folder itself.
    connect(m_watch, &DiskWatch::pageFileChanged, &index, pageSaved);
    connect(m_watch, &DiskWatch::folderRead, &index,
            [&index](const FolderScan& scan) { index.folderRead(scan.pageFiles); });
    m_menu->searchItem().setEnabled(true);
}

void MainWindow::attachAgenda(AgendaSetting setting, AgendaMaker maker)
{
    m_agendaSetting = std::make_unique<AgendaSetting>(std::move(setting));
    m_agendaMaker = std::move(maker);
    m_menu->agendaItem().setEnabled(true);
    QString vdir;
    try {
        vdir = m_agendaSetting->inUse();
    } catch (const EPlatformError& error) {
        m_agendaFailure = error.message();
    }
    useAgenda(vdir);
}

void MainWindow::beginAgenda()
{
    m_agendaBegun = true;
    if (!m_agendaFailure.isEmpty())
        m_boxes.ShowNotice(std::exchange(m_agendaFailure, QString()));
    if (m_agenda)
        m_agenda->begin(Now().day);
}

void MainWindow::useAgenda(const QString& vdir)
{
    // The same folder chosen again keeps its worker, and its reading.
    if (m_agenda && m_agenda->vdir() == vdir)
        return;
    delete m_agenda;
    m_agenda = nullptr;
    if (vdir.isEmpty())
        return;
    m_agenda = new SharedAgenda(m_agendaMaker, m_folder, vdir, this);
    connect(m_agenda, &SharedAgenda::reported, this,
            [this](const AgendaReport& report) { RunGuarded([&] { agendaReported(report); }); });
    connect(m_agenda, &SharedAgenda::watchFailed, this, [this, vdir](const QString& reason) {
        RunGuarded([&] {
            tellAgendaOnce(QStringLiteral("Les changements du dossier de l'agenda « %1 » ne sont "
                                          "pas suivis : %2. Ils seront repris dès qu'il pourra "
                                          "l'être.")
                               .arg(QDir::toNativeSeparators(vdir), reason));
        });
    });
    if (m_agendaBegun)
        m_agenda->begin(Now().day);
}

void MainWindow::chooseAgenda()
{
    if (!m_agendaSetting)
        return;
    const std::optional<QString> answer = m_boxes.ChooseFolder(
        QStringLiteral("Les rendez-vous des plages horaires vont dans un agenda partagé : un "
                       "dossier de fichiers .ics, que khal lit et écrit et que vdirsyncer "
                       "synchronise avec un serveur CalDAV."),
        m_agenda ? m_agenda->vdir() : QString());
    if (!answer)
        return;
    const QString vdir =
        answer->isEmpty() ? QString() : QDir::cleanPath(QFileInfo(*answer).absoluteFilePath());
    if (!vdir.isEmpty() &&
        QFileInfo(vdir).canonicalFilePath() ==
            QFileInfo(m_folder.path().isEmpty() ? QDir::currentPath() : m_folder.path())
                .canonicalFilePath()) {
        m_boxes.ShowMessage(QStringLiteral("L'agenda partagé ne peut pas être le dossier du "
                                           "journal : choisissez un dossier à part."));
        return;
    }
    m_agendaSetting->store(vdir);
    const QString forced = AgendaSetting::fromEnvironment();
    if (!forced.isEmpty()) {
        m_boxes.ShowMessage(QStringLiteral("Le choix est enregistré, mais l'agenda reste « %1 » "
                                           "tant que la variable QUOTIDOR_AGENDA le nomme.")
                                .arg(QDir::toNativeSeparators(forced)));
        return;
    }
    useAgenda(vdir);
}

// The agenda reports while the user may be typing: notices, never a box
// that takes the keys.
void MainWindow::agendaReported(const AgendaReport& report)
{
    for (const QString& text : report.notices)
        tellAgendaOnce(text);
    // The agenda tells it again only when the number changed: each is shown.
    if (!report.withheldNotice.isEmpty())
        m_boxes.ShowNoticeWithAction(report.withheldNotice, QStringLiteral("Retirer des pages"),
                                     [agenda = QPointer<SharedAgenda>(m_agenda)] {
                                         // The agenda chosen since, or none, is left alone.
                                         RunGuarded([&] {
                                             if (agenda)
                                                 agenda->removeWithheld(Now().day);
                                         });
                                     });
    // The page shown follows at once rather than at the watch's next look.
    if (m_pageLoaded && report.changedDays.contains(m_shownDate))
        followDiskTellingOnce();
}

void MainWindow::tellAgendaOnce(const QString& text)
{
    if (m_agendaTold.contains(text))
        return;
    m_agendaTold.insert(text);
    m_boxes.ShowNotice(text);
}

void MainWindow::search()
{
    if (!m_index)
        return;
    // Made at the first search, so that the start builds no widget of it.
    if (!m_search) {
        m_search = new SearchWindow(*m_index, this);
        connect(m_search, &SearchWindow::lineChosen, this,
                [this](const SearchHit& hit) { RunGuarded([this, &hit] { showFoundLine(hit); }); });
    }
    // A save that fails is told, and the search opens all the same.
    RunGuarded([this] { m_page->save(m_shownDate); });
    m_search->present();
}

void MainWindow::showFoundLine(const SearchHit& hit)
{
    showDay(hit.day);
    raise();
    activateWindow();
    // The page may have changed since the index read it: the cursor goes as
    // near the words as the page now allows.
    const int column = hit.marks.isEmpty() ? 0 : static_cast<int>(hit.marks.first().start);
    if (hit.slot >= 1 && hit.slot <= kSlotCount) {
        QLineEdit* field = m_slots->slotEdit(hit.slot);
        field->setFocus(Qt::OtherFocusReason);
        field->setCursorPosition(column);
        return;
    }
    QPlainTextEdit* memo = m_page->memo();
    memo->setFocus(Qt::OtherFocusReason);
    const QTextBlock line = memo->document()->findBlockByNumber(hit.memoLine);
    if (!line.isValid())
        return;
    QTextCursor cursor(line);
    cursor.setPosition(line.position() + std::min(column, line.length() - 1));
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
}

void MainWindow::start()
{
    // Until the page is loaded at the end, its empty fields do not stand for
    // the day's files: a start that stops early leaves them closed to typing
    // and out of every save, or the next save would delete the day's files.
    // The load, here or at the next change of day, opens each half it reads.
    m_page->closeUntilLoaded();
    StepFailures failures;

    failures.run([this] {
        const Settings stored = m_settings->read();
        m_preferences->takeLeadTime(stored);
        m_placement->restore(stored);
    });
    failures.run([this] { m_preferences->restoreTitle(); });
    m_tick->highlightCurrentSlot();
    failures.run([this] { m_preferences->restoreColour(); });
    failures.run([this] { showDay([] { return Now().day; }); });
    failures.throwIfAny();
}

bool MainWindow::finish()
{
    m_page->save(m_shownDate);
    // The page is safe by now: a position that cannot be stored is shown but
    // does not hold the window open, or a settings file that cannot be
    // written would keep the program from ever ending.
    RunGuarded([this] { m_placement->store(); });
    return true;
}

// A reminder must be seen even when the window is minimised or behind others,
// with the focus in the notes.
void MainWindow::comeToFront()
{
    BringToFront(*this);
    m_page->memo()->setFocus();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The folder, which holds two files for every page of years, is watched
    // and read once the window is on screen.
    RunAfterFirstExpose(windowHandle(), [this] {
        m_watch->start();
        RunGuarded([this] { beginAgenda(); });
    });
    if (!m_lockFailure.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                RunGuarded([this] {
                    m_boxes.ShowNotice(UnheldFolderNotice(m_folder.path(), m_lockFailure));
                });
            },
            Qt::QueuedConnection);
    }
    // An error is told and the window opens all the same, in a notice that
    // leaves the keyboard to the page. It waits until the window is on screen
    // and the event loop runs, so that it shows over the window.
    RunGuarded([this] {
        try {
            start();
        } catch (const EPlatformError& error) {
            QMetaObject::invokeMethod(
                this,
                [this, message = error.message()] {
                    RunGuarded([&] { m_boxes.ShowNotice(message); });
                },
                Qt::QueuedConnection);
        }
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    bool closed = false;
    QString failure;
    RunGuarded([&] {
        try {
            closed = finish();
        } catch (const EPlatformError& error) {
            failure = error.message();
        }
    });
    // The page could not be saved: the user decides. Staying keeps the page
    // on screen, to be saved once saving works again; quitting loses what was
    // not saved, and still stores the window's place.
    if (!closed && !failure.isEmpty() &&
        m_boxes.Confirm(failure + QStringLiteral("\n\nSi vous quittez maintenant, ce qui n'a pas "
                                                 "été enregistré sera perdu."),
                        QStringLiteral("Quitter quand même"), QStringLiteral("Ne pas quitter"))) {
        RunGuarded([this] { m_placement->store(); });
        closed = true;
    }
    if (!closed) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    emit closeTaken();
}
