// SPDX-License-Identifier: GPL-3.0-or-later
// The agenda library behind the window's agenda worker.
#include "window/SharedAgenda.h"

namespace
{

// Puts the library's Agenda behind the AgendaWork interface, so that the worker thread of
// SharedAgenda can drive it. Calls pass straight through; only the slot days wait here, from
// takeSlotDays until start.
class LibraryWork : public AgendaWork
{
public:
    explicit LibraryWork(AgendaPlace place) : m_agenda(std::move(place)) {}
    AgendaReport start(Day today, std::stop_token stop) override
    {
        // The exchange leaves nullopt behind: a list serves one start only, and must be handed
        // over before it.
        return m_agenda.start(today, std::move(stop), std::exchange(m_slotDays, std::nullopt));
    }
    void takeSlotDays(QList<Day> days) override { m_slotDays = std::move(days); }
    AgendaReport pageSaved(Day day, Day today) override { return m_agenda.pageSaved(day, today); }
    AgendaReport vdirChanged(Day today, const QStringList& names) override
    {
        return m_agenda.vdirChanged(today, names);
    }
    AgendaReport removeWithheld(Day today) override { return m_agenda.removeWithheld(today); }
    void setDiaryFolder(DiaryFolder folder) override { m_agenda.setDiaryFolder(std::move(folder)); }

private:
    Agenda m_agenda;
    // An empty list says that no day has a slot file; nullopt says that no list was given.
    std::optional<QList<Day>> m_slotDays;
};

} // namespace

AgendaMaker LibraryAgendaMaker()
{
    // SharedAgenda calls this on its worker thread, so the Agenda is also built there.
    return [](const DiaryFolder& diary, const QString& vdir) -> std::unique_ptr<AgendaWork> {
        return std::make_unique<LibraryWork>(AgendaPlace{diary, vdir, {}, {}});
    };
}
