// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

QString IntToStr(std::int64_t value);

// An optional sign and decimal digits, within 32 bits; anything else (blanks,
// empty text, other bases, overflow) throws EConvertError with a French message.
std::int32_t StrToInt(const QString& text);
