// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <QValidator>
#include <functional>

class QPlainTextEdit;

// The day files and the settings file are Windows-1252 with one value per
// line, so what a field holds must be storable as it stands: no character
// outside the code page, and no line break inside a slot or a setting.

// True for CR, LF and the Unicode line and paragraph separators.
bool isLineBreak(QChar ch);

// Each line break (CR LF counting as one) becomes a blank.
QString lineBreaksToBlanks(QStringView text);

// The text with each letter and the accents typed after it composed into one
// character where there is one (e then a combining acute is é), without line
// breaks and without the characters the code page cannot store.
QString storableLine(QStringView text);

// The characters of the text (once each, in order, composed as above) that the
// code page cannot store. Line breaks are not among them.
QString unstorableCharacters(QStringView text);

// How the user is told which characters were not taken: each one, with its
// code, as in « 😀 » (U+1F600); one that `draws` says the notice cannot draw,
// by its code alone (U+1F600), rather than as an empty box.
QString describeCharacters(const QString& characters,
                           const std::function<bool(char32_t)>& draws = {});

// Keeps a slot field storable while the user types, pastes or drops into it.
// QLineEdit takes the text and cursor position that validate() hands back,
// so a pasted line break shows as a blank and an unstorable character never
// appears.
class StorableLineValidator : public QValidator
{
public:
    // removed hears of the characters each edit could not bring in.
    StorableLineValidator(std::function<void(const QString& removed)> removed, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    std::function<void(const QString&)> m_removed;
};

// Removes from the memo the characters the code page cannot store, as part of
// the edit that brought them (one undo step); a letter with accents typed
// after it becomes the one character that holds them, where there is one.
// Line breaks stay. Returns the characters removed (unstorableCharacters).
QString removeUnstorableCharacters(QPlainTextEdit* memo);

// The memo's text with "\n" for every line break. QPlainTextEdit::toPlainText
// would also turn a no-break space into a blank, which the file can store.
QString plainTextOf(const QPlainTextEdit* memo);
