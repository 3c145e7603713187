// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's dialogs behind the box seam, French whatever the system's language
// (the tests run under LC_ALL=C.UTF-8).
#include "window/QtBoxes.h"
#include "QtPrinters.h"
#include "runtime/Clock.h"
#include "window/DrawableText.h"
#include "window/FrenchTranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace
{

QStringList ButtonTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const auto* buttons : dialog.findChildren<QDialogButtonBox*>())
        for (const auto* button : buttons->buttons())
            texts << button->text();
    texts.sort();
    return texts;
}

// Runs the step on the modal box as soon as it is open.
template <typename Dialog> void WhenOpen(std::function<void(Dialog&)> step)
{
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no box open";
        step(*dialog);
    });
}

class QtBoxesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InstallFrenchTranslation(*qApp)); }

    QWidget window;
    QtBoxes boxes;
    void SetUp() override { boxes.setParent(&window); }
};

TEST_F(QtBoxesTest, InputBoxGivesTheEditedTextOrTheDefaultOnCancel)
{
    WhenOpen<QInputDialog>([](QInputDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Entrée une date ?");
        EXPECT_EQ(dialog.labelText(), "jj/mm/aaaa");
        EXPECT_EQ(dialog.textValue(), "15/05/2024");
        EXPECT_EQ(ButtonTexts(dialog), (QStringList{"Annuler", "OK"}));
        dialog.setTextValue("+10");
        dialog.accept();
    });
    EXPECT_EQ(boxes.InputBox("Entrée une date ?", "jj/mm/aaaa", "15/05/2024"), "+10");

    WhenOpen<QInputDialog>([](QInputDialog& dialog) {
        dialog.setTextValue("+10");
        dialog.reject();
    });
    EXPECT_EQ(boxes.InputBox("Entrée une date ?", "jj/mm/aaaa", "15/05/2024"), "15/05/2024");
}

TEST_F(QtBoxesTest, InputQueryChangesTheValueOnlyOnOk)
{
    QString value = "Quotidor";
    WhenOpen<QInputDialog>([](QInputDialog& dialog) {
        EXPECT_EQ(dialog.textValue(), "Quotidor");
        dialog.setTextValue("Bureau");
        dialog.reject();
    });
    EXPECT_FALSE(boxes.InputQuery("Donnez un titre", "", value));
    EXPECT_EQ(value, "Quotidor");

    WhenOpen<QInputDialog>([](QInputDialog& dialog) {
        dialog.setTextValue("");
        dialog.accept();
    });
    EXPECT_TRUE(boxes.InputQuery("Donnez un titre", "", value));
    EXPECT_EQ(value, "");
}

// The title bar cuts a caption that does not fit beside its icon and buttons:
// the box is wide enough for its whole caption.
TEST_F(QtBoxesTest, InputBoxesAreWideEnoughForTheirCaption)
{
    const std::pair<const char*, const char*> boxesAsked[] = {
        {"Entrée une date ?", "jj/mm/aaaa ou (±)jjj ou S(±)ss"},
        {"Donnez un titre", ""},
        {"Pré-alarme ? (de -1 à 60 mn)", "Combient de temps (en minutes)"},
    };
    for (const auto& [caption, prompt] : boxesAsked) {
        SCOPED_TRACE(caption);
        int width = 0;
        int captionWidth = 0;
        WhenOpen<QInputDialog>([&](QInputDialog& dialog) {
            QFont titleFont = dialog.font();
            titleFont.setBold(true);
            QFont waylandTitleFont = dialog.font();
            waylandTitleFont.setPixelSize(14);
            captionWidth =
                std::max(QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()),
                         QFontMetrics(waylandTitleFont).horizontalAdvance(dialog.windowTitle()));
            width = dialog.width();
            dialog.reject();
        });
        QString value = "0";
        boxes.InputQuery(QString::fromUtf8(caption), QString::fromUtf8(prompt), value);
        // About 100 pixels of the title bar go to its icon and three buttons;
        // the title Qt draws under Wayland is centred across the whole bar,
        // so as much again lies on the other side.
        EXPECT_GE(width, captionWidth + 2 * 100);
    }
}

TEST_F(QtBoxesTest, MessageAndErrorBoxesShowTheTextAsTypedWithOneOkButton)
{
    const std::pair<const char*, std::function<void()>> shows[] = {
        {"message", [this] { boxes.ShowMessage("Date invalide (<b>1</b>)"); }},
        {"error", [this] { boxes.ShowError("Date invalide (<b>1</b>)"); }},
    };
    for (const auto& [name, show] : shows) {
        SCOPED_TRACE(name);
        bool seen = false;
        WhenOpen<QMessageBox>([&seen](QMessageBox& box) {
            seen = true;
            EXPECT_EQ(box.windowTitle(), "Quotidor");
            EXPECT_EQ(box.text(), "Date invalide (<b>1</b>)");
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            EXPECT_EQ(ButtonTexts(box), QStringList{"OK"});
            box.accept();
        });
        show();
        EXPECT_TRUE(seen);
    }
}

