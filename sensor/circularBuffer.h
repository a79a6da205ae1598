#pragma once
#include <cstddef>
#include <vector>

// Fixed-capacity ring of received elements. A push into a full ring drops the oldest
// element, so the ring always holds the newest elements not yet popped. The storage is
// allocated once at construction; push and pop allocate nothing. No lock: one thread owns it.
template <typename T>
class CircularBuffer
{
public:
    explicit CircularBuffer(size_t capacity) : storage(capacity), capacity(capacity), head(0), tail(0), count(0) {}

    void push(T value)
    {
        if (count == capacity)
            tail = advance(tail); // the oldest element makes way
        else
            ++count;
        storage[head] = value;
        head = advance(head);
    }

    // The oldest element. An empty ring returns a value-initialised T and stays as it is;
    // its one user checks isEmpty first, so this only keeps a mistake harmless.
    T pop()
    {
        if (count == 0)
            return T{};
        T value = storage[tail];
        tail = advance(tail);
        --count;
        return value;
    }

    void clear() { head = tail = count = 0; }

    bool isEmpty() const { return count == 0; }
    size_t size() const { return count; }
    // How many elements fit before a push starts dropping the oldest.
    size_t freeRoom() const { return capacity - count; }

    // Slot positions, for checking the wrap-around.
    size_t headIndex() const { return head; }
    size_t tailIndex() const { return tail; }

private:
    // (index + 1) % capacity, without a division.
    size_t advance(size_t index) const { return index + 1 == capacity ? 0 : index + 1; }

    std::vector<T> storage;
    size_t capacity;
    size_t head; // slot the next push writes
    size_t tail; // slot of the oldest element, which the next pop returns
    size_t count;
};
