// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "runtime/DiaryFolder.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// Versions of a day file kept beside it when two sides changed the same page:
// named as Syncthing names its own conflict copies,
// "2024136.sync-conflict-20241225-101500-quotidor.tx1", so that a user who
// knows those knows these, and no reader of pages takes one for a page.

// The name of the copy of fileName kept at the local time `when`, with the
// word that says who made it in place of Syncthing's device.
QString ConflictCopyName(const QString& fileName, const LocalMoment& when, const QString& maker);

// Keeps the file at path as a conflict copy beside it (never over another
// file: a second copy in the same second gets "-2", then "-3"...) and gives
// the copy's name. A plain file is renamed to the copy; a symbolic link stays
// where it is, still leading to its file, and the bytes of that file are
// copied beside the link. Throws EInOutError when it cannot.
// Through a folder whose path now names another folder, it fails as in a
// removed folder.
QString KeepAsConflictCopy(const QString& path, const LocalMoment& when);
QString KeepAsConflictCopy(const DiaryFolder& folder, const QString& name, const LocalMoment& when);

// What every conflict copy's name holds after the name of the file kept.
inline constexpr char ConflictCopyMark[] = ".sync-conflict-";

// The day key of a conflict copy of a day file ("2024136" for the name
// above), whoever made it; empty for any other name.
QString ConflictCopyDayKey(QStringView fileName);

// The conflict copies of the two files of the day dayKey in folder, whoever
// made them, sorted by name.
QStringList ConflictCopiesOf(const QString& folder, const QString& dayKey);
