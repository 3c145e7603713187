#include "PageFixture.h"

#include "runtime/Cp1252.h"

QByteArray Cp1252(const QString& text)
{
    return encodeCp1252(text);
}

QByteArray SlotFileBytes(std::initializer_list<std::pair<int, QString>> filled)
{
    QString lines[26];
    for (const auto& [n, text] : filled)
        lines[n - 1] = text;
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Cp1252(line) + "\r\n";
    return bytes;
}
