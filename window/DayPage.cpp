// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/DayPage.h"

#include "runtime/Clock.h"
#include "runtime/ErrorGuard.h"
#include "runtime/Errors.h"
#include "runtime/LocaleFormats.h"
#include "runtime/TextFile.h"
#include "storage/ConflictCopies.h"
#include "storage/DayFiles.h"
#include "storage/PageFileNames.h"
#include "window/MemoWrap.h"
#include "window/SlotColumn.h"
#include "window/StorableText.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace
{

// Anything by that name counts, not only a regular file: a folder or a broken
// link in place of a day file is reported by the load instead of being taken
// for an empty half that the next save would fill or delete.
bool NameTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Writes or deletes one file of the page; the message of a failure is added
// to failures instead of stopping the save, so the other half is still saved.
template <typename Step> void RunSaveStep(QStringList& failures, Step step)
{
    try {
        step();
    } catch (const EPlatformError& error) {
        failures << error.message();
    }
}

QString PageName(TDateTime day)
{
    return QStringLiteral("La page du %1").arg(DateToStr(day));
}

} // namespace

DayPage::DayPage(QPlainTextEdit& memo, SlotColumn& slotColumn, QObject* parent)
    : QObject(parent), m_memo(memo), m_slots(slotColumn)
{
    // The notes first, then the slots from the top.
    QWidget::setTabOrder(&m_memo, m_slots.slotEdit(1));
    for (int slot = 1; slot < kSlotCount; ++slot)
        QWidget::setTabOrder(m_slots.slotEdit(slot), m_slots.slotEdit(slot + 1));
    connect(&m_slots, &SlotColumn::edited, this, guarded([this] {
        m_slotsChanged = true;
        dropErased();
    }));
    connect(&m_slots, &SlotColumn::unstorableLeftOut, this, &DayPage::unstorableLeftOut);
    m_memoText = memoText();
    connect(&m_memo, &QPlainTextEdit::textChanged, this, guarded([this] { memoTextChanged(); }));
    FollowMemoEdits(&m_memo);
}

void DayPage::save(TDateTime day)
{
    // Its names are another day's files: nothing to write, nothing saved.
    if (!HasPageFiles(day))
        return;
    QStringList failures;

    if (!m_slotsUnread) {
        const QString slotFile = SlotFileName(day);
        RunSaveStep(failures, [&] {
            // Lines after the 26th keep the file when the slots are all empty.
            const bool empty = !m_slots.anyFilled() && m_slotsExtraLines.isEmpty();
            if (empty ? !FileExists(slotFile) : !m_slotsChanged)
                return;
            const SlotTexts texts = m_slots.texts();
            const FileStamp onDisk = StampOf(slotFile);
            if (!SameContent(m_slotStamp, onDisk)) {
                if (texts == m_slotsAsStored) {
                    loadSlots(day);
                    return;
                }
                if (onDisk.exists)
                    keepOtherVersion(day, slotFile);
            }
            if (empty) {
                DeleteFileOrThrow(slotFile);
                m_slotStamp = {};
                m_slotsAsStored = {};
            } else {
                m_slotStamp = WriteSlotFile(slotFile, texts, m_slotsExtraLines);
                m_slotsAsStored = texts;
                m_slotsChanged = false;
            }
        });
    }

    if (!m_memoUnread) {
        const QString memoFile = MemoFileName(day);
        RunSaveStep(failures, [&] {
            const QString memo = memoText();
            if (memo.isEmpty() ? !FileExists(memoFile) : !m_memoChanged)
                return;
            const FileStamp onDisk = StampOf(memoFile);
            if (!SameContent(m_memoStamp, onDisk)) {
                if (memo == m_memoAsStored) {
                    loadMemo(day);
                    return;
                }
                if (onDisk.exists)
                    keepOtherVersion(day, memoFile);
            }
            if (memo.isEmpty()) {
                DeleteFileOrThrow(memoFile);
                m_memoStamp = {};
            } else {
                m_memoStamp = WriteMemoFile(memoFile, memo);
                m_memoChanged = false;
            }
            m_memoAsStored = memo;
        });
    }

    emit saved(day);

    // A failed half keeps its flag, so the next save tries it again; the
    // error leaves the caller, so a day change stops with the page on screen.
    if (!failures.isEmpty()) {
        throw EInOutError(
            QStringLiteral("%1 n'a pas pu être enregistrée ; elle reste affichée.\n%2")
                .arg(PageName(day), failures.join(u'\n')));
    }
}

