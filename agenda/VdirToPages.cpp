// SPDX-License-Identifier: GPL-3.0-or-later
#include "AgendaRules.h"

#include "storage/SlotMerge.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>

QString AgendaParts::ownText(Day day, int slot)
{
    QString text = pages.textAt({day, slot});
    for (const QString& uid : store.uidsOfDay(day)) {
        const Record& record = store.at(uid);
        // What the user left of an occurrence of a series is no text of the
        // slot's own either.
        if (!record.own && (!record.detached || record.series) && record.slot == slot)
            text = WithoutPart(text, record.placed);
    }
    return text;
}

void VdirToPages::takeInFile(const QString& name, bool again)
{
    const VdirFiles::Read read = m.vdir.read(name);
    if (read.result == VdirFiles::Read::Result::Gone)
        fileGone(name);
    if (read.result != VdirFiles::Read::Result::Read)
        return;
    const FileStamp* known = m.store.stampOf(name);
    const bool same = known && SameContent(*known, read.stamp);
    m.store.setStamp(name, read.stamp);
    if (same && !again)
        return;

    const QString path = m.vdir.pathOf(name);
    const Horizon horizon = m.horizon();
    const ReadCalendar calendar = m.zone.read(read.bytes, horizon);
    if (!calendar.valid) {
        m.notices.tell(QStringLiteral("invalid:") + name,
                       QStringLiteral("Le fichier « %1 » n'est pas au format iCalendar : il est "
                                      "laissé tel quel.")
                           .arg(path));
        m.store.setSeriesFile(name, std::nullopt);
        return;
    }
    m.store.setSeriesFile(name,
                          calendar.series ? std::optional<int>(DayNumber(m.today)) : std::nullopt);
    QSet<QString> present;
    int index = 0;
    for (const ReadEvent& event : calendar.events) {
        ++index;
        // An event without a UID is known by its file and rank.
        const QString uid =
            event.uid.isEmpty() ? name + QStringLiteral("#%1").arg(index) : event.uid;
        if (!event.start)
            continue;
        std::vector<Placing> placings{
            PlacingOf(*event.start, event.summary, CutSpacing::KeptWhenSpacesOnly)};
        for (Placing& following :
             FollowingDays(*event.start, event.end, event.summary, CutSpacing::KeptWhenSpacesOnly))
            placings.push_back(std::move(following));
        for (const Placing& placing : placings) {
            const int part = int((placing.place.day.days() - event.start->day.days()).count());
            const QString key = RecordKey(uid, event.recurrenceId, part);
            present.insert(key);
            if (Record* found = m.store.find(key))
                changedElsewhere(*found, name, placing);
            else
                takeIn(event, uid, part, name, placing);
        }
    }
    for (const QString& key : m.store.uidsOfFile(name)) {
        if (present.contains(key))
            continue;
        // An occurrence the horizon left behind stays as it was placed.
        const Record& record = m.store.at(key);
        if (record.series && (record.day < horizon.first || record.day > horizon.last))
            continue;
        eventGone(m.store.at(key));
    }
}

void VdirToPages::followHorizon()
{
    const int today = DayNumber(m.today);
    QStringList behind;
    for (const auto& [name, placedFor] : m.store.seriesFiles())
        if (placedFor != today)
            behind << name;
    for (const QString& name : std::as_const(behind))
        takeInFile(name, true);
}

void VdirToPages::placeText(const QString& key, const Placing& placing)
{
    const Place& place = placing.place;
    if (placing.text.isEmpty() || m.pages.holds(place, placing.text))
        return;
    // The starts of the other events' texts in the place.
    std::map<QString, int> starts;
    for (const QString& other : m.store.uidsOfDay(place.day)) {
        const Record& record = m.store.at(other);
        if (other != key && !record.own && !record.detached && record.slot == place.slot)
            starts.emplace(record.placed, record.minutes);
    }
    const auto later = [&](const QString& text) {
        const auto found = starts.find(text);
        return found != starts.end() && found->second > placing.minutes;
    };
    const QString now = m.pages.textAt(place);
    if (place.slot >= 0) {
        QStringList parts = SlotParts(now);
        for (qsizetype i = 0; i < parts.size(); ++i)
            if (later(parts[i])) {
                parts.insert(i, placing.text);
                m.pages.setTextAt(place, parts.join(QString::fromUtf16(kSlotTextSeparator)));
                return;
            }
    } else {
        // Lines already there never move, so that the merge of the memo
        // still sees an addition.
        QStringList lines = now.split(u'\n');
        qsizetype first = lines.size();
        while (first > 0 && starts.count(lines[first - 1]))
            --first;
        for (qsizetype i = first; i < lines.size(); ++i)
            if (later(lines[i])) {
                lines.insert(i, placing.text);
                m.pages.setTextAt(place, lines.join(u'\n'));
                return;
            }
    }
    m.pages.addText(place, placing.text);
}

