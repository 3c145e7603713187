// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SearchWindow.h"

#include "calendar/DateNames.h"
#include "search/DiaryIndex.h"
#include "storage/PageTexts.h"
#include "window/MarkedTextDelegate.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <optional>

namespace
{

// A line of notes may run to thousands of characters: the part shown starts
// a little before the first word found.
constexpr qsizetype ShownBefore = 30;
constexpr qsizetype ShownLength = 200;

enum Column { DateColumn, PlaceColumn, LineColumn };

// The part of the line shown, in HTML, the words found in bold.
QString MarkedLine(const SearchHit& hit)
{
    const qsizetype first = hit.marks.isEmpty() ? 0 : hit.marks.first().start;
    const qsizetype start = first > ShownBefore ? first - ShownBefore : 0;
    const qsizetype end = std::min(hit.text.size(), start + ShownLength);
    QString html = start > 0 ? QStringLiteral("…") : QString();
    qsizetype at = start;
    for (const SearchHit::Mark& mark : hit.marks) {
        const qsizetype markStart = std::max(mark.start, at);
        const qsizetype markEnd = std::min(mark.start + mark.length, end);
        if (markStart >= markEnd)
            continue;
        html += hit.text.mid(at, markStart - at).toHtmlEscaped() + QStringLiteral("<b>") +
                hit.text.mid(markStart, markEnd - markStart).toHtmlEscaped() +
                QStringLiteral("</b>");
        at = markEnd;
    }
    html += hit.text.mid(at, end - at).toHtmlEscaped();
    if (end < hit.text.size())
        html += QStringLiteral("…");
    return html;
}

// The row of the same line of the same day, or the first row.
int RowOf(const QList<SearchHit>& hits, const SearchHit& line)
{
    for (qsizetype row = 0; row < hits.size(); ++row) {
        const SearchHit& hit = hits.at(row);
        if (hit.day == line.day && hit.slot == line.slot && hit.memoLine == line.memoLine)
            return static_cast<int>(row);
    }
    return 0;
}

} // namespace

// The lines found, as rows of three columns. Each row's texts are made
// when a view asks for them, which it does for the rows on screen only: a
// keystroke's answer of 200 lines costs the few that show.
class SearchWindow::Results : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    const QList<SearchHit>& hits() const { return m_hits; }
    void setHits(const QList<SearchHit>& hits)
    {
        beginResetModel();
        m_hits = hits;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_hits.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_hits.size())
            return {};
        const SearchHit& hit = m_hits.at(index.row());
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case DateColumn:
                return DateHeading(hit.day);
            case PlaceColumn:
                return hit.slot > 0 ? SlotTimeText(hit.slot) : QStringLiteral("Notes");
            default:
                return hit.text;
            }
        }
        if (role == MarkedTextDelegate::HtmlRole && index.column() == LineColumn)
            return MarkedLine(hit);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case DateColumn:
            return QStringLiteral("Jour");
        case PlaceColumn:
            return QStringLiteral("Heure");
        default:
            return QStringLiteral("Ligne");
        }
    }

private:
    QList<SearchHit> m_hits;
};

