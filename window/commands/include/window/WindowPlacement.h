// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;
class SettingsStore;
struct Settings;

// The window's place on this machine: taken from the settings file at the
// start, stored back at the close. The place is the outer top-left corner of
// the window frame, in screen pixels.
class WindowPlacement
{
public:
    WindowPlacement(QWidget& window, SettingsStore& store);

    // A bad left line leaves the window where it is; a bad top line after a
    // good left one moves it sideways only. A place off every screen there
    // is today (a screen unplugged since), or partly off its screen (a scale
    // raised since), is moved wholly onto its screen, the frame included.
    void restore(const Settings& stored);
    // Where a window cannot read its place (Wayland) the stored one stays,
    // though the file is written again all the same.
    void store();

private:
    QWidget& m_window;
    SettingsStore& m_store;
};
