/*
 * Turns the edit's text into a number, judges it against the range and words the message for the
 * user. An out-of-range number stays stored until clamp or a step pulls it back.
 */
#include "controls/SpinEditValue.h"

#include <algorithm>

void SpinEditValue::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

SpinReading SpinEditValue::read(const QString& text)
{
    bool isInteger = false;
    // Empty text and numbers beyond int fail here too and count as NotInteger.
    const int value = text.trimmed().toInt(&isInteger, 10);
    if (!isInteger)
        return SpinReading::NotInteger;
    m_value = value;
    return value < m_minimum || value > m_maximum ? SpinReading::OutOfRange : SpinReading::InRange;
}

QString SpinEditValue::message(SpinReading reading) const
{
    switch (reading) {
    case SpinReading::NotInteger:
        return QStringLiteral("Please enter an integer.");
    case SpinReading::OutOfRange:
        return QStringLiteral("Please enter an integer between %1 and %2.").arg(m_minimum).arg(m_maximum);
    case SpinReading::InRange:
        break;
    }
    return {};
}

void SpinEditValue::clamp()
{
    m_value = std::max(m_minimum, std::min(m_value, m_maximum));
}

void SpinEditValue::stepUp()
{
    clamp();
    if (m_value < m_maximum)
        ++m_value;
}

void SpinEditValue::stepDown()
{
    // With a range of 0 to 100, a stored 150 becomes 100 and then 99.
    clamp();
    if (m_value > m_minimum)
        --m_value;
}
