// SPDX-License-Identifier: GPL-3.0-or-later
// fill_day_folder FOLDER COUNT: writes COUNT day files into FOLDER, none for
// today, so that the program starts there on an empty page as in an empty
// folder.
#include "DayFolder.h"
#include "runtime/Clock.h"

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
    const int written = FillWithDayFiles(QString::fromLocal8Bit(argv[1]), count, Now().day);
    return written == count ? 0 : 1;
}
