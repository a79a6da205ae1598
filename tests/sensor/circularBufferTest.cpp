// The received-byte ring.
#include <gtest/gtest.h>

#include "sensor/circularBuffer.h"

TEST(CircularBuffer, OverfillKeepsTheNewestInOrder)
{
    CircularBuffer<char> ring(256);
    // Pushing 300 bytes into 256 slots overwrites the oldest 44 (bytes 1 to 44), so the pops yield
    // 45 through 300. The i % 256 makes byte 256 come out as 0.
    for (int i = 1; i <= 300; ++i)
        ring.push(static_cast<char>(i % 256));
    EXPECT_EQ(ring.size(), 256u);
    EXPECT_EQ(ring.freeRoom(), 0u);
    for (int i = 45; i <= 300; ++i)
        ASSERT_EQ(ring.pop(), static_cast<char>(i % 256)) << "pop of byte " << i;
    EXPECT_TRUE(ring.isEmpty());
}

TEST(CircularBuffer, IndicesWrapAtTheCapacityAndFullPushMovesBoth)
{
    CircularBuffer<char> ring(256);
    for (int i = 0; i < 256; ++i)
        ring.push('a');
    EXPECT_EQ(ring.headIndex(), 0u);
    EXPECT_EQ(ring.tailIndex(), 0u);
    EXPECT_FALSE(ring.isEmpty());
    EXPECT_EQ(ring.freeRoom(), 0u);

    // With the ring full, head and tail are both 0. The 257th push overwrites the oldest byte, so
    // head and tail each move to 1 while size stays 256.
    ring.push('b');
    EXPECT_EQ(ring.headIndex(), 1u);
    EXPECT_EQ(ring.tailIndex(), 1u);
    EXPECT_EQ(ring.size(), 256u);
}

TEST(CircularBuffer, CapacityNeedNotBeAPowerOfTwo)
{
    CircularBuffer<int> ring(5);
    // Interleaved pushes and pops carry both indices past the end several times.
    int next = 0;
    int expected = 0;
    // Seven rounds of three pushes and pops make 21 moves, wrapping each index four times and
    // leaving both at 21 mod 5 = 1.
    for (int round = 0; round < 7; ++round)
    {
        for (int i = 0; i < 3; ++i)
            ring.push(next++);
        EXPECT_EQ(ring.freeRoom(), 2u);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(ring.pop(), expected++);
        EXPECT_EQ(ring.headIndex(), ring.tailIndex());
        EXPECT_LT(ring.headIndex(), 5u);
    }

    ring.push(42);
    EXPECT_EQ(ring.pop(), 42);
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_EQ(ring.freeRoom(), 5u);
    // Popping an empty ring is harmless and changes nothing.
    EXPECT_EQ(ring.pop(), 0);
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_EQ(ring.headIndex(), ring.tailIndex());
}
