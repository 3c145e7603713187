#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// Readable failure output: texts as UTF-8, bytes with CR, LF and the bytes
// outside ASCII spelled out, long values shortened.
inline void PrintTo(const QString& text, std::ostream* out)
{
    const QString shown = text.size() > 200 ? text.left(200) + "…" : text;
    *out << '"' << shown.toStdString() << "\" (" << text.size() << " characters)";
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    static const char digits[] = "0123456789ABCDEF";
    *out << '"';
    for (qsizetype i = 0; i < bytes.size() && i < 400; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r')
            *out << "\\r";
        else if (byte == '\n')
            *out << "\\n";
        else if (byte < 0x20 || byte >= 0x7F)
            *out << "\\x" << digits[byte >> 4] << digits[byte & 15];
        else
            *out << char(byte);
    }
    *out << (bytes.size() > 400 ? "…" : "") << "\" (" << bytes.size() << " bytes)";
}
