// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/UnstorableNotice.h"

#include "runtime/ErrorGuard.h"
#include "runtime/LocaleFormats.h"
#include "window/Boxes.h"
#include "window/DayPage.h"
#include "window/StorableText.h"

UnstorableNotice::UnstorableNotice(Boxes& boxes, DayPage& page, QObject* parent)
    : QObject(parent), m_boxes(boxes)
{
    connect(&page, &DayPage::unstorableLeftOut, this, &UnstorableNotice::tell);
    connect(&page, &DayPage::pageWithoutFiles, this,
            [this](Day day) { RunGuarded([&] { tellNoPage(day); }); });
}

void UnstorableNotice::tell(const QString& characters)
{
    QString news;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        // A character beyond U+FFFF is two units, kept together.
        const qsizetype length =
            characters[i].isHighSurrogate() && i + 1 < characters.size() ? 2 : 1;
        const QString character = characters.mid(i, length);
        if (!m_told.contains(character)) {
            m_told.insert(character);
            news += character;
        }
        i += length - 1;
    }
    if (news.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, news] {
            RunGuarded([&] {
                m_boxes.ShowNotice(
                    QStringLiteral("Ces caractères ne peuvent pas être enregistrés dans les "
                                   "fichiers du carnet ; ils n'ont pas été pris : %1.")
                        .arg(describeCharacters(news)));
            });
        },
        Qt::QueuedConnection);
}

void UnstorableNotice::tellNoPage(Day day)
{
    m_boxes.ShowNotice(QStringLiteral("Le %1 ne peut pas avoir de page : le nom de ses "
                                      "fichiers serait celui d'un autre jour. Rien n'y "
                                      "est enregistré.")
                           .arg(DateToStr(day)));
}
