// SPDX-License-Identifier: GPL-3.0-or-later
#include "AgendaRules.h"

#include "storage/SlotMerge.h"

#include <QSet>
#include <algorithm>

void PagesToVdir::commitBatch()
{
    for (const AtomicWriteBatch::Outcome& outcome : m.vdir.commitBatch()) {
        // Not in the vdir, nor the events it was to hold. A name another
        // program took meanwhile holds its file, which is taken in; the
        // slot's own event goes under another name.
        for (const QString& uid : m.store.uidsOfFile(outcome.name)) {
            const Record& record = m.store.at(uid);
            if (outcome.nameTaken && record.own)
                m.pages.touchedSlots().emplace(DayNumber(record.day), record.slot);
            m.store.erase(uid);
        }
        if (outcome.nameTaken)
            m_fromVdir.takeInFile(outcome.name);
        else
            m.notices.fail(
                QStringLiteral("Le fichier « %1 » de l'agenda ne peut pas être écrit : %2")
                    .arg(m.vdir.pathOf(outcome.name), outcome.reason));
    }
}

PagesToVdir::Write PagesToVdir::write(const QString& name, const QByteArray& bytes, bool fresh)
{
    // A file waiting in the batch is named first, then written again.
    if (m.vdir.waitsInBatch(name))
        commitBatch();
    switch (m.vdir.write(name, bytes, fresh)) {
    case VdirFiles::Write::Done:
        return Write::Done;
    case VdirFiles::Write::Failed:
        return Write::Failed;
    case VdirFiles::Write::Changed:
        break;
    }
    m_fromVdir.takeInFile(name);
    return Write::TakenIn;
}

bool PagesToVdir::readyToWrite(const QString& name)
{
    if (m.vdir.unchanged(name))
        return true;
    m_fromVdir.takeInFile(name);
    return false;
}

void PagesToVdir::writeOwn(Day day, int slot, const QString& text)
{
    Record* own = m.store.ownRecord(day, slot);
    if (own && own->summary == text)
        return;
    const QString name = own ? own->file : m.vdir.ownFileName(day, slot);
    // Another diary's file of the event (through a server, under the name the
    // server gave it) keeps its UID.
    const QString uid = own ? own->uid : OwnEventUid(name);
    const Write written =
        own && !readyToWrite(name)
            ? Write::TakenIn
            : write(name, m.zone.eventFile(uid, day, SlotStartMinute(slot + 1), text),
                    own == nullptr);
    if (written == Write::TakenIn) {
        // Taken in first: look again at what the slot holds now.
        const QString now = m.ownText(day, slot);
        own = m.store.ownRecord(day, slot);
        if (now.isEmpty() || (own && own->summary == now))
            return;
        return writeOwn(day, slot, now);
    }
    if (written == Write::Failed)
        return;
    // Found again: a batch named on the way may have let the record go.
    own = m.store.ownRecord(day, slot);
    if (own) {
        own->summary = own->placed = text;
        m.store.touch(*own);
    } else {
        Record record;
        record.uid = uid;
        record.file = name;
        record.written = record.own = true;
        record.summary = record.placed = text;
        record.day = day;
        record.slot = slot;
        m.store.erase(uid);
        m.store.add(std::move(record));
    }
}

void PagesToVdir::removeOwn(Record& own)
{
    const QString name = own.file;
    const QString uid = own.key();
    // Named first, so that it is removed as any other.
    if (m.vdir.waitsInBatch(name)) {
        commitBatch();
        if (!m.store.find(uid))
            return;
    }
    if (!readyToWrite(name))
        return;
    // Only a file the agenda wrote is ever removed.
    const Record& record = m.store.at(uid);
    if (record.written && m.store.uidsOfFile(name).size() == 1) {
        const VdirFiles::Write removed = m.vdir.remove(name);
        if (removed == VdirFiles::Write::Changed)
            m_fromVdir.takeInFile(name);
        if (removed != VdirFiles::Write::Done)
            return;
    }
    m.store.erase(uid);
}

