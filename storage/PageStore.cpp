// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/PageStore.h"

#include "runtime/AtomicFileWriter.h"
#include "runtime/Clock.h"
#include "runtime/Errors.h"
#include "runtime/FolderWritersLock.h"
#include "runtime/HomeTrash.h"
#include "runtime/TextFile.h"
#include "storage/ConflictCopies.h"
#include "storage/SlotMerge.h"

#include <QFile>
#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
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

// Three ways, base being what the writer last saw: the slots one by one
// (storage/SlotMerge.h), the slot file's lines after the 26th as the file
// has them (never edited by a page), the notes by the lines added at the end
// of the file; none when the notes changed otherwise. The slots changed on
// both sides are added to joined.
std::optional<PageHalfTexts> MergedHalf(PageHalf half, const PageHalfTexts& base,
                                        const PageHalfTexts& mine, const PageHalfTexts& theirs,
                                        std::vector<int>& joined)
{
    PageHalfTexts merged;
    if (half == PageHalf::Slots) {
        SlotMergeResult bySlot = MergeSlots(base.slotTexts, mine.slotTexts, theirs.slotTexts);
        merged.slotTexts = std::move(bySlot.slotTexts);
        merged.extraLines = theirs.extraLines;
        joined.insert(joined.end(), bySlot.joined.begin(), bySlot.joined.end());
        return merged;
    }
    std::optional<QString> memo = MergeAppendedMemo(base.memo, mine.memo, theirs.memo);
    if (!memo)
        return std::nullopt;
    merged.memo = std::move(*memo);
    return merged;
}

// The half's file by that name, its stamp and its texts; throws as the
// readers of day files do.
PageHalfSeen ReadHalf(const DiaryFolder& folder, const QString& name, PageHalf half)
{
    PageHalfSeen seen;
    if (half == PageHalf::Slots) {
        SlotFileContents contents = ReadSlotFileContents(folder, name, &seen.stamp);
        seen.texts.slotTexts = std::move(contents.texts);
        seen.texts.extraLines = std::move(contents.extraLines);
    } else {
        seen.texts.memo = ReadMemoFile(folder, name, &seen.stamp);
    }
    return seen;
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
        load.seen = ReadHalf(m_folder, path, half);
        load.result = PageHalfLoad::Result::Read;
    } catch (const EFileNotFound&) {
        // Gone between the look and the read: the day has no such file.
        return {};
    } catch (const EPlatformError& error) {
        return {PageHalfLoad::Result::Unreadable, {}, error.message()};
    }
    return load;
}

namespace
{

// A conflict copy's name for the version of `name` found in place of the one
// a save expected: "2024136.sync-conflict-20240515-101500-quotidor.tx2", then
// "-quotidor-2"... when taken.
AtomicFileWriter::KeepName KeepNameFor(const QString& name, const LocalMoment& when)
{
    const QString fileName = name.mid(name.lastIndexOf(u'/') + 1);
    return [fileName, when](int attempt) {
        const QString maker =
            attempt == 1 ? QStringLiteral("quotidor") : QStringLiteral("quotidor-%1").arg(attempt);
        return ConflictCopyName(fileName, when, maker);
    };
}

// A version of the page that turns up more times than this while one save
// runs is kept beside the page rather than merged yet again.
constexpr int kMostRounds = 16;

} // namespace

PageHalfSave PageStore::save(Day day, PageHalf half, const PageHalfTexts& texts, bool changed,
                             const PageHalfSeen& lastSeen, EmptiedFile emptied) const
{
    const QString path = fileName(day, half);
    PageHalfSave save;
    try {
        const bool empty = IsEmpty(half, texts);
        if (empty ? !FileExists(m_folder, path) : !changed)
            return save;
        // Our own writers take turns; any other is caught at the replace.
        const FolderWritersLock turn(m_folder);
        return replaceHalf(day, half, texts, lastSeen, emptied);
    } catch (const EPlatformError& error) {
        save.result = PageHalfSave::Result::Failed;
        save.failure = error.message();
    }
    return save;
}