void DayPage::load(TDateTime day)
{
    if (!HasPageFiles(day)) {
        // Shown empty and closed to typing like a half that could not be
        // read, and no file is read: its names are another day's.
        m_slots.clear();
        setMemoText(QString());
        setSlotsUnread(true);
        setMemoUnread(true);
        m_slotStamp = {};
        m_memoStamp = {};
        m_slotsAsStored = {};
        m_slotsExtraLines.clear();
        m_memoAsStored.clear();
        m_slotsChanged = false;
        m_memoChanged = false;
        m_memo.document()->clearUndoRedoStacks();
        emit pageWithoutFiles(day);
        return;
    }
    QStringList failures;

    // Each half is loaded on its own: a file that cannot be read leaves its
    // half empty and closed to typing, and the other half still loads.
    try {
        loadSlots(day);
    } catch (const EPlatformError& error) {
        failures << error.message();
    }
    try {
        loadMemo(day);
    } catch (const EPlatformError& error) {
        failures << error.message();
    }
    // The memo keeps its undo history when its text stays the same (an empty
    // memo over an empty one): an undo would bring the notes of the day
    // before into this page.
    m_memo.document()->clearUndoRedoStacks();

    if (!failures.isEmpty()) {
        throw EInOutError(QStringLiteral("%1 n'a pas pu être lue : elle n'est pas affichée, et "
                                         "rien ne sera enregistré à sa place tant qu'elle ne "
                                         "pourra pas être lue.\n%2")
                              .arg(PageName(day), failures.join(u'\n')));
    }
}

void DayPage::loadSlots(TDateTime day)
{
    dropErased();
    const QString slotFile = SlotFileName(day);
    const auto none = [this] {
        setSlotsUnread(false);
        m_slots.clear();
        m_slotStamp = {};
        m_slotsAsStored = {};
        m_slotsExtraLines.clear();
    };
    if (!NameTaken(slotFile)) {
        none();
        return;
    }
    try {
        FileStamp stamp;
        SlotFileContents contents = ReadSlotFileContents(slotFile, &stamp);
        setSlotsUnread(false);
        m_slots.setTexts(contents.texts);
        m_slotsChanged = false;
        m_slotStamp = stamp;
        m_slotsAsStored = contents.texts;
        m_slotsExtraLines = std::move(contents.extraLines);
    } catch (const EFileNotFound&) {
        // Gone between the look and the read: the day has no slot file.
        none();
    } catch (const EPlatformError&) {
        m_slots.clear();
        m_slotsExtraLines.clear();
        setSlotsUnread(true);
        throw;
    }
}

void DayPage::loadMemo(TDateTime day)
{
    dropErased();
    const QString memoFile = MemoFileName(day);
    const auto none = [this] {
        setMemoUnread(false);
        setMemoText(QString());
        m_memoStamp = {};
        m_memoAsStored.clear();
    };
    if (!NameTaken(memoFile)) {
        none();
        return;
    }
    try {
        FileStamp stamp;
        const QString memo = ReadMemoFile(memoFile, &stamp);
        setMemoUnread(false);
        setMemoText(memo);
        m_memoChanged = false;
        m_memoStamp = stamp;
        m_memoAsStored = memo;
    } catch (const EFileNotFound&) {
        none();
    } catch (const EPlatformError&) {
        setMemoText(QString());
        setMemoUnread(true);
        throw;
    }
}

