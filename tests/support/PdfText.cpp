// SPDX-License-Identifier: GPL-3.0-or-later
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace
{

// Hands the PDF to the pdftotext program through a temporary file and returns its standard output,
// which the final "-" argument selects. A failed check is recorded against the running test but
// does not stop the function, so callers still get whatever was printed.
QByteArray PdfToText(const QByteArray& pdf, const QStringList& options)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(pdf);
    // Closing flushes the buffered bytes before the other process reads them; the file itself
    // stays until the object is destroyed.
    file.close();
    QProcess process;
    process.start(QStringLiteral(PDFTOTEXT),
                  options + QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                        file.fileName(), QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

QString Unescaped(QString text)
{
    // The ampersand comes last: "&amp;lt;" must end as "&lt;", and replacing it first would turn
    // it into "<".
    return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

} // namespace

QString PdfRawText(const QByteArray& pdf)
{
    return QString::fromUtf8(PdfToText(pdf, {QStringLiteral("-raw")}));
}

std::vector<PdfWord> PdfWords(const QByteArray& pdf)
{
    // Groups 1 to 4 are the box's edges, group 5 the still escaped text, which therefore holds no
    // bare "<".
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    const QString html = QString::fromUtf8(PdfToText(pdf, {QStringLiteral("-bbox")}));
    std::vector<PdfWord> words;
    for (const QRegularExpressionMatch& match : word.globalMatch(html)) {
        const QPointF from(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF to(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.push_back({Unescaped(match.captured(5)), QRectF(from, to)});
    }
    return words;
}
