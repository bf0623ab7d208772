#pragma once

#include <climits>

// The id of a record as the database gives it. INT_MIN is the null id, the id of no record;
// every other value, 0 included, is an ordinary id.
class DbId
{
public:
    // The null id: no record at all.
    static constexpr int m_NullId = INT_MIN;
    // The parent id of a message that answers no other message (the start of a chain).
    static constexpr int m_RootId = INT_MIN + 1;

    DbId(int value)
        : m_value(value)
    { }

    DbId& operator=(int value)
    {
        m_value = value;
        return *this;
    }

    // Lets a caller write the value in place.
    int* operator&() { return &m_value; }

    bool operator==(int value) const { return m_value == value; }
    bool operator!=(int value) const { return m_value != value; }

    bool null() const { return m_value == m_NullId; }
    void voidCol() { m_value = m_NullId; }

    operator int() const { return m_value; }

private:
    int m_value;
};
