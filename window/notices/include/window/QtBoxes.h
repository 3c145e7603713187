// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/Boxes.h"

#include <memory>

class DesktopNotifier;
class QWidget;

// Qt's own dialogs, parented to the main window.
class QtBoxes : public Boxes
{
public:
    QtBoxes();
    ~QtBoxes() override;
    void setParent(QWidget* parent) { m_parent = parent; }

    QString InputBox(const QString& caption, const QString& prompt,
                     const QString& defaultText) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    void ShowMessage(const QString& text) override;
    // For its first second, the box takes no key as its answer.
    void ShowReminder(const QString& text) override;
    bool ExecuteColorDialog(TColor& color) override;
    void ShowError(const QString& text) override;
    bool Confirm(const QString& text, const QString& goAhead, const QString& stay) override;
    void ShowNotice(const QString& text) override;
    void ShowNoticeWithAction(const QString& text, const QString& actionLabel,
                              std::function<void()> onAction) override;
    // A question first ("Choisir un dossier…", "Aucun", "Annuler"), then Qt's
    // folder dialog.
    std::optional<QString> ChooseFolder(const QString& text, const QString& current) override;
    void Notify(const QString& title, const QString& text) override;

private:
    QWidget* m_parent = nullptr;
    // Made at the first notification: the session bus is not needed before.
    std::unique_ptr<DesktopNotifier> m_notifier;
};
