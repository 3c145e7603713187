// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "runtime/DiaryFolder.h"
#include "storage/AgendaSetting.h"
#include "window/SharedAgenda.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class Boxes;
class DayPage;
class DiskWatch;
class MainMenu;

// The shared agenda the window uses ("Agenda partagé…" in "Option"): where
// the choice is kept, how the agenda's work is made, and the one agenda of
// the folder in use (the setting, or QUOTIDOR_AGENDA before it), made at
// once and started at begin(). It hears of every page saved here or changed
// by another program, and tells what the agenda said in notices, each once.
class AgendaInUse : public QObject
{
    Q_OBJECT
public:
    AgendaInUse(AgendaSetting setting, AgendaMaker maker, DiaryFolder diary, Boxes& boxes,
                DayPage& page, DiskWatch& watch, MainMenu& menu, QObject* parent);
    ~AgendaInUse() override;

    // Once the window is on screen: the agenda's worker reads both folders,
    // away from the start.
    void begin();
    // "Agenda partagé…": the user picks the agenda's folder, or none; the
    // choice is stored and taken at once.
    void choose();
    // The diary's folder looked up again by the minute tick.
    void lookAgain(const DiaryFolder& diary);
    // The agenda in use, or nullptr.
    SharedAgenda* agenda() const { return m_agenda; }

signals:
    // The agenda wrote the pages of these days.
    void pagesWritten(const QList<Day>& days);

private:
    // The agenda of that vdir from now on; none for the empty text.
    void use(const QString& vdir);
    // The agenda's worker begins once the window is on screen and the
    // watch's first look is over, with the days that reading found.
    void start();
    void reported(const AgendaReport& report);
    void tellOnce(const QString& text);

    AgendaSetting m_setting;
    AgendaMaker m_maker;
    DiaryFolder m_diary;
    Boxes& m_boxes;
    DiskWatch& m_watch;
    SharedAgenda* m_agenda = nullptr;
    bool m_begun = false;
    // The setting that could not be read, told once on screen.
    QString m_failure;
    // What the agenda said, so that each is told once while the program runs.
    QSet<QString> m_told;
};
