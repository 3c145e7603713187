// SPDX-License-Identifier: GPL-3.0-or-later
// The program's style over the application's own: it draws everything as its
// base does, the menu bar's overflow button included.
#include "window/DeferredIconStyle.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// Icons are compared by the pixels they draw at 16 by 16, since QIcon has no equality operator
// while QImage compares content.
QImage Picture(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

TEST(DeferredIconStyle, InstalledOverTheApplicationsStyleItDrawsAsThatStyleDoes)
{
    // Setting a new style deletes the old one if the application still owns it; the QPointer then
    // turns null, so the assert stops the test before base is used.
    const QPointer<QStyle> base = QApplication::style();
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
    ASSERT_TRUE(base) << "the base style was deleted with the style it was replaced by";
    QStyle* style = QApplication::style();
    // Otherwise the loop below would compare the base style with itself and pass.
    ASSERT_NE(style, base.data());

    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ArrowBack,
          QStyle::SP_MessageBoxWarning}) {
        SCOPED_TRACE(which);
        const QIcon icon = style->standardIcon(which);
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(Picture(icon), Picture(base->standardIcon(which)));
        EXPECT_EQ(Picture(QIcon(icon)), Picture(icon)) << "a copy draws the same";
    }

    // Built after the style is installed, so its overflow button takes its icon from the new
    // style.
    QMenuBar bar;
    const auto* overflow = bar.findChild<QToolButton*>();
    ASSERT_NE(overflow, nullptr);
    EXPECT_EQ(Picture(overflow->icon()),
              Picture(base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)));
}

} // namespace
