// SPDX-License-Identifier: GPL-3.0-or-later
// A launcher, as a Wayland desktop's shell or terminal is one, for the
// desktop tests: a small window of its own on the compositor of
// WAYLAND_DISPLAY; at the first key pressed in it, it asks the compositor for
// an activation token tied to that key (xdg_activation_v1) and writes it on
// its output, one line, for the program it "starts" to be given as
// XDG_ACTIVATION_TOKEN. It then stays, its window still focused, until it is
// stopped: the compositor checks the key and the focus when the token is used.
//
// Written on libwayland-client itself: Qt has no public call that asks for a
// token.
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

constexpr int Width = 240;
constexpr int Height = 120;

// One instance lives in main and is handed to the callbacks as their data pointer. Global fills
// the five protocol objects, main the surface, the first Configure the buffer, and Key sets asked.
struct Launcher {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* shell = nullptr;
    xdg_activation_v1* activation = nullptr;
    wl_surface* surface = nullptr;
    wl_buffer* buffer = nullptr;
    bool asked = false;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version)
{
    auto& launcher = *static_cast<Launcher*>(data);
    // Binds at the lower of the offered version and the highest one handled here: a compositor
    // offering version 6 is bound at 4, one offering 3 at 3. Asking for more than is offered is a
    // protocol error, and a higher cap could bring events the listeners below have no entry for.
    const auto bind = [&](const wl_interface& wanted, uint32_t highest) {
        return wl_registry_bind(registry, name, &wanted, version < highest ? version : highest);
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        launcher.compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        launcher.shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0)
        launcher.seat = static_cast<wl_seat*>(bind(wl_seat_interface, 5));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        launcher.shell = static_cast<xdg_wm_base*>(bind(xdg_wm_base_interface, 1));
    else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        launcher.activation = static_cast<xdg_activation_v1*>(bind(xdg_activation_v1_interface, 1));
}

// Does nothing, but must exist: libwayland calls through the listener's entry when a global goes
// away.
void GlobalGone(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener = {Global, GlobalGone};

// A compositor may treat a window that leaves its pings unanswered as hung.
void Ping(void*, xdg_wm_base* shell, uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener ShellListener = {Ping};

// A plain light buffer, so that the compositor maps the window.
wl_buffer* PlainBuffer(wl_shm* shm)
{
    // XRGB8888 takes 4 bytes a pixel: 240 * 4 = 960 bytes a row, 960 * 120 = 115200 in all.
    const int stride = Width * 4;
    const int size = stride * Height;
    const int fd = memfd_create("quotidor-launcher", MFD_CLOEXEC);
    // A new memfd is empty, so it is given its size before the mapping; writing to pages beyond
    // its end would raise SIGBUS.
    if (fd < 0 || ftruncate(fd, size) != 0)
        return nullptr;
    // Shared, so that what is written lands in the file the compositor maps, not in a private
    // copy.
    void* pixels = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED)
        return nullptr;
    std::memset(pixels, 0xdd, size_t(size));
    // The pixels stay in the memfd; this mapping was needed only to fill them.
    munmap(pixels, size_t(size));
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, Width, Height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
    // pool was created, so both can be let go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

// xdg-shell forbids attaching a buffer before the first configure, so the drawing starts here,
// with the acknowledgement sent ahead of the commit it applies to. Later configures attach the
// same buffer again.
void Configure(void* data, xdg_surface* surface, uint32_t serial)
{
    auto& launcher = *static_cast<Launcher*>(data);
    xdg_surface_ack_configure(surface, serial);
    if (!launcher.buffer)
        launcher.buffer = PlainBuffer(launcher.shm);
    wl_surface_attach(launcher.surface, launcher.buffer, 0, 0);
    wl_surface_commit(launcher.surface);
}

const xdg_surface_listener SurfaceListener = {Configure};

// The size the compositor suggests is ignored: the window stays Width by Height.
void ToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void ToplevelClose(void*, xdg_toplevel*)
{
    std::exit(0);
}

// This event and the next belong to later versions of xdg_toplevel than the version 1 bound in
// Global; they fill the listener's remaining entries.
void ToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener ToplevelListener = {ToplevelConfigure, ToplevelClose, ToplevelBounds,
                                                ToplevelCapabilities};

void TokenDone(void*, xdg_activation_token_v1* token, const char* text)
{
    std::printf("%s\n", text);
    // Output to a pipe is buffered in blocks, and the launcher goes on running: without the flush
    // the reader would wait for a line still held here.
    std::fflush(stdout);
    xdg_activation_token_v1_destroy(token);
}

const xdg_activation_token_v1_listener TokenListener = {TokenDone};

// The keymap itself is not needed, but its descriptor belongs to the receiver and would leak if
// left open.
void Keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t)
{
    close(fd);
}
void Enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void Leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void Repeat(void*, wl_keyboard*, int32_t, int32_t) {}

void Key(void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t, uint32_t state)
{
    auto& launcher = *static_cast<Launcher*>(data);
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED || launcher.asked)
        return;
    // Set before the request goes out, so later presses ask for no second token and the output
    // holds a single line.
    launcher.asked = true;
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(launcher.activation);
    xdg_activation_token_v1_add_listener(token, &TokenListener, nullptr);
    // The serial of this press and the focused surface are what tie the token to the user's
    // action. They must be set before the commit, which sends the request; the answer reaches
    // TokenDone through main's dispatch loop.
    xdg_activation_token_v1_set_serial(token, serial, launcher.seat);
    xdg_activation_token_v1_set_surface(token, launcher.surface);
    xdg_activation_token_v1_set_app_id(token, "quotidor");
    xdg_activation_token_v1_commit(token);
}

// The entries follow the order of the protocol's events, key before modifiers, not the order of
// the functions above.
const wl_keyboard_listener KeyboardListener = {Keymap, Enter, Leave, Key, Modifiers, Repeat};

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("no Wayland display\n", stderr);
        return 1;
    }
    Launcher launcher;
    wl_registry_add_listener(wl_display_get_registry(display), &RegistryListener, &launcher);
    // Returns once the compositor has handled the registry request, so Global has by then seen
    // every global on offer and a pointer still null means a missing protocol.
    wl_display_roundtrip(display);
    if (!launcher.compositor || !launcher.shm || !launcher.seat || !launcher.shell ||
        !launcher.activation) {
        std::fputs("the compositor lacks a protocol the launcher needs (xdg_activation_v1?)\n",
                   stderr);
        return 1;
    }
    xdg_wm_base_add_listener(launcher.shell, &ShellListener, nullptr);
    wl_keyboard_add_listener(wl_seat_get_keyboard(launcher.seat), &KeyboardListener, &launcher);
    launcher.surface = wl_compositor_create_surface(launcher.compositor);
    xdg_surface* surface = xdg_wm_base_get_xdg_surface(launcher.shell, launcher.surface);
    xdg_surface_add_listener(surface, &SurfaceListener, &launcher);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
    xdg_toplevel_add_listener(toplevel, &ToplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "Lanceur");
    // This first commit carries no buffer: it asks the compositor for the configure event, and
    // Configure then supplies the pixels that make the window appear.
    wl_surface_commit(launcher.surface);
    // Each turn sends pending requests, waits for events and runs the callbacks; -1 means the
    // connection is lost or failed.
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