// The question first, naming the folder in use; then Qt's folder dialog.
TEST_F(QtBoxesTest, AFolderIsChosenOrNoneOrTheChoiceCancelled)
{
    QTemporaryDir places;
    const QString current = places.filePath("actuel");
    const QString picked = places.filePath("nouveau");
    QDir().mkpath(current);
    QDir().mkpath(picked);
    const auto click = [](QMessageBox& box, const QString& text) {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == text)
                return button->click();
        ADD_FAILURE() << "no button " << text.toStdString();
    };

    struct Row {
        const char* name;
        QString button;
        // For the folder dialog: the folder to accept, or none to close it.
        std::optional<QString> folder;
        std::optional<QString> answer;
    };
    const Row rows[] = {
        {"a folder", QStringLiteral("Choisir un dossier…"), picked, picked},
        {"the folder dialog closed", QStringLiteral("Choisir un dossier…"), std::nullopt,
         std::nullopt},
        {"none", QStringLiteral("Aucun"), std::nullopt, QString()},
        {"cancelled", QStringLiteral("Annuler"), std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WhenOpen<QMessageBox>([&](QMessageBox& box) {
            EXPECT_TRUE(box.text().contains(QDir::toNativeSeparators(current)))
                << box.text().toStdString();
            EXPECT_EQ(box.buttons().size(), 3);
            if (row.button.startsWith(QStringLiteral("Choisir"))) {
                WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
                    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(),
                              QDir(current).canonicalPath());
                    if (!row.folder)
                        return dialog.reject();
                    dialog.setDirectory(*row.folder);
                    dialog.selectFile(*row.folder);
                    // As its "Choisir" button does.
                    static_cast<QDialog&>(dialog).accept();
                });
            }
            click(box, row.button);
        });
        const std::optional<QString> answer = boxes.ChooseFolder("L'agenda partagé", current);
        ASSERT_EQ(answer.has_value(), row.answer.has_value());
        if (answer && !answer->isEmpty()) {
            EXPECT_EQ(QDir(*answer).canonicalPath(), QDir(*row.answer).canonicalPath());
        }
        EXPECT_EQ(answer && answer->isEmpty(), row.answer && row.answer->isEmpty());
    }
}

TEST_F(QtBoxesTest, ColourDialogOpensOnTheGivenColour)
{
    TColor color = 0x6C85BF;
    WhenOpen<QColorDialog>([](QColorDialog& dialog) {
        EXPECT_EQ(dialog.currentColor(), QColor(0xBF, 0x85, 0x6C));
        EXPECT_EQ(ButtonTexts(dialog), (QStringList{"Annuler", "OK"}));
        dialog.setCurrentColor(QColor(0x12, 0x34, 0x56));
        dialog.accept();
    });
    EXPECT_TRUE(boxes.ExecuteColorDialog(color));
    EXPECT_EQ(color, 0x563412);

    WhenOpen<QColorDialog>([](QColorDialog& dialog) {
        dialog.setCurrentColor(Qt::red);
        dialog.reject();
    });
    EXPECT_FALSE(boxes.ExecuteColorDialog(color));
    EXPECT_EQ(color, 0x563412);
}

// The program asks for the translation at start and gets it at the first
// moment Qt may show a text of its own. Each case runs in a process of its
// own, so nothing installed it before.
class TranslationOnFirstUseTest : public ::testing::Test
{
protected:
    TranslationOnFirstUseTest() { InstallFrenchTranslationOnFirstUse(*qApp); }

    // A text of Qt's own, as the translation gives it and as Qt shows it now.
    static QString French(const char* context, const char* text)
    {
        QTranslator translator;
        EXPECT_TRUE(
            translator.load("qtbase_fr", QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        return translator.translate(context, text);
    }
    static QString Shown(const char* context, const char* text)
    {
        return QCoreApplication::translate(context, text);
    }
};

TEST_F(TranslationOnFirstUseTest, TheFirstContextMenuOfAFieldFindsItInFrench)
{
    const QString french = French("QLineEdit", "&Undo");
    ASSERT_FALSE(french.isEmpty());
    EXPECT_EQ(Shown("QLineEdit", "&Undo"), "&Undo") << "read at start";
    // The application's filter sees the event before the widget builds its
    // menu; a plain widget builds none, so nothing opens here.
    QWidget field;
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&field, &event);
    EXPECT_EQ(Shown("QLineEdit", "&Undo"), french);
}

TEST_F(TranslationOnFirstUseTest, TheFirstBoxOpensInFrench)
{
    EXPECT_EQ(Shown("QPlatformTheme", "Cancel"), "Cancel") << "read at start";
    QtBoxes boxes;
    WhenOpen<QInputDialog>([](QInputDialog& dialog) {
        EXPECT_EQ(ButtonTexts(dialog), (QStringList{"Annuler", "OK"}));
        dialog.reject();
    });
    QString value = "Quotidor";
    EXPECT_FALSE(boxes.InputQuery("Titre", "Titre de la fenêtre", value));
}

} // namespace

