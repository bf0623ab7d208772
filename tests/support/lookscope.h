#pragma once

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace talvessa::test {

// Gives the application one part of its look for a scope, as a desktop gives it (a colour scheme's
// palette, the user's font); the one before comes back at the scope's end. Windows made within the
// scope take it from the start.
template <typename Value> class LookScope
{
public:
    explicit LookScope(const Value& value)
        : m_before(current())
    {
        apply(value);
    }
    ~LookScope() { apply(m_before); }

    LookScope(const LookScope&) = delete;
    LookScope& operator=(const LookScope&) = delete;

private:
    static Value current();
    static void apply(const Value& value);

    const Value m_before;
};

template <> inline QPalette LookScope<QPalette>::current()
{
    return QApplication::palette();
}

template <> inline void LookScope<QPalette>::apply(const QPalette& value)
{
    QApplication::setPalette(value);
}

template <> inline QFont LookScope<QFont>::current()
{
    return QApplication::font();
}

template <> inline void LookScope<QFont>::apply(const QFont& value)
{
    QApplication::setFont(value);
}

using PaletteScope = LookScope<QPalette>;
using FontScope = LookScope<QFont>;

} // namespace talvessa::test
