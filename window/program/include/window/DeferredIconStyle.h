// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// The application's style: the platform's own, except that the picture of a
// menu bar's overflow button is read when the button is first drawn. Qt asks
// for it as each menu bar is made, and reading that picture (a PNG of Qt's
// own) loads every image-format plugin there is, GIF, ICO and JPEG with
// libjpeg, before the window can be shown. The diary's menu bar always fits
// its fixed window, so the button is never drawn.
class DeferredIconStyle : public QProxyStyle
{
public:
    // Draws as the base style, which it owns (the application's current one,
    // given before the first widget is made, and this one then installed with
    // QApplication::setStyle()).
    explicit DeferredIconStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
