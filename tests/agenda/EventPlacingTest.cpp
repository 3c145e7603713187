// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventPlacing.h"

#include "QtPrinters.h"
#include "RowName.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{

// The day passes through PlacingOf unchanged, since minutes already count in local time: any valid
// date would do.
constexpr Day kDay{std::chrono::year{2027} / 1 / 5};

// One start and summary, and the place and text they must give.
struct PlacingRow {
    const char* name;
    // Minutes since local midnight; none for an event of a whole day.
    std::optional<int> minutes;
    QString summary;
    // -1 stands for the memo.
    int slot;
    QString text;
    // True when a character had to be cut. Line breaks and tabs turned into spaces do not count.
    bool unstorable;
};

class EventPlacingTest : public ::testing::TestWithParam<PlacingRow>
{
};

TEST_P(EventPlacingTest, PutsTheEventInItsSlotOrItsMemoLine)
{
    const PlacingRow& row = GetParam();
    const Placing placing =
        PlacingOf(EventStart{kDay, row.minutes}, row.summary, CutSpacing::Single);
    EXPECT_EQ(placing.place, (Place{kDay, row.slot}));
    EXPECT_EQ(placing.text, row.text);
    EXPECT_EQ(placing.unstorable, row.unstorable);
}

// The slot is the number of whole half hours since 07:00: 19:59 is 1199 minutes, 1199 - 420 = 779,
// and 779 / 30 gives 25. "\r\n" becomes two spaces, one for each character, and both stay since
// nothing was cut; around the cut emoji the two spaces become one.
INSTANTIATE_TEST_SUITE_P(
    Starts, EventPlacingTest,
    ::testing::Values(PlacingRow{"FirstSlotAtSeven", 7 * 60, QStringLiteral("Café"), 0,
                                 QStringLiteral("Café"), false},
                      PlacingRow{"HalfHourRoundsDown", 7 * 60 + 29, QStringLiteral("Café"), 0,
                                 QStringLiteral("Café"), false},
                      PlacingRow{"LastSlotBeforeEight", 19 * 60 + 59, QStringLiteral("Dîner"), 25,
                                 QStringLiteral("Dîner"), false},
                      PlacingRow{"EightInTheEveningGoesToTheMemo", 20 * 60, QStringLiteral("Film"),
                                 -1, QStringLiteral("20:00 Film"), false},
                      PlacingRow{"BeforeSevenGoesToTheMemo", 6 * 60 + 59, QStringLiteral("Train"),
                                 -1, QStringLiteral("06:59 Train"), false},
                      PlacingRow{"WholeDayGoesToTheMemoWithoutATime", std::nullopt,
                                 QStringLiteral("Férié"), -1, QStringLiteral("Férié"), false},
                      PlacingRow{"LineBreaksAndTabsBecomeSpaces", 9 * 60,
                                 QStringLiteral("Réunion\r\nsalle\t3"), 4,
                                 QStringLiteral("Réunion  salle 3"), false},
                      PlacingRow{"WhatThePageCannotHoldIsCut", 9 * 60,
                                 QStringLiteral("Fête 🎂 du jour"), 4,
                                 QStringLiteral("Fête du jour"), true}),
    RowName());

// The vdir keeps an event's own spacing when only spaces were cut; a file
// taken in from the shell has them made single.
TEST(EventPlacing, SpacesLeftByACutAreMadeSingleOrKeptAsAsked)
{
    // A cut between two words joins them: the spacing is made single either way.
    for (const CutSpacing spacing : {CutSpacing::Single, CutSpacing::KeptWhenSpacesOnly})
        EXPECT_EQ(Storable(QStringLiteral("Rendez-vous  chez\u2003le dentiste"), spacing),
                  QStringLiteral("Rendez-vous chezle dentiste"));

    // The wide space U+2003 is the one character cut, and an ordinary space stands beside it, so
    // no words are joined. What differs is the double space after "Rendez-vous", which
    // KeptWhenSpacesOnly leaves alone.
    const QString spacesOnly = QStringLiteral("Rendez-vous  chez \u2003le dentiste");
    EXPECT_EQ(Storable(spacesOnly, CutSpacing::Single),
              QStringLiteral("Rendez-vous chez le dentiste"));
    EXPECT_EQ(Storable(spacesOnly, CutSpacing::KeptWhenSpacesOnly),
              QStringLiteral("Rendez-vous  chez le dentiste"));

    // With nothing to cut, the text comes back as it was, double space included, whichever spacing
    // is asked for.
    for (const CutSpacing spacing : {CutSpacing::Single, CutSpacing::KeptWhenSpacesOnly})
        EXPECT_EQ(Storable(QStringLiteral("Déjà  vu"), spacing), QStringLiteral("Déjà  vu"));
}

} // namespace