void VdirToPages::tellUnstorable(const QString& uid, const Placing& placing)
{
    if (placing.unstorable)
        m.notices.tell(QStringLiteral("unstorable:") + uid + u':' + placing.summary,
                       QStringLiteral("« %1 » (le %2) a des caractères qu'une page ne peut pas "
                                      "garder : la page en prend le reste, l'agenda le garde "
                                      "entier.")
                           .arg(placing.summary, DayInDigits(placing.place.day)));
}

void VdirToPages::noteChange(const QString& uid, const Record* before,
                             std::initializer_list<Day> days)
{
    for (const Day day : days)
        m_undo[DayNumber(day)].push_back(
            {uid, before ? std::optional<Record>(*before) : std::nullopt});
}

void VdirToPages::readAgainLater(const QString& name)
{
    m.store.setUnread(name);
}

void VdirToPages::pagesWritten(const QList<Day>& failed)
{
    // The first change of each record in the pages not written is undone.
    QSet<QString> undone;
    for (const Day day : failed)
        for (const Undo& undo : m_undo[DayNumber(day)]) {
            if (undone.contains(undo.uid))
                continue;
            undone.insert(undo.uid);
            if (const Record* now = m.store.find(undo.uid)) {
                readAgainLater(now->file);
                m.store.erase(undo.uid);
            }
            if (undo.before) {
                readAgainLater(undo.before->file);
                m.store.add(*undo.before);
            }
        }
    m_undo.clear();
}

void VdirToPages::takeIn(const ReadEvent& event, const QString& uid, int part, const QString& name,
                         const Placing& placing)
{
    if (PageCache::pageless(placing.place.day))
        return;
    if (!m.pages.readable(placing.place)) {
        readAgainLater(name);
        return;
    }
    // The diary's own UID for this day and slot is that slot's own event,
    // whoever wrote it: this diary (a state built again), or another machine
    // that shares its pages and its server. It is adopted with the slot's
    // text as it is, never a second copy of that text nor a second event.
    const Place& place = placing.place;
    const bool adopted = !placing.unstorable && !event.occurrence && part == 0 &&
                         IsOwnUidOf(uid, place.day, place.slot) &&
                         !m.store.ownRecord(place.day, place.slot);
    const QString ownNow = place.slot >= 0 ? m.ownText(place.day, place.slot) : QString();
    if (adopted) {
        // Its text another event's (the other machine wrote the page's text
        // as its own before that event reached it): the slot's export
        // removes it.
        if (ownNow.isEmpty() && m.pages.holds(place, placing.text))
            m.pages.touchedSlots().emplace(DayNumber(place.day), place.slot);
        else if (ownNow.isEmpty() && !placing.text.isEmpty())
            m.pages.addText(place, placing.text);
    } else if (HasPart(ownNow, placing.text)) {
        // The slot's own text already holds this event's (a page of another
        // machine's that took it in first): the text is the event's, and
        // the slot's own event keeps the rest, or goes.
        m.pages.touchedSlots().emplace(DayNumber(place.day), place.slot);
    } else {
        placeText(RecordKey(uid, event.recurrenceId, part), placing);
    }
    Record record;
    record.own = record.written = adopted;
    record.uid = uid;
    record.recurrenceId = event.recurrenceId;
    record.part = part;
    record.minutes = placing.minutes;
    record.series = event.occurrence;
    record.file = name;
    record.summary = placing.summary;
    record.placed = placing.text;
    record.unstorable = placing.unstorable;
    record.day = placing.place.day;
    record.slot = placing.place.slot;
    const QString key = record.key();
    m.store.add(std::move(record));
    noteChange(key, nullptr, {place.day});
    tellUnstorable(key, placing);
}

void VdirToPages::changedElsewhere(Record& record, const QString& name, const Placing& placing)
{
    m.store.setFile(record, name);
    const Place old{record.day, record.slot};
    if (record.summary == placing.summary && old == placing.place &&
        record.minutes == placing.minutes)
        return;
    if (!record.detached &&
        ((!PageCache::pageless(old.day) && !m.pages.readable(old)) ||
         (!PageCache::pageless(placing.place.day) && !m.pages.readable(placing.place)))) {
        readAgainLater(name);
        return;
    }
    if (!record.detached)
        noteChange(record.key(), &record, {old.day, placing.place.day});
    if (record.detached && record.series) {
        // What the user left of it stays where it is, the page's alone.
        record.summary = placing.summary;
        m.store.touch(record);
        return;
    }
    if (record.detached) {
        // Taken out of the page here: it stays out.
        record.summary = placing.summary;
        record.placed = placing.text;
        record.minutes = placing.minutes;
        m.store.move(record, placing.place.day, placing.place.slot);
        return;
    }
    const bool holds = record.own ? m.ownText(old.day, old.slot) == record.placed
                                  : m.pages.holds(old, record.placed);
    if (holds) {
        m.pages.removeText(old, record.placed);
    } else {
        m.notices.tell(QStringLiteral("changed:") + record.key() + u':' + placing.summary,
                       QStringLiteral("« %1 » a changé dans l'agenda alors que la page du %2 "
                                      "avait changé aussi : les deux textes sont gardés.")
                           .arg(placing.summary, DayInDigits(old.day)));
    }
    // A slot's own event renamed in place stays its own; moved, or holding
    // what a page cannot, it is an event like the others.
    record.own = record.own && holds && old == placing.place && !placing.unstorable;
    record.summary = placing.summary;
    record.placed = placing.text;
    record.unstorable = placing.unstorable;
    record.minutes = placing.minutes;
    m.store.move(record, placing.place.day, placing.place.slot);
    placeText(record.key(), placing);
    if (old.slot >= 0)
        m.pages.touchedSlots().emplace(DayNumber(old.day), old.slot);
    tellUnstorable(record.key(), placing);
}

