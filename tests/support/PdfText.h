// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <vector>

// A PDF read back as a reader of it would: its text in the order it was
// drawn (pdftotext -raw), and each word with its place on the page
// (pdftotext -bbox), in points from the top left corner of the paper.

struct PdfWord {
    QString text;
    QRectF box;
};

QString PdfRawText(const QByteArray& pdf);
std::vector<PdfWord> PdfWords(const QByteArray& pdf);
