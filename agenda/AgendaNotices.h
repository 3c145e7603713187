// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AgendaStore.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>

// The French texts one call of the agenda gives the window.
class AgendaNotices
{
public:
    explicit AgendaNotices(AgendaStore& store) : m_store(store) {}

    // Told once in the life of the state.
    void tell(const QString& key, const QString& text)
    {
        if (m_store.firstTold(key))
            m_notices << text;
    }

    // Failures are told once a call: the next call may succeed.
    void fail(const QString& text)
    {
        if (m_failures.contains(text))
            return;
        m_failures.insert(text);
        m_notices << text;
    }
    // A failure was told since the last take().
    bool failed() const { return !m_failures.isEmpty(); }

    // The call's notices; none are left.
    QStringList take()
    {
        m_failures.clear();
        return std::exchange(m_notices, {});
    }

private:
    AgendaStore& m_store;
    QStringList m_notices;
    QSet<QString> m_failures;
};
