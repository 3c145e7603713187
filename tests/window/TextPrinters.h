/*
 * Gives QString and QStringList a PrintTo in the global namespace, where GoogleTest finds it by
 * argument-dependent lookup.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Readable texts in GoogleTest failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{' << texts.join(" | ").toStdString() << '}';
}
