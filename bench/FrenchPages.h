// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Fills the folder with count pages of a diary kept in French for years:
// one page a day from 1 January 1790 on, a few appointments in the slots and,
// on about half the days, a few lines of notes. The same seed gives the same
// pages. Returns the number of pages written.
int FillWithFrenchPages(const QString& folder, int count, unsigned seed = 1);
