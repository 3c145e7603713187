// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <random>

// The writers of the writers' soak (WritersSoak.cpp), each run in a process
// of its own against one diary folder: quotidor-cli started again and again
// as a shell script would, a stand-in for Syncthing that renames its own
// version over a page without any lock, and a page kept in memory and saved
// through PageStore as the window keeps and saves it. Each adds words of its
// own, chosen by a random generator seeded from the round's seed, and writes
// down in its journal which of them it was told were saved and which
// conflict copies it was told of.

// The days of a round, the places on their pages the words go to, and the
// times of those slots.
inline constexpr int kSoakDays = 3;
inline constexpr int kNotes = 0; // the slot number of a page's notes
Day SoakDay(int day);
QString SoakDayKey(int day);
// 15/05/2024
QString SoakDateText(int day);
// 10:00 for slot 7
QString SoakSlotTime(int slot);

struct SoakPlace {
    int day = 0;  // 0 to kSoakDays - 1
    int slot = 0; // 1 to 26, or kNotes

    bool operator==(const SoakPlace&) const = default;
};
// "2024136 10:00", "2024136 notes"
QString PlaceText(const SoakPlace& place);

// What one writer does in a round.
struct SoakRound {
    QString folder;  // the diary
    QString journal; // where the writer writes down what it was told
    std::uint64_t seed = 0;
    int steps = 0;
};

// The same choices for the same seed and writer, whatever the machine: the
// standard distributions are left out, as their results differ between
// standard libraries.
std::mt19937_64 WriterRandom(std::uint64_t roundSeed, int writer);

// The writers; each returns when it has taken its steps.
void RunCliWriter(const SoakRound& round, int writer, const QString& cli);
void RunRenamer(const SoakRound& round);
void RunPageStoreWriter(const SoakRound& round);

// A journal's lines, one a fact, fields separated by tabs:
//   added   WORD DAY SLOT        the writer was told the word is saved (or, typed
//                                into the page store, it went from its texts)
//   refused WORD DAY SLOT REASON the writer was told it is not (or never saved it)
//   told    NAME                 a conflict copy the writer was told of, or made
//   failed  TEXT                 a failure the writer was told of (its words stay typed)
//   fault   TEXT                 something the writer saw go wrong itself
struct JournalLine {
    QString kind;
    QStringList fields;
};
QList<JournalLine> ReadJournal(const QString& path);
