// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "storage/DayFiles.h"
#include "storage/PageStore.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class QPlainTextEdit;
class SlotColumn;

// The page of one day as the user edits it: the notes memo and the slot
// column, moved between the fields and the day's two files through
// PageStore (storage/), which holds the rules of the files. The page keeps
// no copy of its texts: they are read from the fields at each save. Which
// day it is belongs to the window; every call names it.
class DayPage : public QObject
{
    Q_OBJECT
public:
    DayPage(QPlainTextEdit& memo, SlotColumn& slotColumn, QObject* parent = nullptr);

    QPlainTextEdit* memo() const { return &m_memo; }
    // The folder of the page's files, looked up again: the next load or save
    // goes there.
    void setFolder(DiaryFolder folder) { m_store.setFolder(std::move(folder)); }

    // Writes each changed half that holds text, deletes the file of a half
    // that holds none. A failed half keeps its change, so that the next save
    // tries it again; the failure then throws EInOutError, so that a change
    // of day stops with the page on screen.
    //
    // A file that someone else changed since the page last read or wrote it
    // (the other machine's page brought by a sync engine, another program)
    // is never written over or deleted: a half not edited here since is
    // loaded again instead, an edited one is merged with it as followDisk
    // does, and only the other version of a half that cannot be merged is
    // kept beside it as a conflict copy (otherVersionKept) before the half
    // is saved.
    // A day without page files saves nothing.
    void save(Day day);
    // Each half loads on its own: a file that cannot be read leaves its half
    // empty and closed to typing, the other half still loads, and then the
    // failure throws EInOutError. A day without page files (HasPageFiles)
    // shows an empty page closed to typing, and pageWithoutFiles says why.
    void load(Day day);
    // Empties the memo and every slot ("Effacer"); the next save moves the
    // files to the desktop's trash (a slot file with lines after the 26th
    // keeps them, and stays), where a file manager can bring them back after
    // a day change or a restart. Without a trash outside the diary the files
    // stay, the page shows them again, and erasedFilesKept says why.
    // The page as it was can be put back until the user types in the emptied
    // page or the page is loaded again (another day, or the files changed
    // elsewhere and read again, whose text a restore would hide).
    void clear();
    // Puts back every slot and the notes as they were before "Effacer". Both
    // halves then count as changed, so that the next save writes them, also
    // the files a save deleted since.
    void restoreErased();
    bool canRestoreErased() const { return m_erased.has_value(); }
    // Until a load, the fields stand for no file: closed to typing and out of
    // every save, or a save would delete the day's files.
    void closeUntilLoaded();

    // Follows the changes made to the day's files by someone else: a half
    // not edited here is loaded again where the user is (the field with the
    // keyboard keeps it, its cursor where it was). An edited half is merged
    // with the file where the user is (PageStore::merge): each slot takes
    // the side that changed it, a slot changed on both sides keeps both
    // texts (slotsJoined), the notes take lines added at the end of the
    // file; the merged half counts as changed when it differs from the file,
    // so that the next save writes it. True when an edited half changed
    // elsewhere in a way that cannot be merged: a save then keeps both
    // versions. A file that cannot be read now is left to the next save,
    // which says why.
    bool followDisk(Day day);

    // Whether each half changed since it was last saved or loaded.
    bool memoChanged() const { return m_memoChanged; }
    bool slotsChanged() const { return m_slotsChanged; }

signals:
    // The other version of a file of the page, changed elsewhere while the
    // half was edited here, now has this name beside the page.
    void otherVersionKept(Day day, const QString& copy);
    // Slots of that day, named by their time labels, were changed here and
    // elsewhere at once, and now hold both texts.
    void slotsJoined(Day day, const QStringList& times);
    // An edit of the notes or of a slot brought characters the files cannot
    // store; they were left out, and the user is to be told.
    void unstorableLeftOut(const QString& characters);
    // A save of that day's page ran: its files may have been written or
    // removed (also when one half failed).
    void saved(Day day);
    // That day was loaded, and has no page files: its page stays empty and
    // nothing is saved for it.
    void pageWithoutFiles(Day day);
    // An erased half's file stayed in the folder, for want of a trash: why.
    void erasedFilesKept(Day day, const QString& why);
    // An "Effacer" can now be undone, or no longer.
    void restorableChanged(bool restorable);

private:
    // The texts of the page as "Effacer" found them.
    struct ErasedPage {
        SlotTexts slotTexts;
        QString memo;
    };
    void dropErased();

    // Fills the half from what the store found, or empties it when there was
    // no file; a file that could not be read leaves the half empty and
    // unread, and its failure is added to failures.
    void showLoaded(PageHalf half, PageHalfLoad load, QStringList& failures);
    void saveHalf(Day day, PageHalf half, QStringList& failures);
    void reloadHalf(Day day, PageHalf half);
    // Puts a merge in the fields where the user is, and takes the file it
    // was made with as last seen.
    void showMerged(Day day, PageHalf half, PageHalfMerge merge);
    PageHalfTexts textsOf(PageHalf half) const;
    QString memoText() const;
    void setMemoText(const QString& text);
    void memoTextChanged();
    void setSlotsUnread(bool unread);
    void setMemoUnread(bool unread);

    QPlainTextEdit& m_memo;
    SlotColumn& m_slots;
    bool m_memoChanged = false;
    bool m_slotsChanged = false;
    // The memo's text as last seen, so that only a real change of it counts.
    QString m_memoText;
    bool m_removingUnstorable = false;
    // A half of the page whose file is there but could not be read: it shows
    // nothing from its file, takes no typing, and no save writes or deletes
    // that file until a load of the half succeeds.
    bool m_slotsUnread = false;
    bool m_memoUnread = false;
    // What each file held when the page last read or wrote it (an absent
    // file: no stamp, empty texts), with the slot file's lines after the
    // 26th, written back after the slots.
    PageHalfSeen m_slotsSeen;
    PageHalfSeen m_memoSeen;
    PageStore m_store;
    std::optional<ErasedPage> m_erased;
    // A half emptied by "Effacer" and not loaded, restored or written since:
    // the save that removes its file moves it to the trash.
    bool m_slotsErased = false;
    bool m_memoErased = false;
};
