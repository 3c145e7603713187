// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

// Draws an item's text from a small piece of HTML (the words found in
// bold), on one line, in the item's colours.
class MarkedTextDelegate : public QStyledItemDelegate
{
public:
    // The role holding the HTML; the display role keeps the plain text.
    static constexpr int HtmlRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
