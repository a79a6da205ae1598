// The rules by which the window turns polled input into what the scene view receives.
#include <gtest/gtest.h>

#include "shell/qelWindow.h"

TEST(InputRules, KeyWheelStepIsSinglePrecisionPointFourWidened)
{
    // 0.4f widened to double is exactly this value, which is why it differs from the double 0.4.
    EXPECT_EQ(nwindow::kKeyWheelStep, 0.4000000059604644775390625);
    EXPECT_NE(nwindow::kKeyWheelStep, 0.4);
}

TEST(InputRules, CursorScaleIsFrameBufferOverWindowExceptForEmptyWindows)
{
    struct Case
    {
        int framebuffer, window;
        double x, expected;
    };
    // A window size of 0 gives scale 1 instead of a division by zero; the last case shows 1/3 is
    // computed as a float and only then widened.
    const Case cases[] = {
        {2048, 1024, 100.5, 201.0},                          // HiDPI: doubled
        {1024, 1024, 100.5, 100.5},                          // same size: unchanged
        {500, 0, 37.0, 37.0},                                // minimised width: scale 1
        {0, 0, 37.0, 37.0},
        {1, 3, 3.0, 3.0 * static_cast<double>(1.0f / 3.0f)}, // ratio taken in single precision
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.framebuffer) + "/" + std::to_string(c.window));
        EXPECT_EQ(c.x * static_cast<double>(nwindow::cursorScale(c.framebuffer, c.window)), c.expected);
    }
}

TEST(InputRules, ButtonPriorityLeftRightMiddle)
{
    using ncomponents::EInputButton;
    struct Case
    {
        bool left, right, middle;
        EInputButton expected;
    };
    // Left wins over the other two, and right wins over middle; with none pressed the result is
    // None.
    const Case cases[] = {
        {true, true, true, EInputButton::Left},    {true, false, false, EInputButton::Left},
        {false, true, true, EInputButton::Right},  {false, false, true, EInputButton::Middle},
        {false, false, false, EInputButton::None},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left << c.right << c.middle);
        EXPECT_EQ(nwindow::pressedButton(c.left, c.right, c.middle), c.expected);
    }
    // None's underlying value is pinned at 9.
    EXPECT_EQ(static_cast<int>(EInputButton::None), 9);
}
