// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AgendaStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The bytes of one file of the agenda's state (AgendaStore).

// A slot's base: (day number, slot) and its text.
using SlotBase = std::pair<std::pair<int, int>, QString>;

// What one state file says.
struct StateFile {
    QList<QString> told;
    std::vector<std::pair<QString, FileStamp>> stamps;
    std::vector<Record> records;
    std::vector<SlotBase> bases;
    std::vector<std::pair<int, PlacedPage>> placed; // by day number
};

QByteArray StateBytes(const QList<QString>& toldList,
                      const std::vector<std::pair<QString, FileStamp>>& stamps,
                      const std::vector<const Record*>& kept,
                      const std::vector<SlotBase>& bases = {},
                      const std::vector<std::pair<int, PlacedPage>>& placed = {});

// None when the bytes are damaged (cut short, another format).
std::optional<StateFile> ParseStateFile(const QByteArray& bytes);

// "2027.state" holds the records of 2027; "common.state" is the rest.
std::optional<int> YearOfStateFile(const QString& name);

// None when the file cannot be read.
std::optional<QByteArray> ReadStateFile(const QString& path);