bool PagesToVdir::editSummary(Record& record, const QString& text)
{
    // A series changes only in the calendar: its file is never written, nor
    // is an event's from the text of a day it goes on into.
    if (record.series || record.part > 0)
        return false;
    if (m.vdir.waitsInBatch(record.file))
        commitBatch();
    if (!readyToWrite(record.file))
        return false;
    const VdirFiles::Read read = m.vdir.read(record.file);
    if (read.result != VdirFiles::Read::Result::Read)
        return false;
    const std::optional<QByteArray> edited =
        m.zone.withSummary(read.bytes, record.uid, record.recurrenceId, text);
    if (!edited || write(record.file, *edited) != Write::Done)
        return false;
    record.summary = record.placed = text;
    m.store.touch(record);
    return true;
}

void PagesToVdir::tellRemoved(Record& record)
{
    record.detached = true;
    m.store.touch(record);
    if (record.series) {
        // Once for the whole series, whichever occurrence changed.
        m.notices.tell(QStringLiteral("series-changed:") + record.uid,
                       QStringLiteral("« %1 » est un rendez-vous répété : la page garde ce que "
                                      "vous y avez laissé, mais la série ne change que dans "
                                      "l'agenda même (fichier %2).")
                           .arg(record.summary, m.vdir.pathOf(record.file)));
        return;
    }
    // The line of a day an event goes on into is no event of its own.
    if (record.part > 0)
        return;
    m.notices.tell(QStringLiteral("removed:") + record.key(),
                   QStringLiteral("« %1 » n'est plus dans la page du %2 mais reste dans "
                                  "l'agenda : supprimez-le dans l'agenda même (fichier %3).")
                       .arg(record.summary, DayInDigits(record.day), m.vdir.pathOf(record.file)));
}

// Without a base (a state of before, or built again): each event is found
// by its text, and the one event of a slot edited alone is renamed.
QString PagesToVdir::ownTextByParts(Day day, int slot, const QList<Record*>& records,
                                    QList<Record*>& missing)
{
    QString remaining = m.pages.textAt({day, slot});
    for (Record* record : records) {
        if (HasPart(remaining, record->placed))
            remaining = WithoutPart(remaining, record->placed);
        else
            missing << record;
    }
    if (missing.size() == 1 && records.size() == 1 && !m.store.ownRecord(day, slot) &&
        !remaining.isEmpty() && !missing.front()->unstorable &&
        editSummary(*missing.front(), remaining)) {
        remaining.clear();
        missing.clear();
    }
    return remaining;
}

// The slot's parts laid against its base's: with as many parts, a part
// changed is the change of the event that held it; with fewer, the events
// whose parts are gone were taken out; with more, the parts added are the
// slot's own. The events taken in since the base are found by their text.
QString PagesToVdir::ownTextAgainstBase(Day day, int slot, const QString& base,
                                        const QList<Record*>& records, QList<Record*>& missing)
{
    const QStringList baseParts = SlotParts(base);
    QStringList parts = SlotParts(m.pages.textAt({day, slot}));
    std::vector<Record*> holder(baseParts.size(), nullptr);
    QList<Record*> held;
    for (Record* record : records) {
        bool found = false;
        for (qsizetype i = 0; i < baseParts.size() && !found; ++i)
            if (!holder[i] && baseParts[i] == record->placed) {
                holder[i] = record;
                found = true;
            }
        if (found) {
            held << record;
            continue;
        }
        const qsizetype at = parts.indexOf(record->placed);
        if (at >= 0)
            parts.removeAt(at);
        else
            missing << record;
    }
    const QString kJoin = QString::fromUtf16(kSlotTextSeparator);
    // Parts moved about rather than edited are found by their text.
    bool moved = false;
    for (qsizetype i = 0; i < parts.size() && parts.size() == baseParts.size(); ++i)
        moved |= parts[i] != baseParts[i] && baseParts.contains(parts[i]);
    if (parts.size() != baseParts.size() || moved) {
        QString remaining = parts.join(kJoin);
        for (Record* record : held) {
            if (HasPart(remaining, record->placed))
                remaining = WithoutPart(remaining, record->placed);
            else
                missing << record;
        }
        return remaining;
    }
    QStringList own;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        Record* record = holder[i];
        if (!record) {
            own << parts[i];
        } else if (parts[i] != baseParts[i] && record->series) {
            // What the user left of an occurrence stays the page's alone:
            // never an event of the diary's own beside the series.
            record->placed = parts[i];
            missing << record;
        } else if (parts[i] != baseParts[i] &&
                   (record->unstorable || parts[i].isEmpty() || !editSummary(*record, parts[i]))) {
            missing << record;
            own << parts[i];
        }
    }
    return own.join(kJoin);
}

