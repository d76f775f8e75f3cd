/*
 * Pins down the behaviour of the text class CCText and of the pointer lists CCList and
 * CCTypedList, including buffer sizes, null handling and ownership. The two halves meet in
 * split(), which returns a typed list whose entries point into the text's buffer, so the text has
 * to outlive the list. The list tests work on the untyped CCList first and then on the typed form,
 * where pointer conversion between base classes matters. Deleting listed objects is an explicit
 * call, and a live-object counter shows its effect.
 */
#include "engine/CCList.h"
#include "engine/CCText.h"
#include "engine/CCTypedList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{

// Copies the entries into strings so that a whole list can be compared by content instead of by
// pointer. Each entry is read as a C string, so split() must have ended it with a zero.
std::vector<std::string> pieces(const CCTypedList<char> &list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i)
    {
        out.emplace_back(list.get(i));
    }
    return out;
}

struct SplitCase
{
    const char *text;
    const char *separator;
    // When true, only the first separator splits: "a/b/c" gives "a" and "b/c".
    bool firstOnly;
    std::vector<std::string> expected;
};

TEST(CCText, SplitKeepsEmptyEntriesAndStopsAfterFirstWhenAsked)
{
    // A text with n separators gives n + 1 entries, so "a/b/" ends with an empty one. An empty
    // separator splits nothing and returns the whole text.
    const SplitCase cases[] = {
        {"a/b/", "/", false, {"a", "b", ""}},
        {"/a", "/", false, {"", "a"}},
        {"a", "/", false, {"a"}},
        {"", "/", false, {""}},
        {"a//b", "/", false, {"a", "", "b"}},
        {"a/b/c", "/", true, {"a", "b/c"}},
        {"key::value::x", "::", false, {"key", "value", "x"}},
        {"x", "", false, {"x"}},
    };
    for (const SplitCase &c : cases)
    {
        SCOPED_TRACE(std::string("split \"") + c.text + "\" at \"" + c.separator + "\"");
        CCText text(c.text);
        CCTypedList<char> list = text.split(c.separator, c.firstOnly);
        EXPECT_EQ(pieces(list), c.expected);
        // The entries point into the text's own buffer.
        EXPECT_EQ(list.get(0), text.buffer);
    }

    // A text that was never set has no buffer and gives no entries, unlike "" above, which gives
    // one empty entry.
    CCText never;
    EXPECT_EQ(never.split("/").count(), 0);
}

TEST(CCText, SetAppendAndGrowth)
{
    CCText text;
    EXPECT_EQ(text.buffer, nullptr);
    EXPECT_EQ(text.capacity, 0);

    text.append("ab"); // behaves as set: at least 32 bytes
    EXPECT_STREQ(text.buffer, "ab");
    EXPECT_EQ(text.capacity, 32);

    // 2 + 40 characters plus the terminating zero need 43 bytes, which is more than the 32 already
    // there.
    const std::string longText(40, 'x');
    text.append(longText.c_str());
    EXPECT_EQ(text.length, 42);
    EXPECT_EQ(text.capacity, 43); // exact growth beyond the minimum
    EXPECT_EQ(std::string(text.buffer), "ab" + longText);

    // Null is ignored by both calls; set(nullptr) does not clear the text.
    text.append(nullptr);
    text.set(nullptr);
    EXPECT_EQ(text.length, 42);

    // Appending a piece of itself survives the buffer moving.
    CCText self("0123456789012345678901234567890"); // 31 chars fill the 32 bytes
    // The piece from offset 20 is 11 characters long, so 31 + 11 + 1 = 43 bytes are needed and the
    // 32-byte buffer must grow while the argument still points into it.
    self.append(self.buffer + 20);
    EXPECT_STREQ(self.buffer, "0123456789012345678901234567890"
                              "01234567890");

    // The integer constructor makes room for that many characters plus the terminator and starts
    // as "", not as a null buffer.
    CCText reserved(100);
    EXPECT_EQ(reserved.length, 0);
    EXPECT_EQ(reserved.capacity, 101);
    EXPECT_STREQ(reserved.buffer, "");
}

