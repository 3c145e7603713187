// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

// Errors of the platform layer. They travel as exceptions up to the guard of
// the event handler (ErrorGuard.h), which shows message() in a box.
class EPlatformError : public std::runtime_error
{
public:
    explicit EPlatformError(const QString& message);
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// A text that is not a number or a date, or an impossible date.
class EConvertError : public EPlatformError
{
public:
    using EPlatformError::EPlatformError;
};

// A file that cannot be opened, read, written, committed or deleted. The
// message names the file and carries the system's reason.
class EInOutError : public EPlatformError
{
public:
    using EPlatformError::EPlatformError;
    // With the system's reason apart, for a caller that names the file in
    // its own words ("Le fichier « … » de l'agenda ne peut pas être écrit").
    EInOutError(const QString& message, const QString& reason);
    // The reason alone ("plus de place sur le disque"), or the whole message
    // when none was given apart.
    const QString& reason() const noexcept { return m_reason.isEmpty() ? message() : m_reason; }

private:
    QString m_reason;
};

// A file that is not there when it is opened (and no link stands in its
// name): a caller to whom a missing file is no error tells it from the others.
class EFileNotFound : public EInOutError
{
public:
    using EInOutError::EInOutError;
};
