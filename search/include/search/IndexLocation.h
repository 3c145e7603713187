// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder for derived data of the program: $XDG_CACHE_HOME/quotidor
// (~/.cache/quotidor when unset).
QString DefaultCacheFolder();

// The index file of the diary in folder: in cacheFolder, named after the
// folder's real path (links resolved), so that every diary has its own and a
// diary reached through a link finds the same one. The empty text, for an
// index kept in memory, when cacheFolder lies inside the diary's folder: the
// folder is the diary, which may be synced, and the index is no part of it.
QString IndexFilePath(const QString& folder, const QString& cacheFolder);