TEST(CCText, SetLengthGrowsInBlocksAndDropsContents)
{
    CCText text("abc");
    ASSERT_EQ(text.capacity, 32);
    // 10 characters and a terminator fit into 32 bytes, so the buffer stays and a zero is written
    // at index 10.
    text.setLength(10);
    EXPECT_EQ(text.capacity, 32); // fits: contents kept
    EXPECT_EQ(text.buffer[0], 'a');
    EXPECT_EQ(text.buffer[10], 0);

    // 41 bytes are needed and the capacity goes to 64, whereas append() above grew to exactly 43.
    text.setLength(40);
    EXPECT_EQ(text.capacity, 64);
    EXPECT_EQ(text.length, 40);
    EXPECT_EQ(text.buffer[0], 0); // old contents dropped
    EXPECT_EQ(text.buffer[40], 0);

    // Length zero gives up the buffer altogether, which leaves the same state as a text that was
    // never set.
    text.setLength(0);
    EXPECT_EQ(text.buffer, nullptr);
    EXPECT_EQ(text.length, 0);
    EXPECT_EQ(text.capacity, 0);

    // The length, not a zero byte, decides how much is stored. memcmp is needed because a string
    // comparison would stop after the 'a'.
    const char bytes[] = {'a', 0, 'b', 0, 'c'};
    text.setBytes(bytes, 5);
    EXPECT_EQ(text.length, 5);
    EXPECT_EQ(std::memcmp(text.buffer, bytes, 5), 0);
    EXPECT_EQ(text.buffer[5], 0);
}

TEST(CCText, FormattedAppends)
{
    CCText text("v=");
    // Floats are written with six decimals.
    text.appendFloat(1.5f);
    text.appendChar(',');
    // This is 2^53 + 1, which a double cannot represent, so a detour through floating point would
    // change the last digit.
    text.appendInt64(9007199254740993LL);
    text.appendChar(',');
    text.appendInt(-42);
    EXPECT_STREQ(text.buffer, "v=1.500000,9007199254740993,-42");
}

TEST(CCText, AssignTruncateAndCase)
{
    CCText source("Hello.PNG");
    CCText copy;
    copy.assign(source);
    EXPECT_STREQ(copy.buffer, "Hello.PNG");
    // The copy has a buffer of its own, so later edits to the source do not reach it.
    EXPECT_NE(copy.buffer, source.buffer);

    // Assigning a text to itself must not release the buffer before it is read.
    copy.assign(copy);
    EXPECT_STREQ(copy.buffer, "Hello.PNG");

    CCText empty;
    // Copying a text that was never set takes the target back to a null buffer instead of "".
    copy.assign(empty);
    EXPECT_EQ(copy.buffer, nullptr);
    EXPECT_EQ(copy.capacity, 0);
    // Callers that need a C string get "" for a text that was never set, and the text itself
    // once it is.
    EXPECT_STREQ(copy.cString(), "");
    EXPECT_EQ(source.cString(), source.buffer);

    source.toLower();
    EXPECT_STREQ(source.buffer, "hello.png");
    // Removes four characters: the 9 of "hello.png" become 5.
    source.stripLast4();
    EXPECT_STREQ(source.buffer, "hello");
    source.replaceChar('l', 'L');
    EXPECT_STREQ(source.buffer, "heLLo");
    // A length past the end changes nothing; truncate() only shortens.
    source.truncate(10);
    EXPECT_EQ(source.length, 5);
    source.truncate(2);
    EXPECT_STREQ(source.buffer, "he");
    source.stripLast4(); // shorter than an extension: empty, not negative
    EXPECT_EQ(source.length, 0);
    EXPECT_STREQ(source.buffer, "");
}

struct EditCase
{
    const char *name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    std::string (*edit)();
    const char *expected;
};

