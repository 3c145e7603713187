// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The few rules of names and links that reading and writing a file share,
// inside runtime/ alone.

#include "runtime/DiaryFolder.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>

namespace file_naming
{

// The name alone, as the user knows it in a message.
QString DisplayName(const QString& path);

bool IsSymLink(const DiaryFolder& folder, const QByteArray& name);

// The status of what the name leads to, links followed; nothing when it
// leads nowhere.
std::optional<struct stat> StatusOf(const DiaryFolder& folder, const QString& path);

// Why a link in the place of a file leads nowhere, or nothing when it leads
// to something: ENOENT for a missing target, ELOOP for a loop.
std::optional<QString> BrokenLinkReason(const DiaryFolder& folder, const QString& path);

// The folder part of a name, with its last '/', or nothing for a bare name.
QString FolderPartOf(const QString& path);

// Where the link at path leads, one step: relative to the folder the link
// lies in, or absolute.
std::optional<QString> LinkTarget(const DiaryFolder& folder, const QString& path);

QString NotPlainFile();

} // namespace file_naming

// Tells the recorder of file changes, when one is there (runtime/TextFile.h).
void NoteFileChange(const QString& path);
