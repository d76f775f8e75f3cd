/*
 * Keeps the entries packed in items[0] to items[count - 1], with capacity counting the allocated
 * slots. Growth goes through reserve(), for which add() picks the new size; insert() builds on
 * add(), and remove() on find() and removeIndex(). Shifts use memmove because source and
 * destination overlap.
 */
#include "engine/CCList.h"

#include <climits>
#include <cstring>

CCList::~CCList()
{
    delete[] items;
}

CCList::CCList(CCList &&other) noexcept : items(other.items), count(other.count), capacity(other.capacity)
{
    // The source is left empty but usable: its destructor deletes null, and its next add()
    // allocates afresh.
    other.items = nullptr;
    other.count = 0;
    other.capacity = 0;
}

CCList &CCList::operator=(CCList &&other) noexcept
{
    // Without this test, moving a list onto itself would free the array it is about to keep.
    if (this != &other)
    {
        delete[] items;
        items = other.items;
        count = other.count;
        capacity = other.capacity;
        other.items = nullptr;
        other.count = 0;
        other.capacity = 0;
    }
    return *this;
}

void CCList::reserve(int total)
{
    if (total <= capacity)
    {
        return;
    }
    void **grown = new void *[total];
    if (count > 0)
    {
        std::memcpy(grown, items, sizeof(void *) * count);
    }
    delete[] items;
    items = grown;
    capacity = total;
}

void CCList::add(void *item)
{
    if (count == capacity)
    {
        // Doubling keeps a long run of adds linear (a split of a large file makes one entry per
        // line); a fixed step would copy the whole array again every few entries.
        reserve(capacity < 16 ? 16 : (capacity > INT_MAX / 2 ? INT_MAX : capacity * 2));
    }
    items[count++] = item;
}

void CCList::insert(void *item, int index)
{
    // Adding first secures the room and raises count, so the new entry sits at count - 1 and only
    // needs moving when index is lower.
    add(item);
    if (index < 0)
    {
        index = 0;
    }
    if (index >= count - 1)
    {
        return;
    }
    // Inserting x at 1 in [a, b, c]: add() gives [a, b, c, x], two entries shift up, and the
    // result is [a, x, b, c].
    std::memmove(&items[index + 1], &items[index], sizeof(void *) * (count - 1 - index));
    items[index] = item;
}

int CCList::find(const void *item) const
{
    for (int i = 0; i < count; ++i)
    {
        if (items[i] == item)
        {
            return i;
        }
    }
    return -1;
}

bool CCList::removeIndex(int index)
{
    if (index < 0 || index >= count)
    {
        return false;
    }
    std::memmove(&items[index], &items[index + 1], sizeof(void *) * (count - 1 - index));
    --count;
    return true;
}

bool CCList::remove(const void *item)
{
    // An absent item gives -1, which removeIndex() rejects.
    return removeIndex(find(item));
}

bool CCList::move(const void *item, int index)
{
    const int from = find(item);
    if (from == -1)
    {
        return false;
    }
    void *entry = items[from];
    if (index < 0)
    {
        index = 0;
    }
    if (index >= count)
    {
        index = count - 1;
    }
    // The index is the item's place in the final order: moving a to 2 in [a, b, c, d] slides b and
    // c down and gives [b, c, a, d].
    if (from < index)
    {
        std::memmove(&items[from], &items[from + 1], sizeof(void *) * (index - from));
    }
    else if (from > index)
    {
        std::memmove(&items[index + 1], &items[index], sizeof(void *) * (from - index));
    }
    items[index] = entry;
    return true;
}

void CCList::truncate(int length)
{
    if (length >= 0 && length < count)
    {
        count = length;
    }
}

void CCList::freeList()
{
    delete[] items;
    items = nullptr;
    count = 0;
    capacity = 0;
}
