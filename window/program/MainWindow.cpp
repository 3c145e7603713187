// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MainWindow.h"

#include "resources/WindowLayout.h"
#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "runtime/ErrorGuard.h"
#include "runtime/Errors.h"
#include "runtime/LocaleFormats.h"
#include "storage/FolderScan.h"
#include "storage/SettingsFile.h"
#include "window/AfterFirstExpose.h"
#include "window/AgendaInUse.h"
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
#include "window/SearchCommand.h"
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
#include <QIcon>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStringList>
#include <QWindow>
#include <algorithm>

namespace
{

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
    // The window takes the size of the client area plus the menu bar, and
    // keeps it: no resizing, and the window manager offers no maximise.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setFixedSize(sizeHint());
    move(WindowLayout::InitialPosition);

    m_page->setFolder(m_folder);
    m_settings = std::make_unique<SettingsStore>(m_folder);
    m_placement = std::make_unique<WindowPlacement>(*this, *m_settings);
    m_preferences = new Preferences(*this, *m_area, *m_menu, *m_settings, m_boxes, this);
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
    connectCommands(*m_menu);
    connect(keys, &SlotKeys::randomColourAsked, this,
            guarded([this] { m_preferences->applyRandomColour(); }));
    connect(m_tick, &MinuteTick::reminderDue, this, [this] { comeToFront(); });
    m_watch = new DiskWatch(this);
    m_watch->setFolder(m_folder);
    m_notice = new ConflictNotice(m_boxes, *m_page, *m_watch, this);
    m_notice->setFolder(m_folder);
    new UnstorableNotice(m_boxes, *m_typingPause, *m_page, this);
    connect(m_watch, &DiskWatch::changed, this, guarded([this] { followDiskTellingOnce(); }));
    connect(m_watch, &DiskWatch::folderRead, this,
            [this](const FolderScan& scan) { RunGuarded([&] { folderRead(scan); }); });
    m_tick->start();
}

MainWindow::~MainWindow()
{
    // Its worker ends before the page it reports on goes.
    delete m_agenda;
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
    m_watch->watchDayShown(m_shownDate);
    m_notice->lookForCopies(m_shownDate);
}

void MainWindow::folderRead(const FolderScan& scan)
{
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
    m_watch->watchDayShown(m_shownDate);
    m_notice->lookForCopies(m_shownDate);
    // The window stays where it is on this one.
    m_preferences->followChangesElsewhere();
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
    // A step past either end of the calendar (1 January of the year 1, 31
    // December 9999) throws before the date shown takes it: a day beyond has
    // no name for its page.
    showDay([this] { return CalendarDay(m_shownDate - std::chrono::days{1}); });
}

void MainWindow::nextDay()
{
    showDay([this] { return CalendarDay(m_shownDate + std::chrono::days{1}); });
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
    m_search = new SearchCommand(
        index, *this, *m_page, *m_slots, *m_watch, *m_menu, [this](Day day) { showDay(day); },
        [this] { m_page->save(m_shownDate); });
}

void MainWindow::keepFolderReadingIn(const QString& path)
{
    m_watch->keepScanIn(path);
}

void MainWindow::search()
{
    if (m_search)
        m_search->search();
}

void MainWindow::attachAgenda(AgendaSetting setting, AgendaMaker maker)
{
    // Attached again, the agenda is the new one alone.
    delete m_agenda;
    m_agenda = new AgendaInUse(std::move(setting), std::move(maker), m_folder, m_boxes, *m_page,
                               *m_watch, *m_menu, this);
    // The page shown follows at once rather than at the watch's next look.
    connect(m_agenda, &AgendaInUse::pagesWritten, this, [this](const QList<Day>& days) {
        RunGuarded([&] {
            if (m_pageLoaded && days.contains(m_shownDate))
                followDiskTellingOnce();
        });
    });
}

void MainWindow::beginAgenda()
{
    if (m_agenda)
        m_agenda->begin();
}

void MainWindow::chooseAgenda()
{
    if (m_agenda)
        m_agenda->choose();
}

SharedAgenda* MainWindow::agenda() const
{
    return m_agenda ? m_agenda->agenda() : nullptr;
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
    // After the last save, whose entry it reads again.
    RunGuarded([this] { m_watch->saveScan(); });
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
