// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <functional>

// Whether the font, with the fallbacks Qt finds for it, draws the character
// (a code point): an emoji without a colour emoji font installed comes out
// as an empty box.
bool FontDraws(const QFont& font, char32_t character);

// The text of a notice with each character the font cannot draw named by
// its code point instead ("U+1F389"), as the shell names the characters it
// refuses: "« Fête 🎉 »" from a calendar reads "« Fête U+1F389 »".
QString NamedWhereUndrawable(const QString& text, const QFont& font);
QString NamedWhereUndrawable(const QString& text, const std::function<bool(char32_t)>& draws);

// "U+1F389".
QString CodePointName(char32_t character);
