// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageCache.h"

#include "storage/PageFileNames.h"
#include "storage/PageTexts.h"
#include "storage/SlotMerge.h"

namespace
{

// Edits day pages in memory and writes the changed halves back in one go. A half, slots or memo,
// is loaded the first time a place in it is asked for; texts are then added or removed on that
// copy, and setTextAt() marks the half as changed only when its text differs. writeAll() saves the
// marked halves and empties the cache, so edits stay in memory until it runs. Pageless days and
// unreadable halves read as empty and ignore edits.
const QString kJoin = QString::fromUtf16(kSlotTextSeparator);

// Drops the first equal line only: "a\nb\na" without "a" gives "b\na". A memo without the line
// comes back unchanged.
QString WithoutLine(const QString& memo, const QString& line)
{
    QStringList lines = memo.split(u'\n');
    lines.removeOne(line);
    return lines.join(u'\n');
}

QString WithLine(const QString& memo, const QString& line)
{
    if (HasLine(memo, line))
        return memo;
    return AppendMemoLine(memo, line);
}

} // namespace

bool HasPart(const QString& slot, const QString& part)
{
    // Without this, an empty part would equal an empty slot and count as held.
    if (part.isEmpty())
        return false;
    // The separators are part of the match, so "Call" is not found inside "Call back".
    return slot == part || slot.startsWith(part + kJoin) || slot.endsWith(kJoin + part) ||
           slot.contains(kJoin + part + kJoin);
}

QString WithoutPart(const QString& slot, const QString& part)
{
    if (slot == part)
        return {};
    if (slot.startsWith(part + kJoin))
        return slot.mid(part.size() + kJoin.size());
    const qsizetype inside = slot.indexOf(kJoin + part + kJoin);
    // One of the two separators must stay to keep the neighbours apart: with "|" as separator,
    // "A|B|C" without "B" joins "A" and "|C".
    if (inside >= 0)
        return slot.left(inside) + slot.mid(inside + part.size() + kJoin.size());
    if (slot.endsWith(kJoin + part))
        return slot.left(slot.size() - part.size() - kJoin.size());
    return slot;
}

bool HasLine(const QString& memo, const QString& line)
{
    return memo.split(u'\n').contains(line);
}

bool PageCache::pageless(Day day)
{
    return !day.inCalendar() || !HasPageFiles(day);
}

// Null means the half can be neither read nor edited. The pointer leads into m_open and must not
// be kept past writeAll(), which clears it.
PageCache::OpenPage* PageCache::open(Day day, PageHalf half)
{
    // A page opened is no pageless day: that is asked once a day.
    auto found = m_open.find(DayNumber(day));
    if (found == m_open.end()) {
        if (pageless(day))
            return nullptr;
        found = m_open.try_emplace(DayNumber(day)).first;
    }
    OpenPage& page = found->second;
    const bool isSlots = half == PageHalf::Slots;
    bool& read = isSlots ? page.slotsRead : page.memoRead;
    bool& unreadable = isSlots ? page.slotsUnreadable : page.memoUnreadable;
    if (!read) {
        // Set before the load, so that an unreadable half is neither loaded nor reported again
        // until the cache is emptied.
        read = true;
        const PageHalfLoad load = m_pages.load(day, half);
        if (load.result == PageHalfLoad::Result::Unreadable) {
            unreadable = true;
            m_notices.fail(QStringLiteral("La page du %1 ne peut pas être lue : %2")
                               .arg(DayInDigits(day), load.failure));
        }
        (isSlots ? page.slotsSeen : page.memoSeen) = load.seen;
        if (isSlots)
            page.slotTexts = load.seen.texts.slotTexts;
        else
            page.memo = load.seen.texts.memo;
    }
    return unreadable ? nullptr : &page;
}

QString PageCache::textAt(const Place& place)
{
    if (place.slot >= 0) {
        OpenPage* page = open(place.day, PageHalf::Slots);
        return page ? page->slotTexts[place.slot] : QString();
    }
    OpenPage* page = open(place.day, PageHalf::Memo);
    return page ? page->memo : QString();
}

