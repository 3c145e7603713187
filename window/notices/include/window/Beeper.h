// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clock/SlotClock.h"

#include <functional>

// The event sound of the desktop's sound theme that stands for the beep.
const char* EventSoundId(ReminderBeep beep);

// Plays the beep through the desktop's event sounds and returns at once; the
// sound goes on by itself. False when no sound could be played (no sound
// device, no sound theme): the caller then has the window system beep
// instead. Never throws and never reports anything.
bool PlayBeep(ReminderBeep beep);

// Replaces the player for as long as the object lives (tests): the source gets
// the beep and says whether it was played.
class ScopedBeepPlayer
{
public:
    using Player = std::function<bool(ReminderBeep)>;
    explicit ScopedBeepPlayer(Player player);
    ~ScopedBeepPlayer();
    ScopedBeepPlayer(const ScopedBeepPlayer&) = delete;
    ScopedBeepPlayer& operator=(const ScopedBeepPlayer&) = delete;

private:
    Player m_previous;
};