// Applies one edit to a text made from start and copies the result out before that text is
// destroyed. A null buffer is reported as "<null>", since a std::string cannot be built from a
// null pointer.
template <typename F> std::string run(const char *start, F f)
{
    CCText text(start);
    f(text);
    return text.buffer ? text.buffer : "<null>";
}

TEST(CCText, PieceOperations)
{
    // Methods that are handed a source text replace the current text with the piece they find.
    // Without a separator they differ: beforeFirst() takes the whole source, while afterFirst()
    // leaves the current text alone. After removeBetween() cuts "[1]" from "a[1]b[2]c", the rest
    // is kept only up to the next start marker, which gives "ab".
    const EditCase cases[] = {
        {"lastPathComponent of dir/file.png",
         [] { return run("dir/file.png", [](CCText &t) { t.lastPathComponent(); }); }, "file.png"},
        {"lastPathComponent of file.png", [] { return run("file.png", [](CCText &t) { t.lastPathComponent(); }); },
         "file.png"},
        {"lastPathComponent of a/b/", [] { return run("a/b/", [](CCText &t) { t.lastPathComponent(); }); }, ""},
        {"beforeFirst", [] { return run("", [](CCText &t) { t.beforeFirst("k=v=w", "="); }); }, "k"},
        {"beforeFirst without separator", [] { return run("", [](CCText &t) { t.beforeFirst("kvw", "="); }); }, "kvw"},
        {"afterFirst", [] { return run("", [](CCText &t) { t.afterFirst("k=v=w", "="); }); }, "v=w"},
        {"afterFirst without separator keeps this",
         [] { return run("old", [](CCText &t) { t.afterFirst("kvw", "="); }); }, "old"},
        {"afterFirst of its own buffer", [] { return run("k=v", [](CCText &t) { t.afterFirst(t.buffer, "="); }); },
         "v"},
        {"between", [] { return run("", [](CCText &t) { t.between("<a>x</a>", "<a>", "</a>"); }); }, "x"},
        {"between without start marker", [] { return run("", [](CCText &t) { t.between("x</a>y", "<a>", "</a>"); }); },
         "x"},
        {"removeBetween", [] { return run("a[cut]b", [](CCText &t) { t.removeBetween("[", "]"); }); }, "ab"},
        {"removeBetween drops a second start",
         [] { return run("a[1]b[2]c", [](CCText &t) { t.removeBetween("[", "]"); }); }, "ab"},
        {"removeBetween without marker", [] { return run("abc", [](CCText &t) { t.removeBetween("[", "]"); }); },
         "abc"},
        {"spliceAt", [] { return run("x=1;y", [](CCText &t) { t.spliceAt("x=", "1;"); }); }, "x=1;y"},
        {"spliceAt without insert in text", [] { return run("ab", [](CCText &t) { t.spliceAt("a", "Z"); }); }, "aZab"},
        {"replaceAll", [] { return run("a.b.c", [](CCText &t) { t.replaceAll(".", "::"); }); }, "a::b::c"},
        {"replaceAll at the ends", [] { return run(".a.", [](CCText &t) { t.replaceAll(".", "-"); }); }, "-a-"},
        {"removeAll", [] { return run("a b  c", [](CCText &t) { t.removeAll(" "); }); }, "abc"},
        {"lastWord", [] { return run("", [](CCText &t) { t.lastWord("one two three"); }); }, "three"},
        {"lastWord single", [] { return run("", [](CCText &t) { t.lastWord("one"); }); }, "one"},
    };
    for (const EditCase &c : cases)
    {
        EXPECT_EQ(c.edit(), c.expected) << c.name;
    }
}

