// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Cp1252.h"

#include "runtime/Errors.h"

#include <QStringList>
#include <array>

namespace
{

// 0x80 to 0x9F; the rest of the code page is Latin-1. Our own table rather
// than a codec: Qt reaches Windows-1252 only through ICU, which a build may lack.
constexpr std::array<char16_t, 32> highControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// The byte of a character, or -1 when the code page has none.
int byteOf(char16_t ch)
{
    // U+0080 to U+009F go to the table instead: U+0081 stands there at its own place and gives
    // 0x81, while U+0080 has no entry and gives -1. The euro sign, U+20AC, is entry 0 and gives
    // 0x80.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (std::size_t i = 0; i < highControls.size(); ++i) {
        if (highControls[i] == ch)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

} // namespace

QString decodeCp1252(QByteArrayView bytes)
{
    // Each byte becomes exactly one UTF-16 unit, so the size is known beforehand and no byte fails
    // to decode.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        // Where char is signed, 0xE9 would be negative and miss the range test; as unsigned it
        // passes through as U+00E9, while 0x80 takes entry 0 of the table.
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? highControls[b - 0x80] : char16_t{b});
    }
    return text;
}

// All or nothing: the first character without a byte throws, so a returned array holds one byte
// for each UTF-16 unit of the text.
QByteArray encodeCp1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = byteOf(text[i].unicode());
        if (byte < 0) {
            // A pair of surrogates is one character to the user.
            const bool pair =
                text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            // Surrogates have no byte, so a pair fails at its first half and is joined for the
            // message: D83D DE00 reads U+1F600. A lone surrogate shows its own value.
            const char32_t code =
                pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
            throw EConvertError(
                QStringLiteral("Le caractère « %1 » (U+%2) n'existe pas en Windows-1252")
                    .arg(text.mid(i, pair ? 2 : 1).toString(),
                         QString::number(static_cast<uint>(code), 16)
                             .toUpper()
                             .rightJustified(4, u'0')));
        }
        *out++ = static_cast<char>(byte);
    }
    return bytes;
}

bool isCp1252Encodable(QChar ch)
{
    return byteOf(ch.unicode()) >= 0;
}

// Empty text passes, and a surrogate pair is refused at its first half, in agreement with
// encodeCp1252.
bool isCp1252Encodable(QStringView text)
{
    for (const QChar ch : text) {
        if (!isCp1252Encodable(ch))
            return false;
    }
    return true;
}

// Goes on to the end of the text where encodeCp1252 stops at the first failure, and returns an
// empty string when nothing was named.
QString describeUnencodable(QStringView text)
{
    QStringList named;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        const char32_t code =
            pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const QStringView character = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (isCp1252Encodable(character))
            continue;
        const QString name =
            QStringLiteral("« %1 » (U+%2)")
                .arg(character, QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
        // A repeated character is named once, at its first place: "ΩaΩ" gives « Ω » (U+03A9) a
        // single time.
        if (!named.contains(name))
            named << name;
    }
    return named.join(QStringLiteral(", "));
}
