#pragma once

#include "engine/CCList.h"

// A CCList whose entries are all T: the same storage, growth and order rules, but items go in
// and come out as T*, so reading an entry as the wrong class does not compile. The untyped
// base is private; only the operations below reach it. Ownership is as for CCList: the owner
// says whether the objects are its own and then calls deleteObjects().
template <typename T> class CCTypedList : private CCList
{
public:
    using CCList::capacity;
    using CCList::count;

    CCTypedList() = default;
    CCTypedList(CCTypedList &&) noexcept = default;
    CCTypedList &operator=(CCTypedList &&) noexcept = default;

    void add(T *item) { CCList::add(item); }
    void reserve(int total) { CCList::reserve(total); }
    void insert(T *item, int index) { CCList::insert(item, index); }
    bool remove(const T *item) { return CCList::remove(item); }
    bool removeIndex(int index) { return CCList::removeIndex(index); }
    bool move(const T *item, int index) { return CCList::move(item, index); }
    int find(const T *item) const { return CCList::find(item); }
    bool contains(const T *item) const { return CCList::contains(item); }
    bool isEmpty() const { return CCList::isEmpty(); }
    void freeList() { CCList::freeList(); }
    void truncate(int length) { CCList::truncate(length); }
    void clear() { CCList::clear(); }

    T *get(int index) const { return CCList::get<T>(index); }
    T *first() const { return CCList::first<T>(); }
    T *last() const { return CCList::last<T>(); }

    void deleteObjects() { CCList::deleteObjects<T>(); }
};