TEST(CCText, Comparisons)
{
    EXPECT_TRUE(CCText::equals("a", "a"));
    EXPECT_FALSE(CCText::equals("a", nullptr));
    // Null equals nothing, not even another null.
    EXPECT_FALSE(CCText::equals(nullptr, nullptr));
    EXPECT_FALSE(CCText::contains(nullptr, "a"));
    EXPECT_FALSE(CCText::contains("a", nullptr));
    EXPECT_TRUE(CCText::contains("abc", "bc"));
    EXPECT_TRUE(CCText::startsWith("abc", "ab"));
    EXPECT_FALSE(CCText::startsWith("cab", "ab"));
    EXPECT_FALSE(CCText::startsWith(nullptr, "ab"));

    CCText empty;
    CCText cleared("");
    // For an empty text, set or not, both operators answer false, so != cannot be replaced by a
    // negated ==. Code that tests for emptiness has to look at the length.
    for (const CCText *t : {&empty, &cleared})
    {
        EXPECT_FALSE(*t == "");
        EXPECT_FALSE(*t != "");
        EXPECT_FALSE(*t == "x");
        EXPECT_FALSE(*t != "x");
    }
    CCText abc("abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_FALSE(abc != "abc");
    EXPECT_TRUE(abc != "abd");
    EXPECT_FALSE(abc == nullptr);
    EXPECT_TRUE(abc != nullptr);
    EXPECT_TRUE(abc == CCText("abc"));
}

// A long run of adds (a split of a large file makes one entry per line) moves the storage only
// a logarithmic number of times, so it stays linear.
TEST(CCList, ManyAddsMoveTheStorageRarely)
{
    CCList list;
    int moves = 0;
    void *const *storage = nullptr;
    for (int i = 0; i < 100000; ++i)
    {
        // The list stores bare pointers and keeps duplicates, so adding the same address again and
        // again is fine.
        list.add(&moves);
        // A changed address counts as a move, and so does the first allocation. Doubling from 16
        // entries reaches room for 131072 after 14 allocations, which is below the limit of 20.
        if (list.items != storage)
        {
            ++moves;
            storage = list.items;
        }
    }
    EXPECT_LE(moves, 20);
    CCText lines(std::string(100000, '\n').c_str());
    CCTypedList<char> pieces = lines.split("\n");
    EXPECT_EQ(pieces.count(), 100001);
}

TEST(CCList, GrowthOrderAndRemoval)
{
    // Only the addresses are used; the integers are never read, so they need no initial values.
    int values[40];
    CCList list;
    EXPECT_EQ(list.items, nullptr);
    for (int i = 0; i < 17; ++i)
    {
        list.add(&values[i]);
        // The first add makes room for 16 entries and the seventeenth doubles it.
        EXPECT_EQ(list.capacity(), i < 16 ? 16 : 32);
    }

    // After the insert at 0 the list reads 30, 0, 1, 2, 3, 4 and so on, so the insert at 5 lands
    // before value 4 and pushes it to index 6.
    list.insert(&values[30], 0);
    list.insert(&values[31], 5);
    list.insert(&values[32], 100); // past the end appends
    ASSERT_EQ(list.count(), 20);
    EXPECT_EQ(list.get<int>(0), &values[30]);
    EXPECT_EQ(list.get<int>(1), &values[0]);
    EXPECT_EQ(list.get<int>(5), &values[31]);
    EXPECT_EQ(list.get<int>(6), &values[4]);
    EXPECT_EQ(list.last<int>(), &values[32]);

    EXPECT_TRUE(list.remove(&values[31]));
    // The first call took out the only entry with this address and closed the gap, so a second
    // call finds nothing and reports false.
    EXPECT_FALSE(list.remove(&values[31]));
    EXPECT_EQ(list.get<int>(5), &values[4]);
    EXPECT_EQ(list.get<int>(4), &values[3]);

    // The target index counts in the list without the moved entry: 0, 1, 2, 3 becomes 0, 1, 2, 30,
    // 3.
    EXPECT_TRUE(list.move(&values[30], 3));
    EXPECT_EQ(list.get<int>(2), &values[2]);
    EXPECT_EQ(list.get<int>(3), &values[30]);
    EXPECT_TRUE(list.move(&values[30], 0));
    EXPECT_EQ(list.first<int>(), &values[30]);
    EXPECT_EQ(list.get<int>(3), &values[2]);

    // Truncating keeps the front and the storage; a length past the end or below zero is no change.
    void **storage = list.items;
    list.truncate(25);
    list.truncate(-1);
    EXPECT_EQ(list.count(), 19);
    // What remains is value 30, moved to the front above, and value 0.
    list.truncate(2);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.last<int>(), &values[0]);
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.items, storage);
    list.add(&values[9]);
    EXPECT_EQ(list.first<int>(), &values[9]);

    // Reserving keeps the entries and only ever grows the room.
    list.reserve(100);
    // The room becomes exactly what was asked for and is not rounded up to a power of two.
    EXPECT_EQ(list.capacity(), 100);
    EXPECT_EQ(list.first<int>(), &values[9]);
    list.reserve(10);
    EXPECT_EQ(list.capacity(), 100);

    // Unlike clear(), this gives up the storage as well as the entries.
    list.freeList();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.items, nullptr);
}