void PageCache::setTextAt(const Place& place, const QString& text)
{
    // A negative slot stands for the day's memo; any other value indexes slotTexts directly and
    // must be within its range.
    if (place.slot >= 0) {
        OpenPage* page = open(place.day, PageHalf::Slots);
        if (!page || page->slotTexts[place.slot] == text)
            return;
        page->slotTexts[place.slot] = text;
        page->slotsChanged = true;
        m_touched.emplace(DayNumber(place.day), place.slot);
    } else {
        OpenPage* page = open(place.day, PageHalf::Memo);
        if (!page || page->memo == text)
            return;
        page->memo = text;
        page->memoChanged = true;
    }
}

bool PageCache::holds(const Place& place, const QString& text)
{
    const QString whole = textAt(place);
    return place.slot >= 0 ? HasPart(whole, text) : HasLine(whole, text);
}

void PageCache::addText(const Place& place, const QString& text)
{
    const QString now = textAt(place);
    // A line the memo already has is not added twice, which leaves the text equal and the half
    // unmarked.
    setTextAt(place, place.slot >= 0 ? JoinSlotTexts(now, text) : WithLine(now, text));
}

void PageCache::removeText(const Place& place, const QString& text)
{
    const QString now = textAt(place);
    setTextAt(place, place.slot >= 0 ? WithoutPart(now, text) : WithoutLine(now, text));
}

PageCache::Written PageCache::writeAll()
{
    Written written;
    for (auto& [number, page] : m_open) {
        const Day day = DayOfNumber(number);
        bool changed = false;
        bool failed = false;
        PlacedPage placed;
        // A half that was only read reports the stamp it was loaded with; save() replaces it when
        // the half is written.
        if (page.slotsRead && !page.slotsUnreadable)
            placed.slotHalf = page.slotsSeen.stamp;
        if (page.memoRead && !page.memoUnreadable)
            placed.memoHalf = page.memoSeen.stamp;
        if (page.slotsChanged) {
            // Starts from the loaded texts so that whatever else they hold goes back along with
            // the edited slots.
            PageHalfTexts texts = page.slotsSeen.texts;
            texts.slotTexts = page.slotTexts;
            changed |= save(day, PageHalf::Slots, texts, page.slotsSeen, failed, placed.slotHalf);
        }
        if (page.memoChanged) {
            PageHalfTexts texts;
            texts.memo = page.memo;
            changed |= save(day, PageHalf::Memo, texts, page.memoSeen, failed, placed.memoHalf);
        }
        if (changed)
            written.days << day;
        // If one half is saved and the other fails, the day is in both days and failed, and gets
        // no placed entry.
        if (failed)
            written.failed << day;
        else
            written.placed.emplace_back(day, placed);
    }
    // Failed edits are dropped too; the next access loads the page afresh.
    m_open.clear();
    return written;
}

// Returns whether the stored half changed, deletion included. The stamp in after is replaced on
// every outcome: the new one for a plain write, an empty one for a deletion, none otherwise.
bool PageCache::save(Day day, PageHalf half, const PageHalfTexts& texts, const PageHalfSeen& seen,
                     bool& failed, std::optional<FileStamp>& after)
{
    const PageHalfSave save = m_pages.save(day, half, texts, true, seen);
    // Merged with another's change, or read again: what the half holds now
    // is not all the agenda's.
    after = save.result == PageHalfSave::Result::Written && !save.merge
                ? std::optional<FileStamp>(save.seen.stamp)
            : save.result == PageHalfSave::Result::Deleted ? std::optional<FileStamp>(FileStamp{})
                                                           : std::nullopt;
    if (save.result == PageHalfSave::Result::Failed) {
        failed = true;
        m_notices.fail(QStringLiteral("La page du %1 ne peut pas être écrite : %2")
                           .arg(DayInDigits(day), save.failure));
        return false;
    }
    return save.result != PageHalfSave::Result::Nothing;
}
