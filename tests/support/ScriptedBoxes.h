// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/Boxes.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

// Boxes for tests: each box takes the next scripted answer, in order, and
// records what it was asked. A box with no answer left fails the test and
// answers Cancel. A test can act while a box is open, as the user or the
// minute tick may, through whileOpen.
class ScriptedBoxes : public Boxes
{
public:
    struct Asked {
        QString kind; // "InputBox", "InputQuery", "ShowMessage", "ColorDialog", "ShowError",
                      // "Confirm", "Notice", "ChooseFolder"
        QString caption;
        QString prompt;
        QString text; // default text, initial text, message or error text
    };

    // Answers for InputBox and InputQuery: a text for OK, std::nullopt for Cancel.
    void answerText(std::optional<QString> answer) { m_texts.push_back(std::move(answer)); }
    // Answers for the colour dialog: a colour for OK, std::nullopt for Cancel.
    void answerColor(std::optional<TColor> answer) { m_colors.push_back(answer); }
    // Answers for Confirm: true to go ahead, false to stay.
    void answerConfirm(bool goAhead) { m_confirms.push_back(goAhead); }
    // Answers for ChooseFolder: a folder, the empty text for none,
    // std::nullopt for Cancel.
    void answerFolder(std::optional<QString> answer) { m_folders.push_back(std::move(answer)); }

    // Runs when a box opens, once it is recorded and before it is answered.
    std::function<void(const Asked& box)> whileOpen;

    const std::deque<Asked>& asked() const { return m_asked; }
    // The texts of the message boxes, error boxes and warnings shown so far.
    QStringList messages() const;
    QStringList errors() const;
    QStringList confirms() const;
    // The texts of the notices raised so far (they take no answer).
    QStringList notices() const;
    void clear();

    QString InputBox(const QString& caption, const QString& prompt,
                     const QString& defaultText) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    void ShowMessage(const QString& text) override;
    bool ExecuteColorDialog(TColor& color) override;
    void ShowError(const QString& text) override;
    bool Confirm(const QString& text, const QString& goAhead, const QString& stay) override;
    void ShowNotice(const QString& text) override;
    // Recorded as a "Notice" with the action's label as its prompt; the
    // action waits for pressNoticeAction.
    void ShowNoticeWithAction(const QString& text, const QString& actionLabel,
                              std::function<void()> onAction) override;
    // Presses the action of the last notice shown with one, as the user
    // would; false when there is none left to press.
    bool pressNoticeAction();
    // Records the folder in use as the box's text.
    std::optional<QString> ChooseFolder(const QString& text, const QString& current) override;
    // Notifications are recorded apart from the boxes: "title\ntext".
    void Notify(const QString& title, const QString& text) override;
    const QStringList& notifications() const { return m_notifications; }

private:
    void opened(Asked box);

    std::deque<std::optional<QString>> m_texts;
    std::deque<std::optional<TColor>> m_colors;
    std::deque<bool> m_confirms;
    std::deque<std::optional<QString>> m_folders;
    std::deque<Asked> m_asked;
    QStringList m_notifications;
    std::function<void()> m_noticeAction;
};
