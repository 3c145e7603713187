// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "runtime/DiaryFolder.h"
#include "runtime/FileStamp.h"
#include "storage/DayFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The rules of a page on disk, one half at a time: when a half is written,
// deleted, read again or left alone, and what is kept of a file that someone
// else changed meanwhile (a sync engine, another program). Whoever shows a
// page keeps only its texts and what it last saw of each file, and asks here.
// Ask HasPageFiles (storage/PageFileNames.h) before naming a day: a day
// without page files has no half to load or save.

// The slot file (.tx2) or the notes file (.tx1).
enum class PageHalf { Slots, Memo };

// The texts of one half: the slots, with the slot file's lines after the
// 26th that go back after them, or the notes. The other half's members stay
// empty.
struct PageHalfTexts {
    SlotTexts slotTexts{};
    QByteArray extraLines;
    QString memo;

    bool operator==(const PageHalfTexts&) const = default;
};

// What a page last read or wrote of one half's file: its stamp and its texts
// (an absent file: no stamp, empty texts).
struct PageHalfSeen {
    FileStamp stamp;
    PageHalfTexts texts;

    bool operator==(const PageHalfSeen&) const = default;
};

struct PageHalfLoad {
    enum class Result {
        NoFile,     // nothing by that name, or gone before the read
        Read,       // seen holds the file
        Unreadable, // there, but it cannot be read: failure says why
    };
    Result result = Result::NoFile;
    PageHalfSeen seen;
    QString failure;
};

// A half edited here, and its file changed since it was last seen, taken
// together (storage/SlotMerge.h): each slot takes the side that changed it,
// a slot changed on both sides keeps both changes; the notes take the lines
// added at the end of the file. Nothing of either side is lost.
struct PageHalfMerge {
    enum class Result {
        Merged,      // texts is the half to show, seen the file as it is now
        CannotMerge, // notes changed otherwise, or the file cannot be read
    };
    Result result = Result::CannotMerge;
    PageHalfTexts texts;
    PageHalfSeen seen;
    // The slots (0 to kSlotCount - 1) whose changes on both sides met, now
    // holding both texts (SlotMergeResult::joined).
    std::vector<int> joinedSlots;

    // Whether the merged half holds what the file does not, and a save is
    // to write it.
    bool differsFromFile() const { return texts != seen.texts; }
};

struct PageHalfSave {
    enum class Result {
        Nothing,  // unchanged here, or empty with no file: nothing touched
        Written,  // seen is the file written
        Deleted,  // empty here: the file is gone, seen is empty
        Reloaded, // unedited here and changed on disk: reload is the file now
        Failed,   // failure says why; the half stays as it was here
        Kept,     // erased here, with no trash to take its file: the file
                  // stays as seen, and failure says why
    };
    Result result = Result::Nothing;
    // Not empty: the other version of the file, changed since it was last
    // seen, was kept beside it under this name before the write or the
    // deletion (also when that write then failed).
    QString keptCopy;
    // Set: the file had changed since it was last seen and was merged with
    // the half before the write; the page holds merge->texts from now on,
    // and merge->seen unless the write below gives a newer seen.
    std::optional<PageHalfMerge> merge;
    PageHalfSeen seen;
    PageHalfLoad reload;
    QString failure;
};

// What a half's file became since it was last seen.
struct PageHalfChange {
    enum class Result {
        Unchanged, // by its status, or it cannot be read now
        SameBytes, // rewritten with the same bytes: stamp is the new one
        Changed,   // other bytes, or appeared or gone
    };
    Result result = Result::Unchanged;
    FileStamp stamp;
};

// What a save does with the file of a half left empty: deletes it, or for a
// page the user erased ("Effacer"), moves it to the desktop's trash
// (runtime/HomeTrash.h), where a file manager can put it back. Where no trash
// can be had outside the diary, the file stays (PageHalfSave::Result::Kept).
enum class EmptiedFile { Delete, ToTrash };

class PageStore
{
public:
    // The page files are in folder (the working directory by default).
    explicit PageStore(DiaryFolder folder = {});
    // The folder looked up again: the next load or save goes there.
    void setFolder(DiaryFolder folder);

    // The half's file, or none. Failures come back in the result, never thrown.
    PageHalfLoad load(Day day, PageHalf half) const;

    // Saves one half: texts as the page holds them now, changed whether they
    // changed here since the last load or save, lastSeen what the page last
    // read or wrote of the file. An empty half deletes its file (a slot file
    // with lines after the 26th is not empty); an unchanged one is left
    // alone. A file changed since lastSeen is never written over or deleted:
    // unedited here (texts as last seen), it is loaded again; edited, it is
    // merged with it (merge below) and the merge is saved, or when it cannot
    // be merged, kept as a conflict copy and then the half is saved.
    // Failures come back in the result, never thrown.
    PageHalfSave save(Day day, PageHalf half, const PageHalfTexts& texts, bool changed,
                      const PageHalfSeen& lastSeen,
                      EmptiedFile emptied = EmptiedFile::Delete) const;

    // Cheap while nothing changed (the status alone), so that it can follow
    // the page at every change of the folder.
    PageHalfChange changedSince(Day day, PageHalf half, const FileStamp& lastSeen) const;

    // The half as the page holds it (texts), merged with its file as it is
    // now, lastSeen being their common base. Never throws.
    PageHalfMerge merge(Day day, PageHalf half, const PageHalfTexts& texts,
                        const PageHalfSeen& lastSeen) const;

    QString fileName(Day day, PageHalf half) const;

private:
    PageHalfSave replaceHalf(Day day, PageHalf half, const PageHalfTexts& texts,
                             const PageHalfSeen& lastSeen, EmptiedFile emptied) const;
    PageHalfSave replaceHalf(Day day, PageHalf half, const PageHalfTexts& texts,
                             const PageHalfSeen& lastSeen, EmptiedFile emptied, PageHalfSave& save,
                             QStringList& mergedCopies) const;
    PageHalfLoad loadKept(const QString& name, PageHalf half) const;

    DiaryFolder m_folder;
};
