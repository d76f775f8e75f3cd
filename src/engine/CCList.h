#pragma once

// Growable array of pointers. The list owns its array, never the objects, unless the owner
// says so and calls deleteObjects<T>(). Starts with 16 slots and doubles them when full;
// removal keeps the order. A list of one class is a CCTypedList<T> (CCTypedList.h), which
// keeps this as its storage; reading an entry of an untyped list is a cast that nothing checks.
class CCList
{
public:
    void **items = nullptr;

    CCList() = default;
    ~CCList();
    CCList(const CCList &) = delete;
    CCList &operator=(const CCList &) = delete;
    CCList(CCList &&other) noexcept;
    CCList &operator=(CCList &&other) noexcept;

    void add(void *item);
    // Makes room for at least total entries, so that adds up to it do not reallocate.
    void reserve(int total);
    // Appends, then shifts the entries from index up by one. An index past the end appends.
    void insert(void *item, int index);
    // Removes the first entry equal to item. False when absent.
    bool remove(const void *item);
    // Removes the entry at index (order kept); false when out of range.
    bool removeIndex(int index);
    // Moves the first entry equal to item to index, shifting the entries between.
    bool move(const void *item, int index);
    int find(const void *item) const;
    bool contains(const void *item) const { return find(item) != -1; }
    bool isEmpty() const { return itemCount == 0; }
    // Frees the array and empties the list; the objects are left alone.
    void freeList();
    // Keeps the first length entries and the array (a list refilled every frame does not
    // reallocate); a length beyond the count changes nothing.
    void truncate(int length);
    void clear() { truncate(0); }

    // Entries in the list, and slots the array has room for. Only the list's own operations
    // change them, so the count always matches what is in items.
    int count() const { return itemCount; }
    int capacity() const { return itemCapacity; }

    template <typename T> T *get(int index) const { return static_cast<T *>(items[index]); }
    template <typename T> T *first() const { return itemCount > 0 ? static_cast<T *>(items[0]) : nullptr; }
    template <typename T> T *last() const { return itemCount > 0 ? static_cast<T *>(items[itemCount - 1]) : nullptr; }

    // Deletes every non-null entry as a T (virtual destructors reach the real class), then frees
    // the array. The list is emptied first, so a destructor that touches this list sees it empty.
    template <typename T> void deleteObjects()
    {
        void **old = items;
        const int n = itemCount;
        items = nullptr;
        itemCount = 0;
        itemCapacity = 0;
        for (int i = 0; i < n; ++i)
        {
            if (old[i])
            {
                delete static_cast<T *>(old[i]);
            }
        }
        delete[] old;
    }

private:
    int itemCount = 0;
    int itemCapacity = 0;
};
