// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Colors.h"

#include <QString>
#include <functional>
#include <optional>

// Every modal box of the program goes through here: Qt's dialogs in the
// program, a scripted stand-in in the tests.
class Boxes
{
public:
    virtual ~Boxes() = default;

    // The edited text on OK, the default text on Cancel.
    virtual QString InputBox(const QString& caption, const QString& prompt,
                             const QString& defaultText) = 0;
    // True on OK, with value holding the edited text; on Cancel value is untouched.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // A box with one button.
    virtual void ShowMessage(const QString& text) = 0;
    // A reminder's box: it opens by itself, maybe under the user's fingers, so
    // a key typed just as it opens must not answer it.
    virtual void ShowReminder(const QString& text) { ShowMessage(text); }
    // The colour dialog, opened on color; true on OK with color set to the pick.
    virtual bool ExecuteColorDialog(TColor& color) = 0;
    // The error box for an error that escaped an event handler.
    virtual void ShowError(const QString& text) = 0;
    // A warning with two answers: true for the one that goes ahead
    // (goAhead), false for the one that stays where the user is (stay), which
    // is also what closing the box answers.
    virtual bool Confirm(const QString& text, const QString& goAhead, const QString& stay) = 0;
    // A notice the program raises on its own, while the user may be typing
    // (a conflict, a save that failed at a tick, characters left out): it
    // never takes the keyboard, stays in sight until the user dismisses it,
    // and is announced to a screen reader. Waits for nothing.
    virtual void ShowNotice(const QString& text) = 0;
    // The same notice with one action beside its OK (actionLabel): onAction
    // runs when the user presses it, on the window's thread, and the box
    // closes. A seam without buttons shows the plain notice.
    virtual void ShowNoticeWithAction(const QString& text, const QString& /*actionLabel*/,
                                      std::function<void()> /*onAction*/)
    {
        ShowNotice(text);
    }
    // A folder to choose, or none: text says what it is for and current is
    // the folder chosen now (empty for none). The folder picked, the empty
    // text for none, std::nullopt when the user cancels (which a seam that
    // cannot ask answers).
    virtual std::optional<QString> ChooseFolder(const QString& /*text*/, const QString& /*current*/)
    {
        return std::nullopt;
    }
    // A desktop notification beside a reminder's box; it waits for nothing,
    // and a desktop without a notification service shows only the box. None
    // unless a seam shows it.
    virtual void Notify(const QString& /*title*/, const QString& /*text*/) {}
};
