// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrenchPages.h"
#include "Days.h"

#include "runtime/Cp1252.h"
#include "runtime/DateTime.h"
#include "storage/DayFiles.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <array>
#include <cmath>
#include <random>

namespace
{

// Entries that end in "avec", "chez", "de", "à" or "pour", and "Appeler" alone, are left open:
// appointment() completes them by looking at that ending, so a new open entry must use one of
// these.
const std::array Appointments{
    "Rendez-vous chez le dentiste",
    "Réunion d'équipe",
    "Déjeuner avec",
    "Appeler",
    "Cours de piano",
    "Conseil de classe",
    "Médecin : renouveler l'ordonnance",
    "Kinésithérapeute",
    "Courses au marché",
    "Piscine",
    "Entretien annuel avec",
    "Visite de chantier à",
    "Réunion parents-professeurs",
    "Dîner chez",
    "Anniversaire de",
    "Coiffeur",
    "Garage : vidange",
    "Banque, voir le conseiller",
    "Notaire",
    "Pharmacie",
    "Train pour",
    "Répétition de la chorale",
    "Bibliothèque, rendre les livres",
    "Vétérinaire pour le chat",
    "Ostéopathe",
    "Préfecture, carte grise",
    "Mairie",
    "Point hebdomadaire",
    "Conférence téléphonique avec",
    "Ménage",
};
const std::array People{
    "Élodie", "François",    "Hélène",           "Jérôme",   "Noël",
    "Agnès",  "Benoît",      "Céline",           "Théo",     "Zoé",
    "Loïc",   "Gaëlle",      "Mme Lefèvre",      "M. Dupré", "Dr Bénard",
    "maman",  "les voisins", "l'équipe de Lyon", "Raphaël",  "Inès",
};
const std::array Places{
    "Besançon",      "Orléans",  "Nîmes",   "Angoulême", "Évry",
    "Saint-Étienne", "Pontoise", "Créteil", "Périgueux", "Sète",
};
// Common words of written French, most frequent first.
const std::array Words{
    "de",          "la",         "le",           "et",          "les",
    "des",         "en",         "un",           "du",          "une",
    "que",         "est",        "pour",         "qui",         "dans",
    "a",           "par",        "plus",         "pas",         "au",
    "sur",         "ne",         "se",           "ce",          "il",
    "sont",        "avec",       "elle",         "été",         "très",
    "après",       "déjà",       "aussi",        "même",        "encore",
    "demain",      "hier",       "matin",        "soir",        "journée",
    "semaine",     "travail",    "maison",       "enfants",     "école",
    "élève",       "réunion",    "projet",       "dossier",     "téléphone",
    "courrier",    "facture",    "électricité",  "voiture",     "jardin",
    "pluie",       "soleil",     "fatigué",      "content",     "inquiet",
    "prévoir",     "acheter",    "penser",       "rappeler",    "envoyer",
    "préparer",    "terminer",   "commencer",    "oublier",     "trouver",
    "pain",        "lait",       "fromage",      "légumes",     "fruits",
    "café",        "thé",        "médicaments",  "rendez-vous", "vacances",
    "août",        "été",        "hiver",        "printemps",   "automne",
    "Noël",        "Pâques",     "anniversaire", "cadeau",      "fête",
    "famille",     "grand-mère", "frère",        "sœur",        "cousin",
    "ami",         "collègue",   "patron",       "bureau",      "chantier",
    "budget",      "compte",     "impôts",       "assurance",   "banque",
    "santé",       "dentiste",   "médecin",      "pharmacie",   "hôpital",
    "analyse",     "résultats",  "livre",        "film",        "théâtre",
    "concert",     "musique",    "piano",        "chorale",     "promenade",
    "vélo",        "piscine",    "marché",       "cuisine",     "recette",
    "gâteau",      "réparer",    "fenêtre",      "chaudière",   "plombier",
    "électricien", "peinture",   "déménagement", "numéro",      "adresse",
    "clé",         "papiers",    "passeport",    "billet",      "train",
    "avion",       "hôtel",      "réservation",  "annulé",      "reporté",
    "confirmé",    "urgent",
};
// The full stop stands three times among six entries, so pick(), which gives each entry the same
// chance, ends about half the sentences with it.
const std::array Endings{".", ".", ".", " !", " ?", "..."};

// Every draw comes from one generator, so each text depends on all the draws before it: a draw
// added, removed or moved changes the pages that follow, even under the same seed. The standard
// leaves the distributions' algorithms open, so another standard library may give other pages.
class PageWriter
{
public:
    explicit PageWriter(unsigned seed) : m_random(seed) {}

