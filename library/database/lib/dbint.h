#pragma once

// A plain record integer whose null value is 0: nothing tells 0 apart from null.
class DbInt
{
public:
    DbInt(int value)
        : m_value(value)
    { }

    DbInt& operator=(int value)
    {
        m_value = value;
        return *this;
    }

    // Lets a caller write the value in place.
    int* operator&() { return &m_value; }

    bool operator==(int value) const { return m_value == value; }

    bool null() const { return m_value == 0; }
    void voidCol() { m_value = 0; }

    operator int() const { return m_value; }
    operator int&() { return m_value; }

private:
    int m_value;
};
