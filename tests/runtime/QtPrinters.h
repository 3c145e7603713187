/*
 * Makes GoogleTest failures on Qt text readable: its printer finds these overloads by argument
 * type, and they cut long values at 80 units and add the full size.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for Qt's text types.
inline void PrintTo(const QString& text, std::ostream* out)
{
    constexpr qsizetype shown = 80;
    *out << '"' << text.left(shown).toStdString() << '"';
    if (text.size() > shown)
        *out << "... (" << text.size() << " characters)";
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    // Cut before encoding, so the printed form can be longer: byte E9 takes three characters, %E9.
    constexpr qsizetype shown = 80;
    *out << '"' << bytes.left(shown).toPercentEncoding(" ").toStdString() << '"';
    if (bytes.size() > shown)
        *out << "... (" << bytes.size() << " bytes)";
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : "");
        PrintTo(list[i], out);
    }
    *out << '}';
}
