// The day page: moving the displayed page between the fields and its two files.
#include "TForm1.h"

#include "MemoWrap.h"
#include "StorableText.h"
#include "runtime/ErrorGuard.h"
#include "runtime/Errors.h"
#include "runtime/LocaleFormats.h"
#include "runtime/TextFile.h"
#include "storage/DayFiles.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStringList>
#include <QTextDocument>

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

} // namespace

void TForm1::SaveDay()
{
    QStringList failures;

    if (!m_slotsUnread) {
        const QString slotFile = SlotFileName(CurrentDate);
        RunSaveStep(failures, [&] {
            if (!AnySlotFilled()) {
                if (FileExists(slotFile))
                    DeleteFileOrThrow(slotFile);
            } else if (SlotsChanged) {
                SlotTexts texts;
                for (int n = 1; n <= kSlotCount; ++n)
                    texts[n - 1] = Edit(n)->text();
                WriteSlotFile(slotFile, texts);
                SlotsChanged = false;
            }
        });
    }

    if (!m_memoUnread) {
        const QString memoFile = MemoFileName(CurrentDate);
        RunSaveStep(failures, [&] {
            const QString memo = memoText();
            if (memo.isEmpty()) {
                if (FileExists(memoFile))
                    DeleteFileOrThrow(memoFile);
            } else if (MemoChanged) {
                WriteMemoFile(memoFile, memo);
                MemoChanged = false;
            }
        });
    }

    // A failed half keeps its flag, so the next save tries it again; the
    // error leaves the caller, so a day change stops with the page on screen.
    if (!failures.isEmpty()) {
        throw EInOutError(
            QStringLiteral("%1 n'a pas pu être enregistrée ; elle reste affichée.\n%2")
                .arg(pageName(), failures.join(u'\n')));
    }
}

void TForm1::LoadDay()
{
    QStringList failures;

    // Each half is loaded on its own: a file that cannot be read leaves its
    // half empty and closed to typing, and the other half still loads.
    const QString slotFile = SlotFileName(CurrentDate);
    if (NameTaken(slotFile)) {
        try {
            const SlotTexts texts = ReadSlotFile(slotFile);
            setSlotsUnread(false);
            for (int n = 1; n <= kSlotCount; ++n) {
                Edit(n)->setText(texts[n - 1]);
                // A long text shows its beginning, not where setText leaves the cursor.
                Edit(n)->setCursorPosition(0);
            }
            SlotsChanged = false;
        } catch (const EFileNotFound&) {
            // Gone between the look and the read: the day has no slot file.
            setSlotsUnread(false);
            ClearSlots();
        } catch (const EPlatformError& error) {
            ClearSlots();
            setSlotsUnread(true);
            failures << error.message();
        }
    } else {
        setSlotsUnread(false);
        ClearSlots();
    }

    const QString memoFile = MemoFileName(CurrentDate);
    if (NameTaken(memoFile)) {
        try {
            const QString memo = ReadMemoFile(memoFile);
            setMemoUnread(false);
            setMemoText(memo);
            MemoChanged = false;
        } catch (const EFileNotFound&) {
            setMemoUnread(false);
            setMemoText(QString());
        } catch (const EPlatformError& error) {
            setMemoText(QString());
            setMemoUnread(true);
            failures << error.message();
        }
    } else {
        setMemoUnread(false);
        setMemoText(QString());
    }
    // The memo keeps its undo history when its text stays the same (an empty
    // memo over an empty one): an undo would bring the notes of the day
    // before into this page.
    Memo1->document()->clearUndoRedoStacks();

    if (!failures.isEmpty()) {
        throw EInOutError(QStringLiteral("%1 n'a pas pu être lue : elle n'est pas affichée, et "
                                         "rien ne sera enregistré à sa place tant qu'elle ne "
                                         "pourra pas être lue.\n%2")
                              .arg(pageName(), failures.join(u'\n')));
    }
}

void TForm1::ClearSlots()
{
    for (int n = 1; n <= kSlotCount; ++n)
        Edit(n)->setText(QString());
}

bool TForm1::AnySlotFilled() const
{
    for (int n = 1; n <= kSlotCount; ++n)
        if (!Edit(n)->text().isEmpty())
            return true;
    return false;
}

void TForm1::Effacer1Click()
{
    ClearSlots();
    setMemoText(QString());
}

void TForm1::Memo1Change()
{
    MemoChanged = true;
}

void TForm1::EditChange()
{
    SlotsChanged = true;
}

void TForm1::connectPageFields()
{
    auto* validator = new StorableLineValidator(this);
    for (int n = 1; n <= kSlotCount; ++n) {
        Edit(n)->setValidator(validator);
        connect(Edit(n), &QLineEdit::textChanged, this, guarded([this] { EditChange(); }));
    }
    m_memoText = memoText();
    connect(Memo1, &QPlainTextEdit::textChanged, this, guarded([this] { memoTextChanged(); }));
    FollowMemoEdits(Memo1);
}

// QPlainTextEdit signals every edit of its document, formats included, and
// also a text set to the one it holds: only a real change of the text counts.
void TForm1::memoTextChanged()
{
    if (m_removingUnstorable)
        return; // the removal's own change notification
    {
        const QScopedValueRollback guard(m_removingUnstorable, true);
        removeUnstorableCharacters(Memo1);
    }
    QString text = memoText();
    if (text == m_memoText)
        return;
    m_memoText = std::move(text);
    Memo1Change();
}

QString TForm1::memoText() const
{
    return plainTextOf(Memo1);
}

void TForm1::setMemoText(const QString& text)
{
    // A text with a long run is laid out wrapping anywhere (MemoWrap.h): the
    // mode is set before such a text comes in, and put back only once the
    // text that held one has gone.
    const bool longRun = HasLongUnbrokenRun(text);
    if (longRun)
        SetMemoWrapsAnywhere(Memo1, true);
    if (memoText() != text)
        Memo1->setPlainText(text);
    if (!longRun)
        SetMemoWrapsAnywhere(Memo1, false);
}

void TForm1::setSlotsUnread(bool unread)
{
    m_slotsUnread = unread;
    for (int n = 1; n <= kSlotCount; ++n)
        Edit(n)->setReadOnly(unread);
}

void TForm1::setMemoUnread(bool unread)
{
    m_memoUnread = unread;
    Memo1->setReadOnly(unread);
}

QString TForm1::pageName() const
{
    return QStringLiteral("La page du %1").arg(DateToStr(CurrentDate));
}
