// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/DiaryFolder.h"

#include <QString>

// The user's trash as the desktop's file managers keep it (the freedesktop.org
// trash of the home: $XDG_DATA_HOME/Trash, by default ~/.local/share/Trash,
// with its files/ and info/), for the files of a page the user erased, so
// that a file manager can put them back.
//
// Written here rather than with QFile::moveToTrash: Qt 6.4 makes files/ and
// info/ in the working directory, the diary, when ~/.local/share is missing,
// and still reports success; and it works by path, where every file of the
// diary is moved under the folder's descriptor.
class HomeTrash
{
public:
    // The trash, its folders made when missing. Throws EInOutError, in
    // French, when there is none to be had outside the diary's folder: no
    // data home (neither an absolute $XDG_DATA_HOME nor $HOME), one that
    // cannot be made, or one inside the diary.
    static HomeTrash open(const DiaryFolder& diary);

    // Moves the entry `name` of the folder into the trash, as the file once
    // at `originalPath` (absolute), deleted at the clock's moment. The info
    // file is made first, under a name no other trashed file has; across
    // file systems the bytes are copied and synced, then the entry removed.
    // Throws EInOutError, and leaves the entry where it was, when it cannot.
    void take(const DiaryFolder& folder, const QString& name, const QString& originalPath) const;

    // The trash's folder, for messages and tests.
    const QString& path() const { return m_path; }

private:
    explicit HomeTrash(QString path) : m_path(std::move(path)) {}
    QString m_path;
};
