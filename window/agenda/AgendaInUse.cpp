// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/AgendaInUse.h"

#include "runtime/Clock.h"
#include "runtime/ErrorGuard.h"
#include "runtime/Errors.h"
#include "window/Boxes.h"
#include "window/DayPage.h"
#include "window/DiskWatch.h"
#include "window/MainMenu.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <optional>
#include <utility>

AgendaInUse::AgendaInUse(AgendaSetting setting, AgendaMaker maker, DiaryFolder diary, Boxes& boxes,
                         DayPage& page, DiskWatch& watch, MainMenu& menu, QObject* parent)
    : QObject(parent), m_setting(std::move(setting)), m_maker(std::move(maker)),
      m_diary(std::move(diary)), m_boxes(boxes), m_watch(watch)
{
    // The calendar follows every page, saved here or changed by another
    // program (quotidor-cli, a sync engine bringing the other machine's).
    const auto tell = [this](Day day) {
        RunGuarded([&] {
            if (m_agenda)
                m_agenda->pageSaved(day, Now().day);
        });
    };
    connect(&page, &DayPage::saved, this, tell);
    connect(&watch, &DiskWatch::pageFileChanged, this, tell);
    connect(&watch, &DiskWatch::firstLookDone, this, guarded([this] { start(); }));
    connect(&menu, &MainMenu::agendaAsked, this, guarded([this] { choose(); }));
    menu.agendaItem().setEnabled(true);
    QString vdir;
    try {
        vdir = m_setting.inUse();
    } catch (const EPlatformError& error) {
        m_failure = error.message();
    }
    use(vdir);
}

AgendaInUse::~AgendaInUse()
{
    // Its worker ends, the saves still waiting carried out, before the page
    // it reports on goes.
    delete m_agenda;
}

void AgendaInUse::begin()
{
    m_begun = true;
    if (!m_failure.isEmpty())
        m_boxes.ShowNotice(std::exchange(m_failure, QString()));
    start();
}

void AgendaInUse::start()
{
    // The agenda takes the pages from the watch's one reading of the folder,
    // never from one of its own; only a folder the watch does not look at
    // is walked by the agenda itself.
    if (!m_agenda || !m_begun || (m_watch.looks() && !m_watch.looked()))
        return;
    const FolderScan& scan = m_watch.scan();
    std::optional<QList<Day>> slotDays;
    if (m_watch.looked() && scan.read) {
        slotDays.emplace();
        for (const PageFileSeen& file : scan.pageFiles)
            if (!file.isMemo)
                slotDays->append(file.day);
    }
    m_agenda->begin(Now().day, std::move(slotDays));
}

void AgendaInUse::lookAgain(const DiaryFolder& diary)
{
    m_diary = diary;
    if (m_agenda)
        m_agenda->lookAgain(diary);
}

void AgendaInUse::use(const QString& vdir)
{
    // The same folder chosen again keeps its worker, and its reading.
    if (m_agenda && m_agenda->vdir() == vdir)
        return;
    delete m_agenda;
    m_agenda = nullptr;
    if (vdir.isEmpty())
        return;
    m_agenda = new SharedAgenda(m_maker, m_diary, vdir, this);
    connect(m_agenda, &SharedAgenda::reported, this,
            [this](const AgendaReport& report) { RunGuarded([&] { reported(report); }); });
    connect(m_agenda, &SharedAgenda::watchFailed, this, [this, vdir](const QString& reason) {
        RunGuarded([&] {
            tellOnce(QStringLiteral("Les changements du dossier de l'agenda « %1 » ne sont "
                                    "pas suivis : %2. Ils seront repris dès qu'il pourra "
                                    "l'être.")
                         .arg(QDir::toNativeSeparators(vdir), reason));
        });
    });
    start();
}

void AgendaInUse::choose()
{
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
            QFileInfo(m_diary.path().isEmpty() ? QDir::currentPath() : m_diary.path())
                .canonicalFilePath()) {
        m_boxes.ShowMessage(QStringLiteral("L'agenda partagé ne peut pas être le dossier du "
                                           "journal : choisissez un dossier à part."));
        return;
    }
    m_setting.store(vdir);
    const QString forced = AgendaSetting::fromEnvironment();
    if (!forced.isEmpty()) {
        m_boxes.ShowMessage(QStringLiteral("Le choix est enregistré, mais l'agenda reste « %1 » "
                                           "tant que la variable QUOTIDOR_AGENDA le nomme.")
                                .arg(QDir::toNativeSeparators(forced)));
        return;
    }
    use(vdir);
}

// The agenda reports while the user may be typing: notices, never a box
// that takes the keys.
void AgendaInUse::reported(const AgendaReport& report)
{
    for (const QString& text : report.notices)
        tellOnce(text);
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
    if (!report.changedDays.isEmpty())
        emit pagesWritten(report.changedDays);
}

void AgendaInUse::tellOnce(const QString& text)
{
    if (m_told.contains(text))
        return;
    m_told.insert(text);
    m_boxes.ShowNotice(text);
}
