// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, the code page of every file the program reads or writes.
// Each byte 0 to 255 decodes to one character and encodes back to the same
// byte; the five bytes that the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stand for U+0081 and so on.
QString decodeCp1252(QByteArrayView bytes);

// Throws EConvertError when a character has no byte in the code page.
QByteArray encodeCp1252(QStringView text);

bool isCp1252Encodable(QChar ch);
bool isCp1252Encodable(QStringView text);

// The characters of text that the code page lacks, named once each in order,
// as in « ☺ » (U+263A), « 🎂 » (U+1F382); empty when it has them all.
QString describeUnencodable(QStringView text);