void VdirToPages::eventGone(Record& record)
{
    const QString uid = record.key();
    if (m_gathering) {
        m_gone.insert(uid);
        return;
    }
    // Withheld by the last reading: only a reading takes it out.
    if (m_withheld.contains(uid))
        return;
    const Place place{record.day, record.slot};
    if (!record.detached && !PageCache::pageless(place.day)) {
        if (!m.pages.readable(place)) {
            readAgainLater(record.file);
            return;
        }
        noteChange(uid, &record, {place.day});
    }
    if (!record.detached) {
        const bool holds = record.own ? m.ownText(place.day, place.slot) == record.placed
                                      : m.pages.holds(place, record.placed);
        if (holds)
            m.pages.removeText(place, record.placed);
        // Otherwise the text stays; a slot's own event is written again with
        // what the slot holds now.
        if (place.slot >= 0)
            m.pages.touchedSlots().emplace(DayNumber(place.day), place.slot);
    }
    m.store.erase(uid);
}

void VdirToPages::fileGone(const QString& name)
{
    m.store.setSeriesFile(name, std::nullopt);
    for (const QString& uid : m.store.uidsOfFile(name))
        eventGone(m.store.at(uid));
    if (m_gathering) {
        m_goneFiles << name;
        return;
    }
    // An event whose page could not be had waits for the next reading.
    if (m.store.uidsOfFile(name).isEmpty())
        m.store.forgetFile(name);
}

void VdirToPages::takeInWholeVdir()
{
    const QString folder = m.vdir.path();
    if (!QDir(folder).exists()) {
        m.notices.fail(QStringLiteral("Le dossier de l'agenda « %1 » n'existe pas.").arg(folder));
        return;
    }
    QSet<QString> present;
    // Every kind of entry, so that one which is no plain file is told.
    QDirIterator entries(folder, {QStringLiteral("*.ics")},
                         QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString name = entries.nextFileInfo().fileName();
        if (!IsEventName(name))
            continue;
        present.insert(name);
        if (!m.vdir.unchanged(name))
            takeInFile(name);
    }
    QStringList gone;
    for (const auto& [name, stamp] : m.store.files())
        if (!present.contains(name))
            gone << name;
    for (const QString& name : gone)
        fileGone(name);
}

void VdirToPages::beginReading()
{
    m_gathering = true;
    m_gone.clear();
    m_goneFiles.clear();
}

QStringList VdirToPages::endReading(bool whole, bool otherFolder, const QSet<QString>& confirmed)
{
    m_gathering = false;
    QSet<QString> kept = whole ? QSet<QString>() : m_withheld;
    kept.subtract(confirmed);
    m_withheld.clear();
    QStringList others;
    QStringList removed;
    for (const QString& key : std::as_const(m_gone)) {
        if (!m.store.find(key) || kept.contains(key))
            continue;
        (confirmed.contains(key) ? removed : others) << key;
    }
    // A series, and the days an event goes on into, count as one event.
    QSet<QString> goneEvents;
    for (const QString& key : std::as_const(others))
        goneEvents.insert(m.store.at(key).uid);
    const qsizetype count = goneEvents.size();
    // A lone removal is the everyday deletion of one event in a calendar;
    // two or more are weighed against what is recorded.
    const bool withhold = count > 0 && (otherFolder || count > kWithheldAbove ||
                                        (count > 1 && count * 4 > m.store.eventCount()));
    if (!withhold)
        removed << others;
    for (const QString& key : std::as_const(removed))
        if (Record* record = m.store.find(key))
            eventGone(*record);
    const QSet<QString> goneFiles(m_goneFiles.begin(), m_goneFiles.end());
    for (const QString& name : std::as_const(m_goneFiles))
        if (m.store.uidsOfFile(name).isEmpty())
            m.store.forgetFile(name);
    m_gone.clear();
    m_goneFiles.clear();
    if (withhold)
        kept.unite(QSet<QString>(others.begin(), others.end()));
    QStringList withheld;
    for (const QString& key : std::as_const(kept))
        if (const Record* record = m.store.find(key)) {
            withheld << key;
            // A file still there that lost events is read whole again next
            // time; a file gone keeps its stamp, so it is found gone again.
            if (!goneFiles.contains(record->file))
                readAgainLater(record->file);
        }
    m_withheld = QSet<QString>(withheld.begin(), withheld.end());
    withheld.sort();
    return withheld;
}
