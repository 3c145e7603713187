// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Errors.h"

// The std::runtime_error base keeps a UTF-8 copy for what(), and m_message keeps the QString
// itself.
EPlatformError::EPlatformError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

EInOutError::EInOutError(const QString& message, const QString& reason)
    : EPlatformError(message), m_reason(reason)
{
}
