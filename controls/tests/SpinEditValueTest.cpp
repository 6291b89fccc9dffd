/*
 * Checks how a spin edit's value takes typed text, which message goes with each kind of reading,
 * and how clamping and stepping bring a value back into 0 to 100.
 */
#include "controls/SpinEditValue.h"

#include <gtest/gtest.h>

TEST(SpinEditValue, ReadingsOfTypedTexts)
{
    struct Row {
        const char* text;
        SpinReading reading;
        int value; // after reading, from a value of 7
        int clamped;
        const char* message;
    };
    const Row rows[] = {
        {"42", SpinReading::InRange, 42, 42, ""},
        {"0", SpinReading::InRange, 0, 0, ""},
        {"250", SpinReading::OutOfRange, 250, 100, "Please enter an integer between 0 and 100."},
        {"", SpinReading::NotInteger, 7, 7, "Please enter an integer."},
        {"99999999999", SpinReading::NotInteger, 7, 7, "Please enter an integer."},
        {"-3", SpinReading::OutOfRange, -3, 0, "Please enter an integer between 0 and 100."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        SpinEditValue value;
        value.SetRange(0, 100);
        value.setValue(7);
        // Text that is no integer, or too large for one, leaves the old 7 in place, while an
        // integer out of range is stored as typed, so 250 stays 250 until clamp() makes it 100.
        const SpinReading reading = value.read(QString::fromUtf8(row.text));
        EXPECT_EQ(reading, row.reading);
        EXPECT_EQ(value.value(), row.value);
        EXPECT_EQ(value.message(reading), QString::fromUtf8(row.message));
        value.clamp();
        EXPECT_EQ(value.value(), row.clamped);
        EXPECT_EQ(value.text(), QString::number(row.clamped));
    }
}

TEST(SpinEditValue, StepsClampFirstAndStopAtTheEnds)
{
    struct Row {
        int start;
        bool up;
        int after;
    };
    const Row rows[] = {
        {50, true, 51},   {50, false, 49},  {100, true, 100}, {0, false, 0},
        {250, true, 100}, {250, false, 99}, {-9, false, 0},   {-9, true, 1},
    };
    // The start is clamped before the step: 250 down goes to 100 and then 99, and -9 up goes to 0
    // and then 1.
    for (const Row& row : rows) {
        SpinEditValue value;
        value.SetRange(0, 100);
        value.setValue(row.start);
        if (row.up)
            value.stepUp();
        else
            value.stepDown();
        EXPECT_EQ(value.value(), row.after) << row.start << (row.up ? " up" : " down");
    }
}
