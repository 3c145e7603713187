// SPDX-License-Identifier: GPL-3.0-or-later
// fill_french_folder FOLDER COUNT: writes COUNT pages of French text into
// FOLDER (bench/FrenchPages.h), for the search's figures.
#include "FrenchPages.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT\n", argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[2]);
    return FillWithFrenchPages(QString::fromLocal8Bit(argv[1]), count) == count ? 0 : 1;
}
