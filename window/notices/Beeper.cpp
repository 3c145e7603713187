// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/Beeper.h"

#include "runtime/LibraryFunction.h"

#include <QLibrary>
#include <canberra.h>
#include <utility>

namespace
{

// libcanberra and the six libraries it brings (Vorbis, Ogg, tdb, ltdl...)
// are loaded at the first beep, not at start: only the header is compiled
// in, and the four functions used are looked up in the library when a
// reminder first sounds. Most runs never beep.
struct SoundLibrary {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    ca_context* context = nullptr;

    SoundLibrary()
    {
        // The soname's version: the one the header describes.
        QLibrary library(QStringLiteral("canberra"), 0);
        if (!library.load())
            return;
        const bool found = ResolveFunction(library, create, "ca_context_create") &&
                           ResolveFunction(library, changeProps, "ca_context_change_props") &&
                           ResolveFunction(library, play, "ca_context_play") &&
                           ResolveFunction(library, destroy, "ca_context_destroy");
        if (!found || create(&context) != CA_SUCCESS) {
            context = nullptr;
            return;
        }
        changeProps(context, CA_PROP_APPLICATION_NAME, "Quotidor", nullptr);
    }
    // The library stays loaded to the end of the process (QLibrary does not
    // unload it when the object goes).
    ~SoundLibrary()
    {
        if (context)
            destroy(context);
    }
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;
};

// One context for the whole run, opened at the first beep.
bool PlayEventSound(const char* eventId)
{
    static const SoundLibrary sound;
    if (!sound.context)
        return false;
    return sound.play(sound.context, 0, CA_PROP_EVENT_ID, eventId, nullptr) == CA_SUCCESS;
}

ScopedBeepPlayer::Player& CurrentPlayer()
{
    static ScopedBeepPlayer::Player player = [](ReminderBeep beep) {
        return PlayEventSound(EventSoundId(beep));
    };
    return player;
}

} // namespace

const char* EventSoundId(ReminderBeep beep)
{
    return beep == ReminderBeep::Warning ? "dialog-warning" : "bell";
}

bool PlayBeep(ReminderBeep beep)
{
    return CurrentPlayer()(beep);
}

ScopedBeepPlayer::ScopedBeepPlayer(Player player)
    : m_previous(std::exchange(CurrentPlayer(), std::move(player)))
{
}

ScopedBeepPlayer::~ScopedBeepPlayer()
{
    CurrentPlayer() = std::move(m_previous);
}
