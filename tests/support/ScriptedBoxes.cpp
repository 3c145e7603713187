// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <utility>

QStringList ScriptedBoxes::messages() const
{
    QStringList out;
    for (const auto& a : m_asked)
        if (a.kind == "ShowMessage")
            out << a.text;
    return out;
}

QStringList ScriptedBoxes::errors() const
{
    QStringList out;
    for (const auto& a : m_asked)
        if (a.kind == "ShowError")
            out << a.text;
    return out;
}

// Every box passes through here before its answer is looked up. The callback gets this function's
// own copy, so it stays valid even if the callback calls clear().
void ScriptedBoxes::opened(Asked box)
{
    m_asked.push_back(box);
    // Since no answer has been taken yet, the callback may still script the one for this box; a
    // box it opens itself takes from the front of the queue first.
    if (whileOpen)
        whileOpen(box);
}

QStringList ScriptedBoxes::notices() const
{
    QStringList out;
    for (const auto& a : m_asked)
        if (a.kind == "Notice")
            out << a.text;
    return out;
}

QStringList ScriptedBoxes::confirms() const
{
    QStringList out;
    for (const auto& a : m_asked)
        if (a.kind == "Confirm")
            out << a.text;
    return out;
}

// Drops unused answers and all records, but leaves whileOpen and a waiting notice action in place.
void ScriptedBoxes::clear()
{
    m_texts.clear();
    m_colors.clear();
    m_confirms.clear();
    m_folders.clear();
    m_asked.clear();
    m_notifications.clear();
}

void ScriptedBoxes::Notify(const QString& title, const QString& text)
{
    m_notifications << title + u'\n' + text;
}

QString ScriptedBoxes::InputBox(const QString& caption, const QString& prompt,
                                const QString& defaultText)
{
    opened({"InputBox", caption, prompt, defaultText});
    // InputBox and InputQuery draw on the same queue, so answers must be scripted in the order the
    // two kinds open.
    if (m_texts.empty()) {
        ADD_FAILURE() << "unexpected InputBox: " << caption.toStdString();
        return defaultText;
    }
    auto answer = m_texts.front();
    m_texts.pop_front();
    // Cancel gives back the default text, so the caller cannot tell it from OK on an unchanged
    // text.
    return answer ? *answer : defaultText;
}

// The value is written only on OK; after Cancel or a missing answer it keeps the caller's text.
bool ScriptedBoxes::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    opened({"InputQuery", caption, prompt, value});
    if (m_texts.empty()) {
        ADD_FAILURE() << "unexpected InputQuery: " << caption.toStdString();
        return false;
    }
    auto answer = m_texts.front();
    m_texts.pop_front();
    if (!answer)
        return false;
    value = *answer;
    return true;
}

void ScriptedBoxes::ShowMessage(const QString& text)
{
    opened({"ShowMessage", {}, {}, text});
}

bool ScriptedBoxes::ExecuteColorDialog(TColor& color)
{
    // The colour offered is recorded as a decimal number, before the answer can overwrite it.
    opened({"ColorDialog", {}, {}, QString::number(color)});
    if (m_colors.empty()) {
        ADD_FAILURE() << "unexpected colour dialog";
        return false;
    }
    auto answer = m_colors.front();
    m_colors.pop_front();
    if (!answer)
        return false;
    color = *answer;
    return true;
}

void ScriptedBoxes::ShowError(const QString& text)
{
    opened({"ShowError", {}, {}, text});
}

bool ScriptedBoxes::Confirm(const QString& text, const QString& goAhead, const QString& stay)
{
    // The two button labels take the caption and prompt fields: goAhead in caption, stay in
    // prompt.
    opened({"Confirm", goAhead, stay, text});
    if (m_confirms.empty()) {
        ADD_FAILURE() << "unexpected warning: " << text.toStdString();
        return false;
    }
    const bool answer = m_confirms.front();
    m_confirms.pop_front();
    return answer;
}

void ScriptedBoxes::ShowNotice(const QString& text)
{
    opened({"Notice", {}, {}, text});
}

std::optional<QString> ScriptedBoxes::ChooseFolder(const QString& text, const QString& current)
{
    opened({"ChooseFolder", {}, text, current});
    if (m_folders.empty()) {
        ADD_FAILURE() << "unexpected folder choice: " << text.toStdString();
        return std::nullopt;
    }
    const bool chosen = m_folders.front().has_value();
    // The folder is copied out before pop_front destroys the answer. An empty folder is still a
    // choice and is returned as such; only std::nullopt means Cancel.
    const QString folder = m_folders.front().value_or(QString());
    m_folders.pop_front();
    if (!chosen)
        return std::nullopt;
    return folder;
}

void ScriptedBoxes::ShowNoticeWithAction(const QString& text, const QString& actionLabel,
                                         std::function<void()> onAction)
{
    // Stored before the box is recorded, so that whileOpen can already press it. A later notice
    // with an action replaces this one; a plain ShowNotice leaves it waiting.
    m_noticeAction = std::move(onAction);
    opened({"Notice", {}, actionLabel, text});
}

bool ScriptedBoxes::pressNoticeAction()
{
    // The member is emptied before the action runs, so an action that raises another notice with
    // an action leaves that new one ready to press.
    if (!m_noticeAction)
        return false;
    // The box closes with its action: pressed once.
    std::exchange(m_noticeAction, {})();
    return true;
}
