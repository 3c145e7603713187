// Title, colour, random colour, lead time and credit commands.
#include "TForm1.h"

#include "WindowCaption.h"

#include "Boxes.h"
#include "runtime/Conversions.h"
#include "runtime/Errors.h"
#include "runtime/Random.h"
#include "storage/SettingsFile.h"

#include <QAction>

// The drawn colour is not stored: the setting keeps "hasard".
void TForm1::ApplyRandomColor()
{
    if (!Couleurauhazard1->isChecked())
        return;
    Randomize();
    const int a = Random(257);
    const int b = Random(257);
    const int c = Random(300);
    // Up to 256 * 256 * 299, beyond the colour range: those draws give white.
    const TColor drawn = a * b * c;
    SetColor(drawn > clWhite ? clWhite : drawn);
}

void TForm1::Titre1Click()
{
    // The box always proposes the program's name, whatever the current title.
    QString title = "Quotidor";
    if (!m_boxes.InputQuery("Donnez un titre", QString(), title))
        return;
    WriteSetting("titre", title);
    setWindowTitle(LiteralWindowTitle(title));
}

void TForm1::Credit1Click()
{
    m_boxes.ShowMessage("Quotidor, agenda quotidien");
}

void TForm1::Couleur1Click()
{
    TColor picked = ColorDialog1Color;
    if (!m_boxes.ExecuteColorDialog(picked))
        return;
    ColorDialog1Color = picked;
    SetColor(picked);
    WriteSetting("couleur", IntToStr(picked));
    Couleurauhazard1->setChecked(false);
}

// Switching random colours off keeps the colour on screen as the fixed one;
// switching them on changes nothing until the next draw.
void TForm1::Couleurauhazard1Click()
{
    if (Couleurauhazard1->isChecked()) {
        WriteSetting("couleur", IntToStr(Color()));
        Couleurauhazard1->setChecked(false);
    } else {
        WriteSetting("couleur", "hasard");
        Couleurauhazard1->setChecked(true);
    }
}

void TForm1::PrAlarme1Click()
{
    QString text;
    ReadSetting("prea", text);
    if (!m_boxes.InputQuery("Pré-alarme ? (de -1 à 60 mn)", "Combient de temps (en minutes)", text))
        return;

    // A text that is no number, like one out of range, changes nothing and
    // asks nothing more.
    int minutes = 0;
    try {
        minutes = StrToInt(text);
    } catch (const EConvertError&) {
        return;
    }
    if (minutes < -1 || minutes > 60)
        return;
    PrAlarme1Tag = minutes;
    // Stored as typed, so the box offers the same text next time; but a text
    // too long for its line (leading zeros) would be cut there into another
    // number, and is stored in plain decimal instead.
    WriteSetting("prea", text.size() <= SettingMaxChars ? text : IntToStr(minutes));
}
