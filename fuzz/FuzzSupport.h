// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Each target is one LLVMFuzzerTestOneInput: libFuzzer calls it in the fuzz
// build, and the replay program of the tests calls it on the stored corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A property that does not hold is a crash for the fuzzer and a failed test
// for the replay.
inline void FuzzCheck(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline QByteArray InputBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A private folder for the files of the runs, in memory when the system has
// one: every save syncs its file and its folder.
inline const QTemporaryDir& FuzzFolder()
{
    static const QTemporaryDir folder(QDir("/dev/shm").exists()
                                          ? QStringLiteral("/dev/shm/quotidor-fuzz-XXXXXX")
                                          : QDir::tempPath() + "/quotidor-fuzz-XXXXXX");
    FuzzCheck(folder.isValid(), "a scratch folder");
    return folder;
}

// The file in the scratch folder, holding exactly the input.
inline QString FileHolding(const QString& name, const QByteArray& bytes)
{
    const QString path = FuzzFolder().filePath(name);
    QFile file(path);
    FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file opens");
    FuzzCheck(file.write(bytes) == bytes.size(), "the input file is written");
    return path;
}