    QString appointment()
    {
        // The literals are UTF-8 in the source, hence fromUtf8 before the endings are compared.
        QString text = QString::fromUtf8(pick(Appointments));
        if (text.endsWith(u"avec") || text.endsWith(u"chez") || text.endsWith(u"de") ||
            text == u"Appeler")
            text += u' ' + QString::fromUtf8(pick(People));
        else if (text.endsWith(u"à") || text.endsWith(u"pour"))
            text += u' ' + QString::fromUtf8(pick(Places));
        return text;
    }

    QString sentence()
    {
        // Zipf-like: the first words of the list far more often than the last.
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // From 5 to 14 words.
        const int length = 5 + below(10);
        QString text;
        for (int n = 0; n < length; ++n) {
            // The power pulls draws towards 0: a draw of 0.5 becomes about 0.22, so half the words
            // come from the first 22% or so of the list.
            const auto index = static_cast<std::size_t>(std::pow(unit(m_random), 2.2) *
                                                        static_cast<double>(Words.size()));
            // Keeps the index on the last word should rounding bring the product up to the size of
            // the list.
            QString word = QString::fromUtf8(Words.at(std::min(index, Words.size() - 1)));
            if (n == 0)
                word[0] = word[0].toUpper();
            text += (n ? QStringLiteral(" ") : QString()) + word;
        }
        return text + QString::fromUtf8(pick(Endings));
    }

    // From 0 to bound - 1, both included; bound must be at least 1, or the distribution's range is
    // upside down.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }

private:
    template <typename Array> const char* pick(const Array& items)
    {
        return items.at(static_cast<std::size_t>(below(static_cast<int>(items.size()))));
    }

    std::mt19937 m_random;
};

// Plain writes: the folder needs no sync, and 150 000 synced saves would
// take minutes.
bool WriteLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    // Each line ends in CR LF, the last one too.
    for (const QString& line : lines)
        bytes += encodeCp1252(line) + "\r\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

int FillWithFrenchPages(const QString& folder, int count, unsigned seed)
{
    // One writer serves all the pages, so a smaller count under the same seed gives the beginning
    // of a larger run.
    PageWriter writer(seed);
    const QDir dir(folder);
    // One page a day from here: 100 000 pages reach into 2063.
    const Day first = DayAt(1790, 1, 1);
    for (int n = 0; n < count; ++n) {
        const Day day = first + std::chrono::days{n};
        // Slots without an appointment stay as empty lines, which keeps each text on its own
        // slot's line.
        QStringList slotLines(kSlotCount);
        // One to six appointments are drawn, but two may fall on the same slot, where the later
        // replaces the earlier: a page can hold fewer than were drawn.
        for (int k = 1 + writer.below(6); k > 0; --k)
            slotLines[writer.below(kSlotCount)] = writer.appointment();
        if (!WriteLines(dir.filePath(SlotFileName(day)), slotLines))
            return n;
        // The other days get no memo file at all, rather than an empty one.
        if (writer.below(2) == 0) {
            QStringList notes;
            for (int k = 1 + writer.below(4); k > 0; --k)
                notes.append(writer.sentence());
            // A page whose memo fails is not counted, though its slot file is already in the
            // folder.
            if (!WriteLines(dir.filePath(MemoFileName(day)), notes))
                return n;
        }
    }
    return count;
}