// Counts its living instances, so a test can tell whether objects were really deleted. The
// destructor is virtual because derived objects are deleted through this type.
struct Counted
{
    static int alive;
    Counted() { ++alive; }
    virtual ~Counted() { --alive; }
};
int Counted::alive = 0;
struct CountedChild : Counted
{
    // Gives the derived class memory of its own, which is released only if its destructor runs
    // too.
    CCText name{"child"};
};

TEST(CCList, DeleteObjectsThroughVirtualDestructorsSkippingNulls)
{
    CCList list;
    list.add(new Counted());
    list.add(nullptr);
    // The untyped list must hold the address of the type it is read back as, here Counted, so the
    // conversion happens before the pointer loses its type.
    list.add(static_cast<Counted *>(new CountedChild()));
    EXPECT_EQ(Counted::alive, 2);
    list.deleteObjects<Counted>();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.items, nullptr);
}

// A class whose Counted part does not start at the object's own address: read back from untyped
// storage with the wrong cast it would be off by that distance.
struct Tagged
{
    virtual ~Tagged() = default;
    long tag = 0;
};
// Tagged comes first and has data, so the Counted part lies further into the object.
struct NamedCounted : Tagged, Counted
{
};

TEST(CCTypedList, EntriesGoInAndComeOutAsTheListsClass)
{
    // Checked at compile time: even a const list hands out Counted pointers, and a typed list
    // cannot be passed where a CCList is expected, which would let unconverted pointers in.
    static_assert(std::is_same_v<decltype(std::declval<const CCTypedList<Counted> &>().get(0)), Counted *>);
    static_assert(!std::is_convertible_v<CCTypedList<Counted> &, CCList &>, "the untyped storage stays private");

    NamedCounted *named = new NamedCounted();
    Counted *asCounted = named;
    // Without different addresses the checks below would pass even with a wrong cast.
    ASSERT_NE(static_cast<void *>(asCounted), static_cast<void *>(named));

    CCTypedList<Counted> list;
    // The pointer is converted to Counted on the way in. find(), move() and contains() convert
    // their argument the same way, so they match although the original address differs.
    list.add(named);
    list.insert(new Counted(), 0);
    EXPECT_EQ(list.get(1), asCounted);
    EXPECT_EQ(list.last(), asCounted);
    EXPECT_EQ(list.find(named), 1);
    EXPECT_TRUE(list.move(named, 0));
    EXPECT_EQ(list.first(), asCounted);

    // Moving empties the source, so the objects are reachable through one list only and are not
    // deleted twice.
    CCTypedList<Counted> moved(std::move(list));
    EXPECT_TRUE(list.isEmpty());
    ASSERT_EQ(moved.count(), 2);
    EXPECT_TRUE(moved.contains(named));
    moved.deleteObjects();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(moved.count(), 0);
}

} // namespace
