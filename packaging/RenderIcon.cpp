// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the program's XPM icon for the desktop's icon theme: a square PNG of
// the given size, or (for an .svg target) the same picture as squares.
// Pixels are repeated, not smoothed, so that the 16-colour picture stays sharp
// at every size.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>

#include <cstdio>

namespace
{

// One rectangle per run of same-coloured pixels in a row; transparent pixels
// are left out.
bool writeSvg(const QImage& icon, const QString& target)
{
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << icon.width()
        << "\" height=\"" << icon.height() << "\" viewBox=\"0 0 " << icon.width() << ' '
        << icon.height() << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < icon.height(); ++y) {
        int x = 0;
        while (x < icon.width()) {
            const QRgb colour = icon.pixel(x, y);
            int end = x + 1;
            while (end < icon.width() && icon.pixel(end, y) == colour)
                ++end;
            if (qAlpha(colour) != 0) {
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
                    << "\" height=\"1\" fill=\"" << QColor(colour).name() << "\"/>\n";
            }
            x = end;
        }
    }
    out << "</svg>\n";
    out.flush();
    return file.error() == QFile::NoError;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ICON.xpm OUT.png|OUT.svg SIZE\n", argv[0]);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    bool sizeOk = false;
    const int size = QString::fromLocal8Bit(argv[3]).toInt(&sizeOk);
    if (!sizeOk || size <= 0) {
        std::fprintf(stderr, "%s: bad size %s\n", argv[0], argv[3]);
        return 2;
    }

    const QImage icon(source, "XPM");
    if (icon.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    const bool written =
        target.endsWith(QLatin1String(".svg"))
            ? writeSvg(argb.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                       target)
            : argb.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                  .save(target, "PNG");
    if (!written) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
