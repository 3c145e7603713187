/*
 * Hands the text to the runtime encoder that other tests call directly.
 */
#include "PageFixture.h"

#include "runtime/Cp1252.h"

QByteArray Cp1252(const QString& text)
{
    return encodeCp1252(text);
}