SearchWindow::SearchWindow(DiaryIndex& index, QWidget* diary)
    : QDialog(diary), m_index(index), m_field(new QLineEdit(this)), m_progress(new QLabel(this)),
      m_results(new QTreeView(this)), m_model(new Results(this)), m_status(new QLabel(this))
{
    setObjectName("SearchWindow");
    setWindowTitle(QStringLiteral("Rechercher"));
    setModal(false);
    resize(520, 360);

    m_field->setObjectName("searchField");
    m_field->setPlaceholderText(QStringLiteral("Mots à chercher"));
    m_field->setClearButtonEnabled(true);
    m_field->setAccessibleName(QStringLiteral("Mots à chercher"));
    for (QToolButton* clear : m_field->findChildren<QToolButton*>())
        clear->setAccessibleName(QStringLiteral("Effacer les mots"));
    m_field->installEventFilter(this);

    m_progress->setObjectName("searchProgress");
    m_progress->hide();

    m_results->setObjectName("searchResults");
    m_results->setModel(m_model);
    m_results->setAccessibleName(QStringLiteral("Lignes trouvées"));
    m_results->setRootIsDecorated(false);
    m_results->setUniformRowHeights(true);
    m_results->setAllColumnsShowFocus(true);
    m_results->setItemDelegateForColumn(LineColumn, new MarkedTextDelegate(m_results));
    // Wide enough for the longest date and time: no column is measured
    // against the rows at each answer.
    const QFontMetrics metrics = m_results->fontMetrics();
    const int margin = 2 * m_results->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    m_results->header()->setSectionResizeMode(DateColumn, QHeaderView::Interactive);
    m_results->header()->resizeSection(
        DateColumn,
        metrics.horizontalAdvance(QStringLiteral("Mercredi 30 Septembre 9999")) + margin);
    m_results->header()->setSectionResizeMode(PlaceColumn, QHeaderView::Interactive);
    m_results->header()->resizeSection(
        PlaceColumn, metrics.horizontalAdvance(QStringLiteral("Notes 00:00")) + margin);
    m_results->header()->setStretchLastSection(true);

    m_status->setObjectName("searchStatus");
    m_status->setText(QStringLiteral("Tapez les mots à chercher"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_field);
    layout->addWidget(m_progress);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_status);

    connect(m_field, &QLineEdit::textChanged, this, &SearchWindow::ask);
    connect(m_field, &QLineEdit::returnPressed, this, &SearchWindow::chooseCurrent);
    connect(m_results, &QTreeView::activated, this, &SearchWindow::chooseCurrent);
    connect(&m_index, &DiaryIndex::found, this, &SearchWindow::showHits);
    connect(&m_index, &DiaryIndex::progress, this, &SearchWindow::showProgress);
}

SearchWindow::~SearchWindow() = default;

void SearchWindow::present()
{
    if (!m_placed) {
        placeBesideDiary();
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    m_field->setFocus();
    m_field->selectAll();
    // The pages may have changed since the last answer. The index follows
    // the folder's watch: it is not asked to look at the folder.
    ask();
}

void SearchWindow::placeBesideDiary()
{
    const QWidget* diary = parentWidget();
    if (!diary)
        return;
    const QRect frame = diary->frameGeometry();
    const QScreen* screen = diary->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    QPoint place(frame.right() + 8, frame.top());
    if (!available.isEmpty() && place.x() + width() > available.right())
        place.setX(std::max(available.left(), frame.left() - width() - 8));
    move(place);
}

void SearchWindow::ask()
{
    m_index.find(m_field->text());
}

void SearchWindow::showHits(const QString& words, const QList<SearchHit>& hits)
{
    if (words != m_field->text())
        return;
    // An answer to the same words after the index read more pages keeps the
    // line the user was on.
    const int currentRow = m_results->currentIndex().row();
    const std::optional<SearchHit> current = currentRow >= 0 && currentRow < m_model->hits().size()
                                                 ? std::optional(m_model->hits().at(currentRow))
                                                 : std::nullopt;
    m_model->setHits(hits);
    QSet<qint64> days;
    for (const SearchHit& hit : hits)
        days.insert(hit.day.days().time_since_epoch().count());
    if (!hits.isEmpty())
        m_results->setCurrentIndex(m_model->index(current ? RowOf(hits, *current) : 0, 0));

    // Never an empty line, which a screen reader would meet as a label
    // without a name.
    if (words.trimmed().isEmpty())
        m_status->setText(QStringLiteral("Tapez les mots à chercher"));
    else if (hits.isEmpty())
        m_status->setText(QStringLiteral("Aucune page ne contient ces mots"));
    else if (days.size() >= DiaryIndex::MaxDays)
        m_status->setText(QStringLiteral("Les %1 derniers jours trouvés").arg(days.size()));
    else
        m_status->setText(days.size() == 1 ? QStringLiteral("1 jour trouvé")
                                           : QStringLiteral("%1 jours trouvés").arg(days.size()));
}

void SearchWindow::showProgress(int done, int total)
{
    const QLocale french(QLocale::French, QLocale::France);
    m_progress->setText(QStringLiteral("Indexation : %1 pages sur %2")
                            .arg(french.toString(done), french.toString(total)));
    m_progress->setVisible(done < total);
    // Pages read since the last answer may hold the words.
    if (done == total && total > 0 && !m_field->text().trimmed().isEmpty())
        ask();
}

void SearchWindow::chooseCurrent()
{
    const int row = m_results->currentIndex().row();
    if (row >= 0 && row < m_model->hits().size())
        emit lineChosen(m_model->hits().at(row));
}

// Up and Down in the field move through the results, so that the hands stay
// on the keyboard between typing and choosing.
bool SearchWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            QCoreApplication::sendEvent(m_results, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
