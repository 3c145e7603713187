// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into the program under test with LD_PRELOAD: appends the caption and
// the text of every box the program opens to the file named by
// QUOTIDOR_E2E_BOXES, one line per box ("caption<TAB>text", line breaks of the
// text written as \n), so that a desktop test reads what the user is shown.
// Qt draws a box's text itself; nothing else outside the program can read it.
// It also writes the heights of the main window's menu bar and client area to
// the file named by QUOTIDOR_E2E_LAYOUT once the window shows, as
// "MENU_HEIGHT CLIENT_WIDTH CLIENT_HEIGHT": the menu bar's height follows its
// font, and a test places its clicks below it.
// The notices shown in the window's strip are boxes of the log too; those in
// sight are listed in the file QUOTIDOR_E2E_BOXES.notices, rewritten as they
// come, go or move, one a line as "X Y<TAB>text", X Y the middle of its OK
// in the window, oldest first.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace
{

class BoxProbe : public QObject
{
public:
    BoxProbe(QString path, QObject* parent) : QObject(parent), m_path(std::move(path)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (isNotice(watched) && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            auto* row = static_cast<QWidget*>(watched);
            if (event->type() == QEvent::Show)
                record(QStringLiteral("Quotidor"), row->property("noticeText").toString());
            listNoticesSoon(*row->window());
            return false;
        }
        if (event->type() == QEvent::Move && watched->objectName() == QLatin1String("NoticeStrip"))
            listNoticesSoon(*static_cast<QWidget*>(watched)->window());
        if (event->type() != QEvent::Show)
            return false;
        if (auto* window = qobject_cast<QMainWindow*>(watched))
            QTimer::singleShot(0, window, [window] { recordLayout(*window); });
        else if (auto* box = qobject_cast<QMessageBox*>(watched))
            record(box->windowTitle(), box->text());
        else if (auto* input = qobject_cast<QInputDialog*>(watched))
            record(input->windowTitle(), input->labelText());
        return false;
    }

private:
    static bool isNotice(QObject* object)
    {
        return object->isWidgetType() && object->objectName() == QLatin1String("Notice") &&
               object->parent() && object->parent()->objectName() == QLatin1String("NoticeStrip");
    }

    // Once the strip has laid its rows out.
    void listNoticesSoon(QWidget& window) const
    {
        QTimer::singleShot(0, &window, [this, &window] { listNotices(window); });
    }

    void listNotices(const QWidget& window) const
    {
        QString list;
        for (const QWidget* row : window.findChildren<QWidget*>(QStringLiteral("Notice"))) {
            const auto* ok = row->findChild<QPushButton*>(QStringLiteral("NoticeOk"));
            if (!row->isVisible() || !ok)
                continue;
            const QPoint middle = ok->mapTo(&window, ok->rect().center());
            QString text = row->property("noticeText").toString();
            text.replace('\\', "\\\\").replace('\n', "\\n");
            list += QStringLiteral("%1 %2\t%3\n").arg(middle.x()).arg(middle.y()).arg(text);
        }
        QFile file(m_path + QStringLiteral(".notices"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(list.toUtf8());
    }

    static void recordLayout(const QMainWindow& window)
    {
        const QString path = qEnvironmentVariable("QUOTIDOR_E2E_LAYOUT");
        const QWidget* client = window.centralWidget();
        QFile file(path);
        if (path.isEmpty() || !client || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(QString("%1 %2 %3\n")
                       .arg(window.menuBar()->height())
                       .arg(client->width())
                       .arg(client->height())
                       .toUtf8());
    }

    void record(const QString& caption, QString text) const
    {
        text.replace('\\', "\\\\").replace('\n', "\\n");
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write((caption + '\t' + text + '\n').toUtf8());
    }

    QString m_path;
};

void installBoxProbe()
{
    const QString path = qEnvironmentVariable("QUOTIDOR_E2E_BOXES");
    if (!path.isEmpty())
        QCoreApplication::instance()->installEventFilter(
            new BoxProbe(path, QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installBoxProbe)
