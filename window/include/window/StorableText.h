#pragma once

#include <QString>
#include <QStringView>
#include <QValidator>

class QPlainTextEdit;

// The day files and the settings file are Windows-1252 with one value per
// line, so what a field holds must be storable as it stands: no character
// outside the code page, and no line break inside a slot or a setting.

// True for CR, LF and the Unicode line and paragraph separators.
bool isLineBreak(QChar ch);

// Each line break (CR LF counting as one) becomes a blank.
QString lineBreaksToBlanks(QStringView text);

// The text without line breaks and without the characters the code page
// cannot store.
QString storableLine(QStringView text);

// Keeps a slot field storable while the user types, pastes or drops into it.
// QLineEdit takes the text and cursor position that validate() hands back,
// so a pasted line break shows as a blank and an unstorable character never
// appears.
class StorableLineValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Removes from the memo the characters the code page cannot store, as part of
// the edit that brought them (one undo step). Line breaks stay. Returns
// whether anything was removed.
bool removeUnstorableCharacters(QPlainTextEdit* memo);

// The memo's text with "\n" for every line break. QPlainTextEdit::toPlainText
// would also turn a no-break space into a blank, which the file can store.
QString plainTextOf(const QPlainTextEdit* memo);
