/*
 * Plays reminder sounds through a replaceable function. PlayBeep calls whatever CurrentPlayer
 * holds, by default one that turns the beep into a sound id for libcanberra. A ScopedBeepPlayer
 * puts another in its place until destroyed, so nested ones must end in reverse order.
 */
#include "window/Beeper.h"

#include <canberra.h>
#include <memory>
#include <utility>

namespace
{

struct ContextDeleter {
    void operator()(ca_context* context) const { ca_context_destroy(context); }
};

// One libcanberra context for the whole run, opened at the first beep: the
// sound backend costs nothing until a reminder comes.
bool PlayEventSound(const char* eventId)
{
    // Initialised once: if creation fails, the null stays and each later beep returns false
    // without a new attempt.
    static const std::unique_ptr<ca_context, ContextDeleter> context = [] {
        ca_context* created = nullptr;
        if (ca_context_create(&created) != CA_SUCCESS)
            return std::unique_ptr<ca_context, ContextDeleter>();
        ca_context_change_props(created, CA_PROP_APPLICATION_NAME, "Quotidor", nullptr);
        return std::unique_ptr<ca_context, ContextDeleter>(created);
    }();
    if (!context)
        return false;
    // Playback is asynchronous: true means the sound was accepted, not that it has been heard.
    return ca_context_play(context.get(), 0, CA_PROP_EVENT_ID, eventId, nullptr) == CA_SUCCESS;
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
