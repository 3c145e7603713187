// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/UnstorableNotice.h"

#include "runtime/ErrorGuard.h"
#include "window/Boxes.h"
#include "window/DrawableText.h"
#include "window/StorableText.h"
#include "window/TypingPause.h"

#include <QApplication>

UnstorableNotice::UnstorableNotice(Boxes& boxes, TypingPause& pause, QObject* parent)
    : QObject(parent), m_boxes(boxes), m_pause(pause)
{
}

void UnstorableNotice::tell(const QString& characters)
{
    const bool waiting = !m_pending.isEmpty();
    for (qsizetype i = 0; i < characters.size(); ++i) {
        // A character beyond U+FFFF is two units, kept together.
        const qsizetype length =
            characters[i].isHighSurrogate() && i + 1 < characters.size() ? 2 : 1;
        const QString character = characters.mid(i, length);
        if (!m_told.contains(character)) {
            m_told.insert(character);
            m_pending += character;
        }
        i += length - 1;
    }
    if (m_pending.isEmpty() || waiting)
        return;
    // Out of the edit that refused them, and after the burst of typing it
    // belongs to: "Fête 🎉 chez 中 Zoé" typed gives one notice, not two.
    QMetaObject::invokeMethod(
        this, [this] { m_pause.afterPause([this] { showPending(); }); }, Qt::QueuedConnection);
}

void UnstorableNotice::showPending()
{
    const QString news = std::exchange(m_pending, QString());
    if (news.isEmpty())
        return;
    m_boxes.ShowNotice(QStringLiteral("Ces caractères ne peuvent pas être enregistrés dans les "
                                      "fichiers du carnet ; ils n'ont pas été pris : %1.")
                           .arg(describeCharacters(news, [](char32_t code) {
                               return FontDraws(QApplication::font(), code);
                           })));
}
