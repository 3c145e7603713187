// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/Beeper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

// The sound library reads the sound configuration once per process, so each
// case plays in a child process of its own, with a HOME whose ALSA
// configuration gives the sound device wanted.
void ExpectPlayedWith(const char* asoundrc, bool played)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile config(QDir(home.path()).filePath(".asoundrc"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(asoundrc);
    config.close();

    const QByteArray homePath = home.path().toLocal8Bit();
    EXPECT_EXIT(
        {
            setenv("HOME", homePath.constData(), 1);
            const bool warning = PlayBeep(ReminderBeep::Warning);
            const bool bell = PlayBeep(ReminderBeep::Default);
            std::exit(warning == played && bell == played ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PlayBeep, PlaysBothThemeSoundsOnASoundDevice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A device that takes every sound and plays nothing: the sounds are
    // found in the desktop's theme and played.
    ExpectPlayedWith("pcm.!default { type null }\n", true);
}

TEST(PlayBeep, SaysSoWhenThereIsNoSoundDevice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ExpectPlayedWith("pcm.!default { type hw card 99 }\n", false);
}

} // namespace
