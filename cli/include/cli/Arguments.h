// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// The command line of quotidor-cli, read without a window: one command and
// its options, GNU style (--option VALUE or --option=VALUE, -- ends them).
// The names are fixed: scripts rely on them.

enum class Command { Help, Version, Agenda, Add, Search, Export, Import, ReadAgenda, Print };

// --imprimer: what the sheet shows.
enum class Sheet { Day, Week, Month };

struct Arguments {
    Command command = Command::Help;
    // --dossier, when given.
    std::optional<QString> folder;
    // --agenda: the first day and how many; --exporter: the first and last.
    Day from;
    int days = 7;
    std::optional<Day> to;
    // --ajouter: the day, and the time of day when one was given.
    Day day;
    std::optional<TimeOfDay> time;
    bool toMemo = false;
    // --ajouter: the text; --chercher: the words.
    QString text;
    // --exporter, --importer, --imprimer.
    QString file;
    // --imprimer: --jour, --semaine (the default) or --mois, of the day --du.
    Sheet sheet = Sheet::Week;
    // --lire-agenda: the events withheld are taken out all the same.
    bool removeAbsent = false;
};

// A command line that cannot be carried out: the one French line that says why.
struct UsageError {
    QString message;
};

// The arguments after the program's name; today is the day the words
// "aujourd'hui" and "demain" and the defaults count from.
std::variant<Arguments, UsageError> ParseArguments(const QStringList& arguments, Day today);

// A date as the command line takes it, whatever the locale: JJ/MM/AAAA,
// "aujourd'hui" or "demain". None for anything else or an impossible date.
std::optional<Day> ParseDay(const QString& text, Day today);
// HH:MM, 00:00 to 23:59.
std::optional<TimeOfDay> ParseTimeOfDay(const QString& text);
