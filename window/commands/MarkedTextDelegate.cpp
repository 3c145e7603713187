// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MarkedTextDelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>

// Draws a view cell whose text is HTML in two layers: the style paints the item with its plain
// text emptied, then a QTextDocument holding the index's HtmlRole is drawn in the rectangle the
// style reserves for text.
void MarkedTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    item.text.clear();
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    QTextDocument text;
    text.setDefaultFont(item.font);
    text.setDocumentMargin(0);
    QTextOption oneLine;
    oneLine.setWrapMode(QTextOption::NoWrap);
    text.setDefaultTextOption(oneLine);
    text.setHtml(index.data(HtmlRole).toString());

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    QAbstractTextDocumentLayout::PaintContext context;
    const bool selected = item.state & QStyle::State_Selected;
    // The document does not follow the item's state by itself, so the selected row's text colour
    // is handed over here.
    context.palette.setColor(
        QPalette::Text, item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->save();
    // Centres the line vertically: 14 pixels of text in a 20-pixel area start 3 pixels down.
    painter->translate(area.left(), area.top() + (area.height() - text.size().height()) / 2);
    // In translated coordinates; cuts an unwrapped line at the cell's right edge.
    painter->setClipRect(QRectF(0, 0, area.width(), text.size().height()));
    text.documentLayout()->draw(painter, context);
    painter->restore();
}
