// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AgendaNotices.h"
#include "AgendaStore.h"
#include "EventPlacing.h"
#include "storage/PageStore.h"

#include <QList>
#include <map>
#include <optional>
#include <set>
#include <vector>

// A slot's text holds events' texts joined by " ; "; these find, take out and
// add one of them whole, at part boundaries. The memo's are its lines.
bool HasPart(const QString& slot, const QString& part);
QString WithoutPart(const QString& slot, const QString& part);
bool HasLine(const QString& memo, const QString& line);

// The pages one call of the agenda changes: each half read once, when first
// asked for, and written back once through PageStore with the stamp it was
// read with, so that a page edited meanwhile is kept as PageStore keeps it.
class PageCache
{
public:
    PageCache(PageStore& pages, AgendaNotices& notices) : m_pages(pages), m_notices(notices) {}

    // A day no page file can stand for.
    static bool pageless(Day day);
    // Whether the half can be had (a failure to read it is told).
    bool readable(Day day, PageHalf half) { return open(day, half) != nullptr; }
    // Whether the half of the place can be had.
    bool readable(const Place& place)
    {
        return readable(place.day, place.slot >= 0 ? PageHalf::Slots : PageHalf::Memo);
    }

    // What the place holds now; empty for a page that cannot be had.
    QString textAt(const Place& place);
    void setTextAt(const Place& place, const QString& text);
    // Whether the place holds the text as one of its parts or lines.
    bool holds(const Place& place, const QString& text);
    void addText(const Place& place, const QString& text);
    void removeText(const Place& place, const QString& text);

    // The slots the vdir's changes wrote into, to be looked at again.
    std::set<std::pair<int, int>>& touchedSlots() { return m_touched; }

    struct Written {
        QList<Day> days;   // written
        QList<Day> failed; // whose changes are not in their page
        // The pages of the call but those that failed, as they are now: each
        // half's stamp, when known.
        std::vector<std::pair<Day, PlacedPage>> placed;
    };
    // Writes back what changed and lets the pages go.
    Written writeAll();

private:
    struct OpenPage {
        PageHalfSeen slotsSeen;
        PageHalfSeen memoSeen;
        SlotTexts slotTexts;
        QString memo;
        bool slotsRead = false;
        bool memoRead = false;
        bool slotsUnreadable = false;
        bool memoUnreadable = false;
        bool slotsChanged = false;
        bool memoChanged = false;
    };

    OpenPage* open(Day day, PageHalf half);
    // The stamp of the half after it, when known.
    bool save(Day day, PageHalf half, const PageHalfTexts& texts, const PageHalfSeen& seen,
              bool& failed, std::optional<FileStamp>& after);

    PageStore& m_pages;
    AgendaNotices& m_notices;
    std::map<int, OpenPage> m_open;
    std::set<std::pair<int, int>> m_touched;
};
