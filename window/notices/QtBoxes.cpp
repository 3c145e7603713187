// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's dialogs behind the box seam. Their buttons are French through Qt's own
// translation (FrenchTranslation.h), installed before the first of them opens.
#include "window/QtBoxes.h"

#include "desktop/DesktopNotifier.h"
#include "window/DrawableText.h"
#include "window/FrenchTranslation.h"
#include "window/QtColors.h"

#include "runtime/Clock.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <optional>

namespace
{

const QString BoxCaption = "Quotidor";

// A box that opens by itself (a reminder) while the user types would take
// the next key as its answer and close unseen: for its first second it takes
// no key. The mouse still answers it.
class FirstSecondKeyGuard : public QObject
{
public:
    static constexpr std::chrono::milliseconds kDeaf{1000};

    explicit FirstSecondKeyGuard(QWidget& box) : m_box(box), m_opened(SteadyNow())
    {
        qApp->installEventFilter(this);
    }
    ~FirstSecondKeyGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::ShortcutOverride)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &m_box || SteadyNow() - m_opened >= kDeaf)
            return false;
        event->accept();
        return true;
    }

private:
    QWidget& m_box;
    SteadyTime m_opened;
};

// A box's icon is a picture that a screen reader reads out: it is named for
// what it says.
void NameIcon(QMessageBox& box)
{
    auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
    if (!icon)
        return;
    switch (box.icon()) {
    case QMessageBox::Information:
        icon->setAccessibleName(QStringLiteral("Information"));
        break;
    case QMessageBox::Warning:
        icon->setAccessibleName(QStringLiteral("Avertissement"));
        break;
    case QMessageBox::Critical:
        icon->setAccessibleName(QStringLiteral("Erreur"));
        break;
    case QMessageBox::Question:
        icon->setAccessibleName(QStringLiteral("Question"));
        break;
    case QMessageBox::NoIcon:
        break;
    }
}

// Messages carry texts the user typed (a date, a slot text): shown as plain
// text, so that a "<" in them is never read as markup.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, bool deafAtFirst = false)
{
    EnsureFrenchTranslation();
    QMessageBox box(icon, BoxCaption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    NameIcon(box);
    std::optional<FirstSecondKeyGuard> guard;
    if (deafAtFirst)
        guard.emplace(box);
    box.exec();
}

// Qt sizes an input box to its field and prompt alone, and the title bar then
// cuts a longer caption short ("Entrée… date ?", "Pré-alarme ? (de -1 à
// 60 m…"). Wide enough for the caption in a bold title font, or in the 14
// pixels of the title bar Qt draws itself under Wayland, centred across the
// whole bar, with the room of the icon and buttons on both sides.
int WidthForCaption(const QWidget& box, const QString& caption)
{
    constexpr int TitleBarButtons = 120;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    QFont drawnTitleFont = box.font();
    drawnTitleFont.setPixelSize(14);
    drawnTitleFont.setBold(true);
    const int text = std::max(QFontMetrics(titleFont).horizontalAdvance(caption),
                              QFontMetrics(drawnTitleFont).horizontalAdvance(caption));
    return text + 2 * TitleBarButtons;
}

// A notice lies below the window (above it when the screen ends there), so
// that it hides none of the page being typed into; notices open together
// step down a little, each in sight.
void PlaceBesideWindow(QWidget& notice, const QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    const QRect frame = window->frameGeometry();
    const QScreen* screen = window->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    const QSize size = notice.frameGeometry().size();
    const int others =
        int(window->findChildren<QMessageBox*>(QStringLiteral("Notice"), Qt::FindDirectChildrenOnly)
                .size()) -
        1;
    const int step = 24 * std::max(0, others);
    // Placed by its client area until the window manager frames it: its
    // title bar is taken as high as the window's.
    const int titleBar = window->geometry().top() - frame.top();
    QPoint place(frame.center().x() - size.width() / 2, frame.bottom() + 8 + titleBar + step);
    if (room.isValid() && place.y() + size.height() > room.bottom())
        place.setY(frame.top() - 8 - size.height() - step);
    if (room.isValid() && place.y() < room.top())
        return; // no room beside it: the notice stays centred over the window
    if (room.isValid())
        place.setX(
            std::clamp(place.x(), room.left(), std::max(room.left(), room.right() - size.width())));
    notice.move(place);
}

} // namespace

QString QtBoxes::InputBox(const QString& caption, const QString& prompt, const QString& defaultText)
{
    QString text = defaultText;
    return InputQuery(caption, prompt, text) ? text : defaultText;
}

