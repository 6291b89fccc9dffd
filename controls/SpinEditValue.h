#pragma once

#include <QString>

// What the spin edit's text gave when it was read.
enum class SpinReading {
    InRange,
    NotInteger, // the value is unchanged
    OutOfRange, // the value is stored as read
};

// The value of the skinned spin edit: read from its text, validated against its range,
// stepped by the buttons and clamped.
class SpinEditValue {
public:
    void SetRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }
    void setValue(int value) { m_value = value; }

    SpinReading read(const QString& text);
    // The validation message for a reading; empty when it is in range.
    QString message(SpinReading reading) const;

    void clamp();
    // Clamps, then steps one up or down unless the value stands at that end.
    void stepUp();
    void stepDown();

    QString text() const { return QString::number(m_value); }

private:
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
};
