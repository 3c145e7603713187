// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

// The diary a benchmark reads: the folder QUOTIDOR_BENCH_DIARY names, kept
// from run to run, or one in a temporary folder; fill makes its pages when it
// is empty, and says whether it made them all.
struct BenchDiary {
    QTemporaryDir scratch;
    QString folder;

    explicit BenchDiary(const std::function<bool(const QString&)>& fill)
    {
        const QString kept = qEnvironmentVariable("QUOTIDOR_BENCH_DIARY");
        folder = kept.isEmpty() ? QDir(scratch.path()).filePath("diary") : kept;
        QDir().mkpath(folder);
        if (QDir(folder).isEmpty() && !fill(folder))
            std::fprintf(stderr, "cannot fill %s\n", qPrintable(folder));
    }
};
