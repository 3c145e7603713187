// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/PageStore.h"

#include "runtime/Clock.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "storage/ConflictCopies.h"
#include "storage/SlotMerge.h"

#include <QFile>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace
{

// Anything by that name counts, not only a regular file: a folder or a broken
// link in place of a day file is reported by the load instead of being taken
// for an empty half that the next save would fill or delete.
bool NameTaken(const DiaryFolder& folder, const QString& name)
{
    struct stat status {
    };
    return ::fstatat(folder.fd(), QFile::encodeName(name).constData(), &status,
                     AT_SYMLINK_NOFOLLOW) == 0;
}

bool IsEmpty(PageHalf half, const PageHalfTexts& texts)
{
    if (half == PageHalf::Memo)
        return texts.memo.isEmpty();
    // Lines after the 26th keep the file when the slots are all empty.
    return texts.extraLines.isEmpty() &&
           std::all_of(texts.slotTexts.begin(), texts.slotTexts.end(),
                       [](const QString& text) { return text.isEmpty(); });
}

// Whether the page holds the texts it last saw; the lines after the 26th
// are none of the user's.
bool Unedited(PageHalf half, const PageHalfTexts& texts, const PageHalfTexts& seen)
{
    return half == PageHalf::Memo ? texts.memo == seen.memo : texts.slotTexts == seen.slotTexts;
}

} // namespace

PageStore::PageStore(DiaryFolder folder) : m_folder(std::move(folder)) {}

void PageStore::setFolder(DiaryFolder folder)
{
    m_folder = std::move(folder);
}

QString PageStore::fileName(Day day, PageHalf half) const
{
    return half == PageHalf::Slots ? SlotFileName(day) : MemoFileName(day);
}

PageHalfLoad PageStore::load(Day day, PageHalf half) const
{
    const QString path = fileName(day, half);
    PageHalfLoad load;
    if (!NameTaken(m_folder, path))
        return load;
    try {
        FileStamp stamp;
        if (half == PageHalf::Slots) {
            SlotFileContents contents = ReadSlotFileContents(m_folder, path, &stamp);
            load.seen.texts.slotTexts = std::move(contents.texts);
            load.seen.texts.extraLines = std::move(contents.extraLines);
        } else {
            load.seen.texts.memo = ReadMemoFile(m_folder, path, &stamp);
        }
        load.seen.stamp = stamp;
        load.result = PageHalfLoad::Result::Read;
    } catch (const EFileNotFound&) {
        // Gone between the look and the read: the day has no such file.
        return {};
    } catch (const EPlatformError& error) {
        return {PageHalfLoad::Result::Unreadable, {}, error.message()};
    }
    return load;
}

PageHalfSave PageStore::save(Day day, PageHalf half, const PageHalfTexts& texts, bool changed,
                             const PageHalfSeen& lastSeen) const
{
    const QString path = fileName(day, half);
    PageHalfSave save;
    try {
        const bool empty = IsEmpty(half, texts);
        if (empty ? !FileExists(m_folder, path) : !changed)
            return save;
        const FileStamp onDisk = StampOf(m_folder, path);
        if (!SameContent(lastSeen.stamp, onDisk)) {
            if (Unedited(half, texts, lastSeen.texts)) {
                save.result = PageHalfSave::Result::Reloaded;
                save.reload = load(day, half);
                return save;
            }
            PageHalfMerge merged = merge(day, half, texts, lastSeen);
            if (merged.result == PageHalfMerge::Result::Merged) {
                // Saved as any half against the file it now holds as last
                // seen: a file changed yet again meanwhile is merged again.
                PageHalfSave after =
                    this->save(day, half, merged.texts, merged.differsFromFile(), merged.seen);
                if (after.merge) {
                    std::vector<int>& joined = after.merge->joinedSlots;
                    joined.insert(joined.end(), merged.joinedSlots.begin(),
                                  merged.joinedSlots.end());
                    std::sort(joined.begin(), joined.end());
                    joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
                } else {
                    after.merge = std::move(merged);
                }
                return after;
            }
            if (onDisk.exists)
                save.keptCopy = KeepAsConflictCopy(m_folder, path, Now());
        }
        if (empty) {
            DeleteFileOrThrow(m_folder, path);
            save.result = PageHalfSave::Result::Deleted;
        } else {
            save.seen.stamp = half == PageHalf::Slots
                                  ? WriteSlotFile(m_folder, path, texts.slotTexts, texts.extraLines)
                                  : WriteMemoFile(m_folder, path, texts.memo);
            save.seen.texts = texts;
            save.result = PageHalfSave::Result::Written;
        }
    } catch (const EPlatformError& error) {
        save.result = PageHalfSave::Result::Failed;
        save.failure = error.message();
    }
    return save;
}

PageHalfChange PageStore::changedSince(Day day, PageHalf half, const FileStamp& lastSeen) const
{
    const QString path = fileName(day, half);
    if (!LooksChanged(lastSeen, QuickStampOf(m_folder, path)))
        return {};
    try {
        const FileStamp now = StampOf(m_folder, path);
        if (SameContent(lastSeen, now))
            return {PageHalfChange::Result::SameBytes, now};
        return {PageHalfChange::Result::Changed, now};
    } catch (const EPlatformError&) {
        // Left to the next save, which says why.
        return {};
    }
}

PageHalfMerge PageStore::merge(Day day, PageHalf half, const PageHalfTexts& texts,
                               const PageHalfSeen& lastSeen) const
{
    PageHalfMerge merged;
    PageHalfLoad now = load(day, half);
    // A file that cannot be read is kept whole as a conflict copy instead.
    if (now.result == PageHalfLoad::Result::Unreadable)
        return merged;
    const PageHalfTexts& theirs = now.seen.texts;
    if (half == PageHalf::Slots) {
        SlotMergeResult bySlot =
            MergeSlots(lastSeen.texts.slotTexts, texts.slotTexts, theirs.slotTexts);
        merged.texts.slotTexts = std::move(bySlot.slotTexts);
        // Never edited here: the file's, as it is now.
        merged.texts.extraLines = theirs.extraLines;
        merged.joinedSlots = std::move(bySlot.joined);
    } else {
        std::optional<QString> memo =
            MergeAppendedMemo(lastSeen.texts.memo, texts.memo, theirs.memo);
        if (!memo)
            return merged;
        merged.texts.memo = std::move(*memo);
    }
    merged.seen = std::move(now.seen);
    merged.result = PageHalfMerge::Result::Merged;
    return merged;
}
