// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/NoticeStrip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace
{

const QString RowName = QStringLiteral("Notice");

// Each notice is an alert to assistive tools: Qt gives a plain frame no
// role, and a screen reader speaks an alert as it comes into sight.
QAccessibleInterface* NoticeAccessible(const QString& className, QObject* object)
{
    auto* row = qobject_cast<QFrame*>(object);
    if (className != QLatin1String("QFrame") || !row || row->objectName() != RowName)
        return nullptr;
    return new QAccessibleWidget(row, QAccessible::AlertMessage,
                                 row->property("noticeText").toString());
}

QPushButton* NoticeButton(const QString& text, const QString& name, QWidget& row)
{
    auto* button = new QPushButton(text, &row);
    button->setObjectName(name);
    // Clicked with the mouse, it still leaves the keyboard in the field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

} // namespace

NoticeStrip::NoticeStrip(QMainWindow& window)
    : QFrame(&window), m_window(window), m_page(window.centralWidget()),
      m_ok(new QShortcut(QKeySequence(Qt::Key_Escape), &window))
{
    static const bool factory = [] {
        QAccessible::installFactory(NoticeAccessible);
        return true;
    }();
    (void)factory;
    setObjectName(QStringLiteral("NoticeStrip"));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(1);
    // Échap answers a notice only while one is in sight; otherwise it stays
    // the key of whatever has the keyboard.
    m_ok->setContext(Qt::WindowShortcut);
    m_ok->setEnabled(false);
    connect(m_ok, &QShortcut::activated, this, &NoticeStrip::answerNewest);
    connect(qApp, &QApplication::focusChanged, this, [this] { place(); });
    window.installEventFilter(this);
    hide();
}

void NoticeStrip::tell(const QString& text, const QString& actionLabel,
                       std::function<void()> onAction)
{
    if (texts().contains(text))
        return;
    m_waiting.append({text, actionLabel, std::move(onAction)});
    fillFromWaiting();
}

QStringList NoticeStrip::texts() const
{
    QStringList all;
    for (const QWidget* row : findChildren<QWidget*>(RowName, Qt::FindDirectChildrenOnly))
        all << row->property("noticeText").toString();
    for (const Notice& notice : m_waiting)
        all << notice.text;
    return all;
}

void NoticeStrip::answerNewest()
{
    const QList<QWidget*> rows = findChildren<QWidget*>(RowName, Qt::FindDirectChildrenOnly);
    if (!rows.isEmpty())
        answer(rows.last());
}

QWidget* NoticeStrip::addRow(const Notice& notice)
{
    auto* row = new QFrame(this);
    row->setObjectName(RowName);
    row->setProperty("noticeText", notice.text);
    row->setFrameShape(QFrame::StyledPanel);
    row->setFocusPolicy(Qt::NoFocus);
    row->setAutoFillBackground(true);
    QPalette colours = row->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    row->setPalette(colours);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(6, 3, 3, 3);
    // Texts carry what the user typed (a slot text, a file name): plain
    // text, so that a "<" in them is never read as markup.
    auto* label = new QLabel(notice.text, row);
    label->setObjectName(QStringLiteral("NoticeText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFocusPolicy(Qt::NoFocus);
    line->addWidget(label, 1);
    if (notice.onAction) {
        QPushButton* action =
            NoticeButton(notice.actionLabel, QStringLiteral("NoticeAction"), *row);
        connect(action, &QPushButton::clicked, this, [this, row, onAction = notice.onAction] {
            answer(row);
            onAction();
        });
        line->addWidget(action, 0, Qt::AlignTop);
    }
    QPushButton* ok = NoticeButton(QStringLiteral("OK"), QStringLiteral("NoticeOk"), *row);
    ok->setToolTip(QStringLiteral("Fermer cet avis (Échap)"));
    ok->setAccessibleDescription(QStringLiteral("Échap ferme l'avis le plus récent"));
    connect(ok, &QPushButton::clicked, this, [this, row] { answer(row); });
    line->addWidget(ok, 0, Qt::AlignTop);
    static_cast<QVBoxLayout*>(layout())->addWidget(row);
    return row;
}

void NoticeStrip::answer(QWidget* row)
{
    row->hide();
    row->setObjectName(QString());
    row->deleteLater();
    fillFromWaiting();
}

void NoticeStrip::fillFromWaiting()
{
    QList<QWidget*> shown;
    int inSight = int(findChildren<QWidget*>(RowName, Qt::FindDirectChildrenOnly).size());
    while (inSight < kInSight && !m_waiting.isEmpty()) {
        shown << addRow(m_waiting.takeFirst());
        ++inSight;
    }
    m_ok->setEnabled(inSight > 0);
    setVisible(inSight > 0);
    place();
    for (QWidget* row : shown) {
        QAccessibleEvent alert(row, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

// Over the page, its whole width, on the half away from the field being
// typed into (at the top unless that field is there).
void NoticeStrip::place()
{
    if (!m_page || isHidden())
        return;
    const QRect area = m_page->geometry();
    // The wrapped texts as high as the page's width makes them.
    const int wanted = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(area.width())
                                                     : sizeHint().height();
    const int height = std::min(wanted, area.height() / 2);
    QRect strip(area.left(), area.top(), area.width(), height);
    // The window's own focus, which it keeps while another window is active.
    if (const QWidget* focused = m_window.focusWidget();
        focused && focused != this && !isAncestorOf(focused)) {
        const QRect field(focused->mapTo(&m_window, QPoint(0, 0)), focused->size());
        if (field.intersects(strip))
            strip.moveBottom(area.bottom());
    }
    setGeometry(strip);
    raise();
}

bool NoticeStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    return QFrame::eventFilter(watched, event);
}