bool QtBoxes::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    EnsureFrenchTranslation();
    QInputDialog dialog(m_parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    // Named by its prompt, or by the caption when there is none ("Donnez un
    // titre").
    if (auto* field = dialog.findChild<QLineEdit*>())
        field->setAccessibleName(prompt.isEmpty() ? caption : prompt);
    // Without a prompt its label is empty: it reads the caption.
    if (auto* label = dialog.findChild<QLabel*>(); label && prompt.isEmpty())
        label->setAccessibleName(caption);
    const QSize size = dialog.sizeHint();
    dialog.setMinimumWidth(std::max(size.width(), WidthForCaption(dialog, caption)));
    dialog.resize(dialog.minimumWidth(), size.height());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

void QtBoxes::ShowMessage(const QString& text)
{
    ShowBox(m_parent, QMessageBox::NoIcon, text);
}

void QtBoxes::ShowReminder(const QString& text)
{
    ShowBox(m_parent, QMessageBox::NoIcon, text, true);
}

void QtBoxes::ShowError(const QString& text)
{
    ShowBox(m_parent, QMessageBox::Critical, text);
}

// A box beside the window that neither blocks it nor takes the keyboard: the
// keys typed after it keep landing in the field. It stays until its button is
// clicked; as a message box it is announced to a screen reader as an alert.
// The same text already in sight is not shown twice.
void QtBoxes::ShowNotice(const QString& text)
{
    ShowNoticeWithAction(text, {}, {});
}

void QtBoxes::ShowNoticeWithAction(const QString& given, const QString& actionLabel,
                                   std::function<void()> onAction)
{
    EnsureFrenchTranslation();
    // A title from a calendar may hold an emoji the desktop has no font for.
    const QString text = NamedWhereUndrawable(given, QApplication::font("QMessageBox"));
    if (m_parent) {
        for (QMessageBox* open : m_parent->findChildren<QMessageBox*>(QStringLiteral("Notice"),
                                                                      Qt::FindDirectChildrenOnly))
            if (open->isVisible() && open->text() == text)
                return;
    }
    auto* box =
        new QMessageBox(QMessageBox::Information, BoxCaption, text, QMessageBox::Ok, m_parent);
    if (onAction) {
        // Beside the OK, which stays the default: a key typed as the box
        // opens answers neither, since the box never takes the keyboard.
        QPushButton* action = box->addButton(actionLabel, QMessageBox::ActionRole);
        action->setObjectName(QStringLiteral("NoticeAction"));
        QObject::connect(action, &QPushButton::clicked, box,
                         [onAction = std::move(onAction)] { onAction(); });
        box->setDefaultButton(QMessageBox::Ok);
    }
    box->setObjectName(QStringLiteral("Notice"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    // After the modality, which sets the window's flags anew.
    box->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    for (QAbstractButton* button : box->buttons())
        button->setFocusPolicy(Qt::NoFocus);
    box->show();
    PlaceBesideWindow(*box, m_parent);
}

bool QtBoxes::Confirm(const QString& text, const QString& goAhead, const QString& stay)
{
    EnsureFrenchTranslation();
    QMessageBox box(QMessageBox::Warning, BoxCaption, text, QMessageBox::NoButton, m_parent);
    box.setTextFormat(Qt::PlainText);
    NameIcon(box);
    QPushButton* ahead = box.addButton(goAhead, QMessageBox::DestructiveRole);
    QPushButton* back = box.addButton(stay, QMessageBox::RejectRole);
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    return box.clickedButton() == ahead;
}

// Qt's folder dialog has no way to say "none": a question comes first, with
// the folder in use in its text.
std::optional<QString> QtBoxes::ChooseFolder(const QString& text, const QString& current)
{
    EnsureFrenchTranslation();
    const QString now =
        current.isEmpty()
            ? QStringLiteral("Aucun dossier n'est choisi.")
            : QStringLiteral("Dossier actuel : %1").arg(QDir::toNativeSeparators(current));
    QMessageBox box(QMessageBox::Question, BoxCaption, text + QStringLiteral("\n\n") + now,
                    QMessageBox::NoButton, m_parent);
    box.setTextFormat(Qt::PlainText);
    NameIcon(box);
    QPushButton* choose =
        box.addButton(QStringLiteral("Choisir un dossier…"), QMessageBox::AcceptRole);
    QPushButton* none = box.addButton(QStringLiteral("Aucun"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    box.setDefaultButton(choose);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == none)
        return QString();
    if (box.clickedButton() != choose)
        return std::nullopt;
    // Qt's own dialog rather than the desktop's, so that it speaks French too.
    const QString folder = QFileDialog::getExistingDirectory(
        m_parent, QStringLiteral("Dossier de l'agenda partagé"),
        current.isEmpty() ? QDir::homePath() : current,
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

bool QtBoxes::ExecuteColorDialog(TColor& color)
{
    // Qt's own dialog rather than the desktop's, so that it speaks French too.
    EnsureFrenchTranslation();
    QColorDialog dialog(ToQColor(color), m_parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Qt leaves its pickers of the colour without a name for a screen reader.
    // The line that tells the colour under the pointer while one is picked
    // from the screen holds only a line break until then.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().trimmed().isEmpty() && label->pixmap().isNull())
            label->setAccessibleName(QStringLiteral("Couleur sous le pointeur"));
    const std::pair<const char*, const char*> pickers[] = {
        {"QColorPicker", "Teinte et saturation"},
        {"QColorLuminancePicker", "Luminosité"},
        {"QColorShowLabel", "Couleur choisie"},
    };
    for (QWidget* child : dialog.findChildren<QWidget*>())
        for (const auto& [className, name] : pickers)
            if (qstrcmp(child->metaObject()->className(), className) == 0)
                child->setAccessibleName(QString::fromUtf8(name));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    color = FromQColor(dialog.selectedColor());
    return true;
}

QtBoxes::QtBoxes() = default;
QtBoxes::~QtBoxes() = default;

void QtBoxes::Notify(const QString& title, const QString& text)
{
    if (!m_notifier)
        m_notifier = std::make_unique<DesktopNotifier>();
    m_notifier->notify(title, text);
}