// A notice opens beside the window while the user types: the field keeps the
// keyboard, nothing is modal, and the notice stays until its button is clicked.
TEST_F(QtBoxesTest, ANoticeLeavesTheKeyboardToTheFieldAndStaysUntilAnswered)
{
    auto* field = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    field->setFocus();
    QCoreApplication::processEvents();

    boxes.ShowNotice("Ces caractères ne peuvent pas être enregistrés : ł.");
    boxes.ShowNotice("Ces caractères ne peuvent pas être enregistrés : ł.");
    QCoreApplication::processEvents();

    const auto notices = window.findChildren<QMessageBox*>("Notice");
    ASSERT_EQ(notices.size(), 1) << "the same text in sight is not shown twice";
    QMessageBox& notice = *notices.front();
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(notice.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(notice.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    for (const QAbstractButton* button : notice.buttons())
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(notice.textFormat(), Qt::PlainText);

    // Keys typed after it land in the field.
    QTest::keyClicks(field, "bcdef");
    EXPECT_EQ(field->text(), "bcdef");
    EXPECT_TRUE(notice.isVisible());

    QTest::mouseClick(notice.buttons().front(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.findChildren<QMessageBox*>("Notice").isEmpty());
}

// A notice with an action: its button sits beside the OK, takes no focus
// either, and runs its action once as the notice closes.
TEST_F(QtBoxesTest, ANoticesActionTakesNoKeyboardAndRunsWhenPressed)
{
    auto* field = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    field->setFocus();
    QCoreApplication::processEvents();

    int pressed = 0;
    boxes.ShowNoticeWithAction("Rien n'a été retiré.", "Retirer des pages", [&] { ++pressed; });
    QCoreApplication::processEvents();
    const auto notices = window.findChildren<QMessageBox*>("Notice");
    ASSERT_EQ(notices.size(), 1);
    QMessageBox& notice = *notices.front();
    ASSERT_EQ(notice.buttons().size(), 2);
    for (const QAbstractButton* button : notice.buttons())
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::keyClicks(field, "ab");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(pressed, 0);

    auto* action = notice.findChild<QPushButton*>("NoticeAction");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "Retirer des pages");
    QTest::mouseClick(action, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(window.findChildren<QMessageBox*>("Notice").isEmpty());
}

// A reminder's box that opens just as a key comes does not take that key as
// its answer: for its first second no key closes it; then the keys do.
TEST_F(QtBoxesTest, AReminderBoxTakesNoKeyInItsFirstSecond)
{
    ScopedSteadyClock steady;
    bool closed = false;
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
        QWidget* button = box.buttons().value(0);
        ASSERT_NE(button, nullptr);
        QTest::keyClick(button, Qt::Key_Space);
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_TRUE(box.isVisible()) << "a key in the first second closed the box";
        steady.advance(std::chrono::milliseconds(999));
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_TRUE(box.isVisible());
        steady.advance(std::chrono::milliseconds(1));
        QTest::keyClick(&box, Qt::Key_Escape);
        closed = !box.isVisible();
        if (!closed)
            box.reject();
    });
    boxes.ShowReminder("Il est 10:00:03, à 10:00:00 -> Dentiste");
    EXPECT_TRUE(closed);
}

// A character no font of the desktop draws would show as an empty box in a
// notice: it is named by its code point, as the shell names it.
TEST(DrawableText, ACharacterTheFontCannotDrawIsNamedByItsCodePoint)
{
    const auto drawsAccentsOnly = [](char32_t code) { return code < 0x10000; };
    const struct {
        const char* name;
        QString text;
        QString shown;
    } rows[] = {
        {"an emoji", QString::fromUtf8("« Fête 🎉 » (le 15/05/2024)"),
         QString::fromUtf8("« Fête U+1F389 » (le 15/05/2024)")},
        {"accents and a euro drawn", QString::fromUtf8("Élève, 5 €"),
         QString::fromUtf8("Élève, 5 €")},
        {"two in a row", QString::fromUtf8("🎉🎂"), "U+1F389U+1F382"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NamedWhereUndrawable(row.text, drawsAccentsOnly), row.shown);
    }
    // With the desktop's fonts: a code point of a private plane none of them
    // has, beside letters every one of them has.
    const QFont font = QApplication::font("QMessageBox");
    EXPECT_FALSE(FontDraws(font, 0x10FFFD));
    EXPECT_TRUE(FontDraws(font, U'é'));
    EXPECT_EQ(NamedWhereUndrawable(QString::fromUtf8("Zoé \U0010FFFD"), font), "Zoé U+10FFFD");
}

TEST_F(QtBoxesTest, ANoticeNamesTheCharactersItsFontCannotDraw)
{
    window.show();
    boxes.ShowNotice(QString::fromUtf8("« Fête \U0010FFFD » a des caractères"));
    QCoreApplication::processEvents();
    const auto notices = window.findChildren<QMessageBox*>("Notice");
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.front()->text(), QString::fromUtf8("« Fête U+10FFFD » a des caractères"));
    notices.front()->close();
}