bool DayPage::followDisk(TDateTime day)
{
    if (!HasPageFiles(day))
        return false;
    bool editedChangedElsewhere = false;
    const auto follow = [&](bool slotHalf) {
        // A half whose file could not be read waits for the next load.
        if (slotHalf ? m_slotsUnread : m_memoUnread)
            return;
        const QString file = slotHalf ? SlotFileName(day) : MemoFileName(day);
        FileStamp& known = slotHalf ? m_slotStamp : m_memoStamp;
        if (!LooksChanged(known, QuickStampOf(file)))
            return;
        try {
            const FileStamp now = StampOf(file);
            if (SameContent(known, now)) {
                known = now; // the same bytes written again
                return;
            }
            const bool edited =
                slotHalf ? m_slots.texts() != m_slotsAsStored : memoText() != m_memoAsStored;
            if (edited)
                editedChangedElsewhere = true;
            else
                reloadHalf(day, slotHalf);
        } catch (const EPlatformError&) {
        }
    };
    follow(true);
    follow(false);
    return editedChangedElsewhere;
}

void DayPage::reloadHalf(TDateTime day, bool slotHalf)
{
    if (slotHalf) {
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        const int position = edit ? edit->cursorPosition() : 0;
        loadSlots(day);
        if (edit)
            edit->setCursorPosition(std::min<int>(position, int(edit->text().size())));
    } else {
        const int position = m_memo.textCursor().position();
        loadMemo(day);
        QTextCursor cursor = m_memo.textCursor();
        cursor.setPosition(std::min(position, m_memo.document()->characterCount() - 1));
        m_memo.setTextCursor(cursor);
    }
}

void DayPage::keepOtherVersion(TDateTime day, const QString& path)
{
    emit otherVersionKept(day, KeepAsConflictCopy(path, Now()));
}

void DayPage::clear()
{
    // A page already empty keeps what an earlier "Effacer" took from it.
    if (!m_slots.anyFilled() && memoText().isEmpty())
        return;
    ErasedPage page{m_slots.texts(), memoText()};
    m_slots.clear();
    setMemoText(QString());
    // Set once the fields are empty: their own change does not drop it.
    m_erased = std::move(page);
    emit restorableChanged(true);
}

void DayPage::restoreErased()
{
    if (!m_erased)
        return;
    // Taken out first: putting the texts back is no typing over the erase.
    const ErasedPage page = *std::exchange(m_erased, std::nullopt);
    m_slots.setTexts(page.slotTexts);
    setMemoText(page.memo);
    m_slotsChanged = true;
    m_memoChanged = true;
    emit restorableChanged(false);
}

// Typing in the emptied page, or a load over it: what was erased no longer
// goes back, or it would wipe what came since.
void DayPage::dropErased()
{
    if (!m_erased)
        return;
    m_erased.reset();
    emit restorableChanged(false);
}

void DayPage::closeUntilLoaded()
{
    setSlotsUnread(true);
    setMemoUnread(true);
}

// QPlainTextEdit signals every edit of its document, formats included, and
// also a text set to the one it holds: only a real change of the text counts.
void DayPage::memoTextChanged()
{
    if (m_removingUnstorable)
        return; // the removal's own change notification
    {
        const QScopedValueRollback guard(m_removingUnstorable, true);
        if (const QString removed = removeUnstorableCharacters(&m_memo); !removed.isEmpty())
            emit unstorableLeftOut(removed);
    }
    QString text = memoText();
    if (text == m_memoText)
        return;
    m_memoText = std::move(text);
    m_memoChanged = true;
    dropErased();
}

QString DayPage::memoText() const
{
    return plainTextOf(&m_memo);
}

void DayPage::setMemoText(const QString& text)
{
    // A text with a long run is laid out wrapping anywhere (MemoWrap.h): the
    // mode is set before such a text comes in, and put back only once the
    // text that held one has gone.
    const bool longRun = HasLongUnbrokenRun(text);
    if (longRun)
        SetMemoWrapsAnywhere(&m_memo, true);
    if (memoText() != text)
        m_memo.setPlainText(text);
    if (!longRun)
        SetMemoWrapsAnywhere(&m_memo, false);
}

void DayPage::setSlotsUnread(bool unread)
{
    m_slotsUnread = unread;
    m_slots.setReadOnly(unread);
}

void DayPage::setMemoUnread(bool unread)
{
    m_memoUnread = unread;
    m_memo.setReadOnly(unread);
}
