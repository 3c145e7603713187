// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Arguments.h"

#include <QRegularExpression>

namespace
{

// Turns a command line into an Arguments value or a French usage message, and reads the days and
// times typed in it. ParseArguments first sorts the arguments into options, values and operands
// and settles the one command, then checks the options against that command, then fills the fields
// the command needs. The tables and switches here share the option spellings, so a new command
// needs its entry in kOptions, CommandOf and CommandOption, and in Allows if it takes options of
// its own. The current day is passed in by the caller, so relative words and default dates follow
// that one value.
struct Option {
    const char* name;
    // When true, the value is the text after "=" or else the whole next argument; when false, an
    // "=" is a usage error.
    bool takesValue;
};

// Every option the program knows; a command line may name each once.
constexpr Option kOptions[] = {
    {"--help", false},        {"--version", false},
    {"--agenda", false},      {"--ajouter", false},
    {"--chercher", false},    {"--exporter", true},
    {"--importer", true},     {"--du", true},
    {"--au", true},           {"--jours", true},
    {"--notes", false},       {"--dossier", true},
    {"--lire-agenda", false}, {"--retirer-absents", false},
    {"--imprimer", true},     {"--jour", false},
    {"--semaine", false},     {"--mois", false},
};

// Matches the whole name, case included, with no abbreviations: "--jour" and "--jours" are two
// options. The pointer goes into the static table, so it stays valid; null means unknown.
const Option* FindOption(const QString& name)
{
    for (const Option& option : kOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// Wraps a reason in the frame common to the usage errors: the program's name before it, the hint
// to --help after it.
UsageError Usage(const QString& what)
{
    return {QStringLiteral("quotidor : %1 (voir « quotidor --help »)").arg(what)};
}

// Which options each command takes besides --dossier.
bool Allows(Command command, const QString& option)
{
    switch (command) {
    case Command::Agenda:
        return option == u"--du" || option == u"--jours";
    case Command::Add:
        return option == u"--notes";
    case Command::Export:
        return option == u"--du" || option == u"--au";
    case Command::ReadAgenda:
        return option == u"--retirer-absents";
    case Command::Print:
        return option == u"--du" || option == u"--jour" || option == u"--semaine" ||
               option == u"--mois";
    // Search and Import land here, so "--importer x.ics --du demain" is refused.
    default:
        return false;
    }
}

// The inverse of CommandOf, except that Help and Version give an empty text. Besides naming the
// command in messages, it is the key under which the file of --exporter and --importer is looked
// up, so the spelling must match kOptions.
QString CommandOption(Command command)
{
    switch (command) {
    case Command::Agenda:
        return QStringLiteral("--agenda");
    case Command::Add:
        return QStringLiteral("--ajouter");
    case Command::Search:
        return QStringLiteral("--chercher");
    case Command::Export:
        return QStringLiteral("--exporter");
    case Command::Import:
        return QStringLiteral("--importer");
    case Command::ReadAgenda:
        return QStringLiteral("--lire-agenda");
    case Command::Print:
        return QStringLiteral("--imprimer");
    default:
        return {};
    }
}

// Empty for an option that only qualifies a command, such as --du or --dossier; ParseArguments
// uses this to tell the two kinds apart.
std::optional<Command> CommandOf(const QString& option)
{
    static const std::pair<const char*, Command> commands[] = {
        {"--help", Command::Help},       {"--version", Command::Version},
        {"--agenda", Command::Agenda},   {"--ajouter", Command::Add},
        {"--chercher", Command::Search}, {"--exporter", Command::Export},
        {"--importer", Command::Import}, {"--lire-agenda", Command::ReadAgenda},
        {"--imprimer", Command::Print},
    };
    for (const auto& [name, command] : commands) {
        if (option == QLatin1String(name))
            return command;
    }
    return std::nullopt;
}

} // namespace

// Gives no day for text it cannot read, leaving the message to the caller. Case and surrounding
// spaces do not matter: " Demain " is read as "demain".
std::optional<Day> ParseDay(const QString& text, Day today)
{
    const QString word = text.trimmed().toLower();
    // The typographic apostrophe too: it is what a French keyboard layout or
    // a word processor gives.
    if (word == u"aujourd'hui" || word == u"aujourd\u2019hui")
        return today;
    if (word == u"demain") {
        // On the last day of the calendar there is no tomorrow to return.
        const Day tomorrow = today + std::chrono::days{1};
        return tomorrow.inCalendar() ? std::optional(tomorrow) : std::nullopt;
    }
    static const QRegularExpression date(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch match = date.match(word);
    if (!match.hasMatch())
        return std::nullopt;
    // The text is day first and FromDate takes the year first: "5/1/2027" becomes FromDate(2027,
    // 1, 5). The pattern checks only the number of digits, so 31/02 gets as far as this call.
    return Day::FromDate(match.captured(3).toInt(), match.captured(2).toInt(),
                         match.captured(1).toInt());
}

// The hour may have one digit but the minutes need two: "9:05" is read, "9:5" is not.
std::optional<TimeOfDay> ParseTimeOfDay(const QString& text)
{
    static const QRegularExpression time(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch match = time.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    // The pattern lets 24:00 and 10:75 through; they stop here.
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return TimeOfDayAt(hours, minutes);
}

// Returns at the first fault met, so a line with several mistakes reports one of them.
std::variant<Arguments, UsageError> ParseArguments(const QStringList& arguments, Day today)
{
    std::optional<Command> command;
    QStringList given; // the options met, each once
    QHash<QString, QString> values;
    QStringList operands;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A lone "-" is an operand, and after "--" so is everything else, which lets a text begin
        // with a dash.
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            operands << argument;
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        // Only the first "=" separates: "--exporter=a=b.ics" gives the name "--exporter" and the
        // value "a=b.ics".
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        const Option* option = name.startsWith(u"--") ? FindOption(name) : nullptr;
        if (!option)
            return Usage(QStringLiteral("option inconnue : %1").arg(name));
        // Compares names without their values, so "--du=demain --du 05/01/2027" is refused instead
        // of the second day replacing the first.
        if (given.contains(name))
            return Usage(QStringLiteral("%1 est donnée deux fois").arg(name));
        given << name;
        if (option->takesValue) {
            if (equals >= 0) {
                values.insert(name, argument.mid(equals + 1));
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken whatever it looks like, even with a leading dash, and
                // the increment keeps the loop from reading it again.
                values.insert(name, arguments.at(++i));
            } else {
                return Usage(QStringLiteral("%1 attend une valeur").arg(name));
            }
        } else if (equals >= 0) {
            return Usage(QStringLiteral("%1 ne prend pas de valeur").arg(name));
        }
        if (const std::optional<Command> named = CommandOf(name)) {
            // --help and --version win over anything else, as GNU programs do.
            if (*named == Command::Help || *named == Command::Version) {
                // Between --help and --version the first one given stays; either replaces an
                // ordinary command already met.
                if (!command || (*command != Command::Help && *command != Command::Version))
                    command = named;
                continue;
            }
            // With Help or Version already chosen, a later command is passed over without a
            // conflict.
            if (command && *command != Command::Help && *command != Command::Version)
                return Usage(QStringLiteral("%1 et %2 ne vont pas ensemble")
                                 .arg(CommandOption(*command), name));
            if (!command)
                command = named;
        }
    }

    Arguments parsed;
    if (!command)
        return Usage(QStringLiteral("aucune commande donnée"));
    parsed.command = *command;
    // Returns before the checks below, so "--help --jours abc" still shows the help; an unknown or
    // repeated option has already failed in the loop.
    if (parsed.command == Command::Help || parsed.command == Command::Version)
        return parsed;
    for (const QString& name : given) {
        // Command options are skipped because the loop has already refused a second command: the
        // one found here is the command itself.
        if (!CommandOf(name) && name != u"--dossier" && !Allows(parsed.command, name))
            return Usage(QStringLiteral("%1 ne va pas avec %2").arg(name, CommandOption(*command)));
    }
    if (values.contains(QStringLiteral("--dossier"))) {
        parsed.folder = values.value(QStringLiteral("--dossier"));
        if (parsed.folder->isEmpty())
            return Usage(QStringLiteral("--dossier attend un dossier"));
    }
    // Three outcomes: an empty optional when the option is absent, the day when it reads well, a
    // UsageError otherwise. Callers must test for the error first, since std::get on the other
    // alternative throws.
    const auto dayOption = [&](const char* name) -> std::variant<std::optional<Day>, UsageError> {
        const QString key = QLatin1String(name);
        // Tests presence, not emptiness: "--du=" is an invalid date, not a missing option.
        if (!values.contains(key))
            return std::optional<Day>{};
        const std::optional<Day> day = ParseDay(values.value(key), today);
        if (!day)
            return Usage(QStringLiteral("date invalide pour %1 : « %2 », attendu JJ/MM/AAAA, "
                                        "aujourd'hui ou demain")
                             .arg(key, values.value(key)));
        return day;
    };

    switch (parsed.command) {
    case Command::Agenda: {
        if (!operands.isEmpty())
            return Usage(
                QStringLiteral("--agenda ne prend pas d'argument : « %1 »").arg(operands.first()));
        const auto from = dayOption("--du");
        if (const auto* error = std::get_if<UsageError>(&from))
            return *error;
        parsed.from = std::get<std::optional<Day>>(from).value_or(today);
        // Without --jours, days keeps the value Arguments starts with.
        if (values.contains(QStringLiteral("--jours"))) {
            const QString count = values.value(QStringLiteral("--jours"));
            bool number = false;
            // toInt also clears the flag when the number overflows an int, so such a count is
            // refused like a word.
            parsed.days = count.toInt(&number);
            // A number of days that reaches far beyond any diary is a typo.
            if (!number || parsed.days < 1 || parsed.days > 100000)
                return Usage(QStringLiteral("nombre de jours invalide : « %1 »").arg(count));
        }
        break;
    }
    case Command::Add: {
        parsed.toMemo = given.contains(QStringLiteral("--notes"));
        if (operands.size() < 2)
            return Usage(parsed.toMemo
                             ? QStringLiteral("--ajouter attend \"JJ/MM/AAAA\" et un texte")
                             : QStringLiteral("--ajouter attend \"JJ/MM/AAAA HH:MM\" et "
                                              "un texte"));
        // Day and time must come as one quoted operand. Unquoted, "demain 10:00 Dentiste" leaves
        // only "demain" here, which is refused without --notes; with --notes, "10:00" becomes part
        // of the text.
        const QStringList when = operands.first().split(u' ', Qt::SkipEmptyParts);
        const std::optional<Day> day =
            when.isEmpty() ? std::nullopt : ParseDay(when.first(), today);
        if (!day)
            return Usage(
                QStringLiteral("date invalide : « %1 », attendu JJ/MM/AAAA, aujourd'hui ou demain")
                    .arg(operands.first()));
        parsed.day = *day;
        // A time is also accepted, and checked, with --notes; only there may it be left out.
        if (when.size() == 2) {
            parsed.time = ParseTimeOfDay(when.at(1));
            if (!parsed.time)
                return Usage(
                    QStringLiteral("heure invalide : « %1 », attendu HH:MM").arg(when.at(1)));
        } else if (when.size() > 2 || !parsed.toMemo) {
            return Usage(
                QStringLiteral("« %1 » n'est pas \"JJ/MM/AAAA HH:MM\"").arg(operands.first()));
        }
        // The words after the first operand need no quotes: they are joined with single spaces.
        // The blank check below trims a copy, so the text itself keeps its outer spaces.
        parsed.text = operands.mid(1).join(u' ');
        if (parsed.text.trimmed().isEmpty())
            return Usage(QStringLiteral("--ajouter attend un texte"));
        break;
    }
    case Command::Search:
        parsed.text = operands.join(u' ');
        if (parsed.text.trimmed().isEmpty())
            return Usage(QStringLiteral("--chercher attend des mots"));
        break;
    case Command::Export:
    case Command::Import: {
        if (!operands.isEmpty())
            return Usage(QStringLiteral("argument en trop : « %1 »").arg(operands.first()));
        parsed.file = values.value(CommandOption(parsed.command));
        if (parsed.file.isEmpty())
            return Usage(QStringLiteral("%1 attend un fichier .ics").arg(CommandOption(*command)));
        // Import shares this branch, but Allows has already refused --du and --au for it, so it
        // gets today and no end day.
        const auto from = dayOption("--du");
        if (const auto* error = std::get_if<UsageError>(&from))
            return *error;
        const auto to = dayOption("--au");
        if (const auto* error = std::get_if<UsageError>(&to))
            return *error;
        parsed.from = std::get<std::optional<Day>>(from).value_or(today);
        parsed.to = std::get<std::optional<Day>>(to);
        // The same day for both is accepted. Without --du the start is today, so an --au in the
        // past is refused too.
        if (parsed.to && *parsed.to < parsed.from)
            return Usage(QStringLiteral("--au tombe avant --du"));
        break;
    }
    case Command::ReadAgenda:
        if (!operands.isEmpty())
            return Usage(QStringLiteral("--lire-agenda ne prend pas d'argument : « %1 »")
                             .arg(operands.first()));
        parsed.removeAbsent = given.contains(QStringLiteral("--retirer-absents"));
        break;
    case Command::Print: {
        if (!operands.isEmpty())
            return Usage(QStringLiteral("argument en trop : « %1 »").arg(operands.first()));
        parsed.file = values.value(QStringLiteral("--imprimer"));
        if (parsed.file.isEmpty())
            return Usage(QStringLiteral("--imprimer attend un fichier .pdf"));
        QStringList sheets;
        // The sheets are tried in this fixed order, which is also the order in the message below.
        // With none given, sheet keeps its initial value.
        for (const auto& [name, sheet] :
             {std::pair{"--jour", Sheet::Day}, std::pair{"--semaine", Sheet::Week},
              std::pair{"--mois", Sheet::Month}}) {
            if (given.contains(QLatin1String(name))) {
                sheets << QLatin1String(name);
                parsed.sheet = sheet;
            }
        }
        // Checked after the loop, so the message can name all the sheets given; by then sheet
        // holds the last one, but it is not returned.
        if (sheets.size() > 1)
            return Usage(QStringLiteral("%1 ne vont pas ensemble").arg(sheets.join(" et ")));
        const auto from = dayOption("--du");
        if (const auto* error = std::get_if<UsageError>(&from))
            return *error;
        parsed.from = std::get<std::optional<Day>>(from).value_or(today);
        break;
    }
    // Help and Version have already returned above.
    default:
        break;
    }
    return parsed;
}
