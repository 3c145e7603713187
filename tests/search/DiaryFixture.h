// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "search/PageIndex.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A diary folder and a cache folder beside it (never inside it), with
// pages written as the program writes them.
class DiaryFixture : public ::testing::Test
{
protected:
    QTemporaryDir diary;
    QTemporaryDir cache;

    QString indexPath() const;
    // The slot (1 to 26) of that day holds text; the other slots stay as
    // they were in the file.
    void writeSlot(Day day, int slot, const QString& text) const;
    void writeMemo(Day day, const QString& memo) const;
    void removePage(Day day) const;
    void writeBytes(const QString& name, const QByteArray& bytes) const;
    // Every file and folder in the diary's folder, hidden ones included.
    QStringList diaryEntries() const;

    // The hits as "2024-05-15 08:00 text" or "2024-05-15 notes 2 text",
    // the words found between brackets.
    static QStringList found(PageIndex& index, const QString& words);
};

inline Day DayCount(int year, int month, int day)
{
    return *Day::FromDate(year, month, day);
}
