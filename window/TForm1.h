#pragma once

#include "QtColors.h"
#include "runtime/DateTime.h"
#include "storage/DayFiles.h"

#include <QMainWindow>
#include <QString>
#include <array>

class Boxes;
class ClickableLabel;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTimer;

// The one window of the program: an open diary showing the day CurrentDate.
// The day page has no copy in memory: its texts live in Memo1 and Edit1 to
// Edit26 and are read from them at each save.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(Boxes& boxes, QWidget* parent = nullptr);
    ~TForm1() override;

    // --- Controls (object names as the member names) -------------------------
    QLabel* Label7 = nullptr;         // right page
    QLabel* Label6 = nullptr;         // left page
    ClickableLabel* Label1 = nullptr; // day of the month
    ClickableLabel* Label2 = nullptr; // day name
    ClickableLabel* Label3 = nullptr; // year
    ClickableLabel* Label4 = nullptr; // month name
    ClickableLabel* Image1 = nullptr; // right arrow, "Jour +"
    ClickableLabel* Image2 = nullptr; // left arrow, "Jour -"
    QLabel* Label5 = nullptr;         // "Jours N, Semaines W"
    QLabel* Label34 = nullptr;        // holiday line
    QPlainTextEdit* Memo1 = nullptr;
    QTimer* Timer1 = nullptr;

    // Slot n (1 to 26): its field Edit<n> and its time label Label<n + 7>.
    QLineEdit* Edit(int n) const { return m_edits.at(n - 1); }
    QLabel* SlotLabel(int n) const { return m_slotLabels.at(n - 1); }

    // Menu: top-level commands and the two drop-down menus.
    QAction* Effacer1 = nullptr;
    QAction* Date1 = nullptr;
    QAction* J1 = nullptr;
    QAction* Aujourdhui1 = nullptr;
    QAction* J2 = nullptr;
    QAction* Titre1 = nullptr;
    QMenu* N1 = nullptr;
    QAction* Aide1 = nullptr;
    QAction* Credit1 = nullptr;
    QMenu* toto1 = nullptr;
    QAction* Couleur1 = nullptr;
    QAction* Couleurauhazard1 = nullptr; // checkable: the random-colour option
    QAction* PrAlarme1 = nullptr;

    // The reminder lead time in minutes, kept with the "Pré Alarme" item.
    int PrAlarme1Tag = 0;
    // The colour the colour dialog opens on: the one last picked in it.
    TColor ColorDialog1Color = clBlack;

    // --- Shared state ----------------------------------------------------------
    TDateTime CurrentDate = 0;
    QChar DateSep;
    bool MemoChanged = false;
    bool SlotsChanged = false;

    // --- Window colour and position ----------------------------------------
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    // The outer top-left corner of the window frame, in screen pixels.
    int Left() const;
    int Top() const;
    void SetLeft(int left);
    void SetTop(int top);

    Boxes& boxes() const { return m_boxes; }

    // --- Date display (DateDisplay.cpp) ------------------------------------
    void ShowDate();
    void ShowHoliday();

    // --- Day page (DayPage.cpp) --------------------------------------------
    void SaveDay();
    void LoadDay();
    void ClearSlots();
    bool AnySlotFilled() const;

    // --- Settings (Settings.cpp) -------------------------------------------
    void WriteDefaultSettings();
    void ReadSetting(const QString& key, QString& value);
    void WriteSetting(const QString& key, const QString& value);

    // --- Preferences (Preferences.cpp) -------------------------------------
    void ApplyRandomColor();

    // --- Minute tick (MinuteTick.cpp) --------------------------------------
    void HighlightCurrentSlot();
    void CheckAlarms();

    // --- Event handlers, each run under the error guard by its connection ---
    // Start-up and shutdown (StartupShutdown.cpp). FormClose returns false
    // when the close failed and the window must stay open.
    void FormShow();
    bool FormClose();
    // Keyboard movement (KeyboardMovement.cpp).
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    // Lets the window see key presses before the focused control; called by
    // the constructor.
    void installKeyPreview();

    // Day page (DayPage.cpp). One change handler serves all 26 slot fields.
    void Effacer1Click();
    void Memo1Change();
    void EditChange();
    // Connects the change notifications of Memo1 and Edit1 to Edit26 and
    // keeps out of them what the files cannot store; called by the constructor.
    void connectPageFields();

    // Navigation and date entry (Navigation.cpp).
    void Image1Click();
    void Image1DblClick();
    void Image2Click();
    void Image2DblClick();
    void J1Click();
    void J2Click();
    void Aujourdhui1Click();
    void Aide1Click();
    void Label1Click();
    void Label2Click();
    void Date1Click();
    void Label3Click();
    void Label4Click();

    // Preferences (Preferences.cpp).
    void Titre1Click();
    void Credit1Click();
    void Couleur1Click();
    void Couleurauhazard1Click();
    void PrAlarme1Click();

    // Minute tick (MinuteTick.cpp).
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenu();
    void connectEvents();

    Boxes& m_boxes;
    TColor m_color = clWhite;
    std::array<QLineEdit*, kSlotCount> m_edits{};
    std::array<QLabel*, kSlotCount> m_slotLabels{};
    bool m_shown = false;

    // --- Day page state (DayPage.cpp) --------------------------------------
    // The memo's text as last seen, so that only a real change of it counts.
    QString m_memoText;
    bool m_removingUnstorable = false;
    // A half of the page whose file is there but could not be read: it shows
    // nothing from its file, takes no typing, and no save writes or deletes
    // that file until a load of the half succeeds.
    bool m_slotsUnread = false;
    bool m_memoUnread = false;
    QString memoText() const;
    void setMemoText(const QString& text);
    void memoTextChanged();
    void setSlotsUnread(bool unread);
    void setMemoUnread(bool unread);
    QString pageName() const;

    // --- Minute tick state (MinuteTick.cpp) --------------------------------
    // The tick's failure last shown (a save, a change of page), so that it is
    // shown once, not every minute; cleared by a save of the tick that works.
    QString m_tickSaveError;

    // --- Start-up and shutdown state (StartupShutdown.cpp) -----------------
};