void PagesToVdir::exportSlot(Day day, int slot)
{
    QList<Record*> records;
    bool anyRecord = false;
    for (Record* record : m.store.recordsOfDay(day)) {
        anyRecord |= record->slot == slot;
        if (!record->own && !record->detached && record->slot == slot)
            records << record;
    }
    const std::optional<QString> base = m.store.slotBase(day, slot);
    // Most slots of a page hold nothing, had nothing and have no event:
    // nothing to write, remove or remember.
    if (!anyRecord && !base && m.pages.textAt({day, slot}).isEmpty())
        return;
    QList<Record*> missing;
    const QString kept = base ? ownTextAgainstBase(day, slot, *base, records, missing)
                              : ownTextByParts(day, slot, records, missing);
    for (Record* record : missing)
        tellRemoved(*record);
    QString remaining = kept;
    for (const Record* record : m.store.recordsOfDay(day))
        if (record->series && record->detached && record->slot == slot && !record->placed.isEmpty())
            remaining = WithoutPart(remaining, record->placed);
    if (day >= m.today - std::chrono::days{kExportedDaysBack}) {
        Record* own = m.store.ownRecord(day, slot);
        if (remaining.isEmpty()) {
            if (own)
                removeOwn(*own);
        } else {
            writeOwn(day, slot, remaining);
        }
    }
    // What the slot holds now, for its next change to be laid against.
    bool holdsEvents = m.store.ownRecord(day, slot) != nullptr;
    for (const Record* record : m.store.recordsOfDay(day))
        holdsEvents |= !record->detached && record->slot == slot;
    m.store.setSlotBase(day, slot,
                        holdsEvents ? std::optional<QString>(m.pages.textAt({day, slot}))
                                    : std::nullopt);
}

void PagesToVdir::exportMemo(Day day)
{
    for (const QString& uid : m.store.uidsOfDay(day)) {
        Record& record = m.store.at(uid);
        if (record.slot >= 0 || record.detached || m.pages.holds({day, -1}, record.placed))
            continue;
        tellRemoved(record);
    }
}

void PagesToVdir::exportDay(Day day)
{
    // A file of the day changed elsewhere is taken in first.
    QSet<QString> names;
    for (const QString& uid : m.store.uidsOfDay(day))
        names.insert(m.store.at(uid).file);
    for (const QString& name : names)
        if (!m.vdir.unchanged(name))
            m_fromVdir.takeInFile(name);
    if (m.pages.readable(day, PageHalf::Slots))
        for (int slot = 0; slot < kSlotCount; ++slot)
            exportSlot(day, slot);
    // The memo is read only for the events it took in: it is not exported.
    const QStringList uids = m.store.uidsOfDay(day);
    if (std::any_of(uids.begin(), uids.end(),
                    [&](const QString& uid) { return m.store.at(uid).slot < 0; }) &&
        m.pages.readable(day, PageHalf::Memo))
        exportMemo(day);
}

void PagesToVdir::exportTouched()
{
    auto& touched = m.pages.touchedSlots();
    while (!touched.empty()) {
        const auto [number, slot] = *touched.begin();
        touched.erase(touched.begin());
        exportSlot(DayOfNumber(number), slot);
    }
}