// The one sequence every writer of a page goes through: read the file as it
// is now, take in what changed since the writer last saw it, and replace
// exactly the version read (AtomicFileWriter::commitOver). A version that
// lands in between is merged in by the same rules, round after round; one
// that cannot be merged is kept as a conflict copy, which the caller tells.
PageHalfSave PageStore::replaceHalf(Day day, PageHalf half, const PageHalfTexts& texts,
                                    const PageHalfSeen& lastSeen, EmptiedFile emptied) const
{
    PageHalfSave save;
    // Versions merged in and then kept aside: removed once their words are
    // in the file, kept (and told) when the save fails.
    QStringList mergedCopies;
    try {
        return replaceHalf(day, half, texts, lastSeen, emptied, save, mergedCopies);
    } catch (const EPlatformError& error) {
        // What was kept before the failure is still told.
        save.result = PageHalfSave::Result::Failed;
        save.failure = error.message();
        if (save.keptCopy.isEmpty() && !mergedCopies.isEmpty())
            save.keptCopy = mergedCopies.front();
    }
    return save;
}

PageHalfSave PageStore::replaceHalf(Day day, PageHalf half, const PageHalfTexts& texts,
                                    const PageHalfSeen& lastSeen, EmptiedFile emptied,
                                    PageHalfSave& save, QStringList& mergedCopies) const
{
    const QString path = fileName(day, half);
    const AtomicFileWriter::KeepName keepName = KeepNameFor(path, Now());
    std::vector<int> joined;
    bool merged = false;
    PageHalfTexts mine = texts;

    PageHalfLoad now = load(day, half);
    if (now.result == PageHalfLoad::Result::Unreadable)
        now.seen.stamp = StampOf(m_folder, path); // a folder or a pipe fails the save here
    // What is on disk now, which the next replace expects to find.
    PageHalfSeen base = now.seen;
    if (!SameContent(lastSeen.stamp, now.seen.stamp)) {
        const bool readable = now.result != PageHalfLoad::Result::Unreadable;
        if (readable && Unedited(half, texts, lastSeen.texts)) {
            save.result = PageHalfSave::Result::Reloaded;
            save.reload = std::move(now);
            return save;
        }
        std::optional<PageHalfTexts> both =
            readable ? MergedHalf(half, lastSeen.texts, mine, now.seen.texts, joined)
                     : std::nullopt;
        if (both) {
            mine = std::move(*both);
            merged = true;
        } else if (now.seen.stamp.exists) {
            save.keptCopy = KeepAsConflictCopy(m_folder, path, Now());
            // A link stays, leading to the file still; a plain file went.
            base = FileExists(m_folder, path) ? PageHalfSeen{StampOf(m_folder, path), base.texts}
                                              : PageHalfSeen{};
        }
    }

    const auto finish = [&](PageHalfSave::Result result, PageHalfSeen seen) {
        save.result = result;
        save.seen = std::move(seen);
        if (merged) {
            PageHalfMerge merge;
            merge.result = PageHalfMerge::Result::Merged;
            merge.texts = mine;
            merge.seen = save.seen;
            std::sort(joined.begin(), joined.end());
            joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
            merge.joinedSlots = joined;
            save.merge = std::move(merge);
        }
        for (const QString& copy : mergedCopies)
            ::unlinkat(m_folder.fd(), QFile::encodeName(copy).constData(), 0);
        return save;
    };
    // Another version found at the replace: merged against what was read,
    // or kept aside when it cannot be.
    const auto takeIn = [&](const PageHalfTexts& against, const PageHalfTexts& theirs,
                            const QString& keptAs) {
        std::optional<PageHalfTexts> both = MergedHalf(half, against, mine, theirs, joined);
        if (!both) {
            if (!keptAs.isEmpty())
                save.keptCopy = keptAs;
            return false;
        }
        merged = merged || *both != mine;
        mine = std::move(*both);
        if (!keptAs.isEmpty())
            mergedCopies << keptAs;
        return true;
    };

    // A file found where another was expected (or none), read and merged;
    // kept aside when it cannot be.
    const auto takeInFound = [&] {
        PageHalfLoad found = load(day, half);
        if (found.result == PageHalfLoad::Result::Unreadable)
            throw EInOutError(found.failure);
        if (takeIn(base.texts, found.seen.texts, {})) {
            base = std::move(found.seen);
            return;
        }
        save.keptCopy = KeepAsConflictCopy(m_folder, path, Now());
        // A link stays, leading to that file still; a plain file went.
        base = FileExists(m_folder, path) ? std::move(found.seen) : PageHalfSeen{};
    };

    // What this save did to the file so far, for the round that finds
    // nothing left to do.
    PageHalfSave::Result done = PageHalfSave::Result::Nothing;
    for (int round = 0;; ++round) {
        const bool onDisk = base.stamp.exists == !IsEmpty(half, mine) && mine == base.texts;
        if (onDisk && (merged || done != PageHalfSave::Result::Nothing))
            return finish(done, base);
        if (round == kMostRounds) {
            // Still racing after this many rounds: what is on disk stays, and
            // the page's own version waits for the next save.
            save.result = PageHalfSave::Result::Failed;
            save.failure = QStringLiteral("Impossible d'écrire le fichier « %1 » : il est récrit "
                                          "sans cesse ailleurs ; nouvel essai à la prochaine "
                                          "minute.")
                               .arg(path);
            if (!mergedCopies.isEmpty())
                save.keptCopy = mergedCopies.front();
            return save;
        }
        if (IsEmpty(half, mine)) {
            // An erased page's file goes to the trash or stays where it is:
            // the trash is found before the file is touched.
            QString notTrashed;
            const auto kept = [&] {
                save.result = PageHalfSave::Result::Kept;
                save.failure = QStringLiteral("Le fichier « %1 » de la page effacée reste dans le "
                                              "dossier : %2")
                                   .arg(path, notTrashed);
                save.seen = base;
                return save;
            };
            std::optional<HomeTrash> trash;
            if (emptied == EmptiedFile::ToTrash) {
                try {
                    trash = HomeTrash::open(m_folder);
                } catch (const EInOutError& error) {
                    notTrashed = error.message();
                    return kept();
                }
            }
            DisposeOfFile toTrash;
            if (trash) {
                toTrash = [&](const QString& entry) {
                    try {
                        trash->take(m_folder, entry, m_folder.filePath(path));
                    } catch (const EInOutError& error) {
                        notTrashed = error.message();
                        throw;
                    }
                };
            }
            std::optional<Removal> removed;
            try {
                removed = RemoveFileAsExpected(m_folder, path, base.stamp, keepName, toTrash);
            } catch (const EInOutError&) {
                if (notTrashed.isEmpty())
                    throw;
                return kept();
            }
            const Removal removal = *removed;
            switch (removal.found) {
            case Removal::Found::Expected:
            case Removal::Found::Gone:
                return finish(PageHalfSave::Result::Deleted, {});
            case Removal::Found::Changed:
                takeInFound();
                continue;
            case Removal::Found::OtherVersion:
                done = PageHalfSave::Result::Deleted;
                if (!takeIn(base.texts, loadKept(removal.otherKeptAs, half).seen.texts,
                            removal.otherKeptAs))
                    return finish(done, {});
                base = {};
                continue;
            }
        }
        std::unique_ptr<AtomicFileWriter> writer =
            half == PageHalf::Slots
                ? SlotFileWriter(m_folder, path, mine.slotTexts, mine.extraLines)
                : MemoFileWriter(m_folder, path, mine.memo);
        const AtomicFileWriter::Replace replace = writer->commitOver(base.stamp, keepName);
        using Found = AtomicFileWriter::Replace::Found;
        if (replace.found == Found::NameTaken) {
            takeInFound();
            continue;
        }
        done = PageHalfSave::Result::Written;
        PageHalfSeen written{replace.written, mine};
        if (replace.found == Found::Expected)
            return finish(done, std::move(written));
        // Ours is in place; theirs is kept aside, or had gone.
        const PageHalfTexts theirs = replace.found == Found::Gone
                                         ? PageHalfTexts{}
                                         : loadKept(replace.otherKeptAs, half).seen.texts;
        // Merged against what this round expected to replace.
        const bool took = takeIn(base.texts, theirs, replace.otherKeptAs);
        base = std::move(written);
        if (!took)
            return finish(done, base);
    }
}

// A version kept aside, read as the half it was; an empty half when it
// cannot be read (it stays kept, and told).
PageHalfLoad PageStore::loadKept(const QString& name, PageHalf half) const
{
    try {
        return {PageHalfLoad::Result::Read, ReadHalf(m_folder, name, half), {}};
    } catch (const EPlatformError& error) {
        return {PageHalfLoad::Result::Unreadable, {}, error.message()};
    }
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
    std::optional<PageHalfTexts> both =
        MergedHalf(half, lastSeen.texts, texts, now.seen.texts, merged.joinedSlots);
    if (!both)
        return merged;
    merged.texts = std::move(*both);
    merged.seen = std::move(now.seen);
    merged.result = PageHalfMerge::Result::Merged;
    return merged;
}
