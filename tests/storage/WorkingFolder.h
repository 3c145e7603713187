#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh temporary folder that is the working directory while the object
// lives: the day files and the settings file are opened by their bare names.
class WorkingFolder
{
public:
    WorkingFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    QString path() const { return m_dir.path(); }

    static QByteArray read(const QString& name)
    {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray("<unreadable>");
        return file.readAll();
    }

    static void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture %s", qPrintable(name));
    }

    // Everything in the working directory, hidden files included, sorted.
    static QStringList entries()
    {
        return QDir::current().entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Lines whose CR LF falls across each of the given byte offsets (the CR just
// before it, the LF at it), as a reader that fills a buffer of that size
// meets them; then the lines "after 1", "after 2", ...
inline QByteArray LinesBreakingAt(std::initializer_list<qsizetype> offsets, int linesAfter)
{
    QByteArray bytes;
    for (qsizetype offset : offsets) {
        bytes.append(offset - 1 - bytes.size(), 'x');
        bytes.append("\r\n");
    }
    for (int n = 1; n <= linesAfter; ++n)
        bytes.append("after " + QByteArray::number(n) + "\r\n");
    return bytes;
}
