/*
 * Stores untyped pointers in one heap array that grows on demand and keeps its order through
 * inserts, removals and moves. Growth goes through reserve(), and removing or moving by value
 * starts from find(), which compares addresses from the front. Only the array is managed here; the
 * objects pointed to are not deleted.
 */
#include "engine/CCList.h"

#include <climits>
#include <cstring>

CCList::~CCList()
{
    delete[] items;
}

CCList::CCList(CCList &&other) noexcept
    : items(other.items), itemCount(other.itemCount), itemCapacity(other.itemCapacity)
{
    other.items = nullptr;
    other.itemCount = 0;
    other.itemCapacity = 0;
}

CCList &CCList::operator=(CCList &&other) noexcept
{
    if (this != &other)
    {
        delete[] items;
        items = other.items;
        itemCount = other.itemCount;
        itemCapacity = other.itemCapacity;
        other.items = nullptr;
        other.itemCount = 0;
        other.itemCapacity = 0;
    }
    return *this;
}

void CCList::reserve(int total)
{
    if (total <= itemCapacity)
    {
        return;
    }
    // The new array is allocated before the old one is freed, so a failed allocation leaves the
    // list intact.
    void **grown = new void *[total];
    // An empty list may have a null array, which memcpy must not be given.
    if (itemCount > 0)
    {
        std::memcpy(grown, items, sizeof(void *) * itemCount);
    }
    delete[] items;
    items = grown;
    itemCapacity = total;
}

void CCList::add(void *item)
{
    if (itemCount == itemCapacity)
    {
        // Doubling keeps a long run of adds linear (a split of a large file makes one entry per
        // line); a fixed step would copy the whole array again every few entries.
        reserve(itemCapacity < 16 ? 16 : (itemCapacity > INT_MAX / 2 ? INT_MAX : itemCapacity * 2));
    }
    items[itemCount++] = item;
}

void CCList::insert(void *item, int index)
{
    // Adding first guarantees room and raises the count. Inserting x at 1 into a,b,c gives
    // a,b,c,x, then the shift makes a,b,b,c and the final write a,x,b,c.
    add(item);
    if (index < 0)
    {
        index = 0;
    }
    if (index >= itemCount - 1)
    {
        return;
    }
    std::memmove(&items[index + 1], &items[index], sizeof(void *) * (itemCount - 1 - index));
    items[index] = item;
}

int CCList::find(const void *item) const
{
    for (int i = 0; i < itemCount; ++i)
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
    if (index < 0 || index >= itemCount)
    {
        return false;
    }
    std::memmove(&items[index], &items[index + 1], sizeof(void *) * (itemCount - 1 - index));
    --itemCount;
    return true;
}

bool CCList::remove(const void *item)
{
    return removeIndex(find(item));
}

bool CCList::move(const void *item, int index)
{
    const int from = find(item);
    if (from == -1)
    {
        return false;
    }
    // Saved because the shift overwrites its slot. Moving a to index 2 in a,b,c,d shifts two
    // entries to give b,c,c,d, and the last write makes b,c,a,d.
    void *entry = items[from];
    if (index < 0)
    {
        index = 0;
    }
    if (index >= itemCount)
    {
        index = itemCount - 1;
    }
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
    // A negative length is ignored as well.
    if (length >= 0 && length < itemCount)
    {
        itemCount = length;
    }
}

void CCList::freeList()
{
    delete[] items;
    items = nullptr;
    itemCount = 0;
    itemCapacity = 0;
}
