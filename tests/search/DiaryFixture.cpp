// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiaryFixture.h"

#include "runtime/DateTime.h"
#include "search/DiaryIndex.h"
#include "search/IndexLocation.h"
#include "storage/DayFiles.h"

#include <QDir>
#include <QFile>

// Gives the search tests a diary in one temporary folder and the path of its index in another.
// Pages go through the program's own slot and memo writers, while writeBytes puts down raw content
// under any name. found turns the hits of a query into lines of text, so a test can compare day,
// place and marked words at once.
QString DiaryFixture::indexPath() const
{
    return IndexFilePath(diary.path(), cache.path());
}

void DiaryFixture::writeSlot(Day day, int slot, const QString& text) const
{
    const QString path = QDir(diary.path()).filePath(SlotFileName(day));
    // WriteSlotFile takes the texts of the whole day, so those already in the file are read first,
    // or the other slots would be lost.
    SlotTexts texts = QFile::exists(path) ? ReadSlotFile(path) : SlotTexts{};
    texts.at(slot - 1) = text;
    WriteSlotFile(path, texts);
}

void DiaryFixture::writeMemo(Day day, const QString& memo) const
{
    WriteMemoFile(QDir(diary.path()).filePath(MemoFileName(day)), memo);
}

void DiaryFixture::removePage(Day day) const
{
    // A day may have only one of the two files; removing a missing one just returns false.
    QFile::remove(QDir(diary.path()).filePath(SlotFileName(day)));
    QFile::remove(QDir(diary.path()).filePath(MemoFileName(day)));
}

void DiaryFixture::writeBytes(const QString& name, const QByteArray& bytes) const
{
    QFile file(QDir(diary.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList DiaryFixture::diaryEntries() const
{
    return QDir(diary.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

QStringList DiaryFixture::found(PageIndex& index, const QString& words)
{
    QStringList lines;
    for (const SearchHit& hit : index.find(words, DiaryIndex::MaxDays)) {
        const int year = hit.day.year(), month = hit.day.month(), day = hit.day.dayOfMonth();
        QString text = hit.text;
        // Goes from the last mark to the first, since each insertion shifts what follows it. With
        // marks at 0 and 19, brackets put around 19 first leave 0 valid; the closing bracket goes
        // in before the opening one for the same reason.
        for (auto mark = hit.marks.crbegin(); mark != hit.marks.crend(); ++mark) {
            text.insert(mark->start + mark->length, u']');
            text.insert(mark->start, u'[');
        }
        // Slots are half hours from 07:00: slot 3 gives 7 + 2 / 2 = 8 and an even remainder, so
        // 08:00; slot 26 gives 19:30. Slot 0 is a line of the notes.
        const QString where = hit.slot > 0
                                  ? QStringLiteral("%1:%2")
                                        .arg(7 + (hit.slot - 1) / 2, 2, 10, QLatin1Char('0'))
                                        .arg((hit.slot - 1) % 2 ? 30 : 0, 2, 10, QLatin1Char('0'))
                                  : QStringLiteral("notes %1").arg(hit.memoLine);
        lines.append(QStringLiteral("%1-%2-%3 %4 %5")
                         .arg(year)
                         .arg(month, 2, 10, QLatin1Char('0'))
                         .arg(day, 2, 10, QLatin1Char('0'))
                         .arg(where, text));
    }
    return lines;
}
