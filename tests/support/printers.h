#pragma once

#include <QDate>
#include <QString>

#include <ostream>

// Readable values in failure messages: GoogleTest finds these through the type's namespace, so
// they stand in the global one with Qt's types. Without them a QString prints as its bytes.

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QDate& day, std::ostream* os)
{
    // Years past 9999 too, which Qt's ISO form leaves empty.
    if (day.isValid())
        *os << day.year() << '-' << day.month() << '-' << day.day();
    else
        *os << "(invalid date)";
}
