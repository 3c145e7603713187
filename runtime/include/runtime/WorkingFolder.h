// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program keeps its files in its working directory and opens them by
// their bare names. A folder removed while the program runs is gone for good
// as far as the process is concerned: its working directory stays the removed
// one, and every save fails even once a folder of that name is back (made
// again, restored, synced back). So the folder's path is kept from the start,
// and every file operation first goes back to the folder by that name when
// the one it works in has been removed or replaced.

// Notes the current working directory as the program's folder.
void RememberWorkingFolder();

// When a folder has been remembered, the working directory no longer is the
// folder of that path, and that path is a folder again: changes to it. Does
// nothing otherwise (the file operations then fail and say so).
void RejoinWorkingFolder();

// The remembered folder, or the empty text.
QString RememberedWorkingFolder();

// Forgets the folder: file operations stay where the working directory is.
void ForgetWorkingFolder();
