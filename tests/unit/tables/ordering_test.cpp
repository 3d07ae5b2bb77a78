// Sorts, indexes, searches and links over table files.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <thread>

#include "runtime/files/file_block.h"
#include "runtime/number_text.h"
#include "tables/query/condition/record_search.h"
#include "tables/query/condition/value_tests.h"
#include "tables/query/index/index_builder.h"
#include "tables/query/index/indexed_table.h"
#include "tables/query/keys/stored_range.h"
#include "tables/query/links/linked_records.h"
#include "tables/query/sort/merge_sorter.h"
#include "tables/query/sort/table_sort.h"
#include "tables/query/table_info.h"
#include "tables/values/field_access.h"
#include "unit/tables/query_fixture.h"

namespace tuvak::test {
namespace {

// Most helpers name a table and open it afresh, so a test sees what is on file and not what an
// earlier open had in memory. Tests that need one table kept open across changes hold the layout
// themselves.
class Ordering : public QueryTest {
protected:
    /// "cis" counts the records.
    static void makeNames(std::string_view moreItems = "") {
        std::vector<std::string> rows;
        for (const std::string name : {"chata", "hora", "čaj", "ikona", "cibule", "hora"}) {
            // "cis" is taken from the size before the push, so it runs from 1 to 6. "castka" is a
            // quarter of it kept to one decimal: 1 gives 0.25, shown as 0.3, and 6 gives 1.5. The
            // name "hora" occurs as 2 and 6, which makes the tie that the stability checks rely
            // on.
            rows.push_back("cis=" + std::to_string(rows.size() + 1) + ";jmeno:=\"" + name + "\";castka=cis/4");
        }
        makeTable("(cis(dd:6:0),jmeno(re:9),castka(dd:6:1)" + std::string(moreItems) + ") zak", rows);
    }

    // Tells only whether the sort succeeded. Tests that ask whether records were moved call
    // sortTableByKeys themselves.
    static bool sort(std::string_view table, std::string_view keys, const SortOptions& options = {}) {
        const auto layout = relation(table);
        return sortTableByKeys(*layout, keysOf(keys, *layout), settings(), options).has_value();
    }

    /// Tree 1 of the first keys, tree 2 of the second, and so on.
    static bool buildTrees(std::string_view file, std::initializer_list<std::string_view> keyLists) {
        // The keys are resolved against "zak" whatever index file is named. Each plan holds a bare
        // pointer to this layout's table, so the layout has to live until the build has returned.
        const auto layout = opened("zak");
        std::vector<TreePlan> trees;
        for (const auto keys : keyLists)
            trees.push_back({int(trees.size()) + 1, layout->table.get(), keysOf(keys, *layout)});
        return buildMultiIndex(file, trees, settings());
    }

    // Number 0 appends a fresh record. Any other number is read first, so fields that the program
    // does not assign keep their stored values in the rewrite.
    static bool write(Layout& layout, RecordNumber number, const std::string& program) {
        Record record = layout.definition->newRecord();
        if (number == 0) return run(program, layout, record) && layout.table->append(record);
        return wasRead(layout.table->read(number, record)) && run(program, layout, record) &&
               layout.table->rewrite(number, record);
    }

    /// "cis" of the record found.
    static std::string search(std::string_view table, std::string_view text, Direction direction = Direction::Forward) {
        // "none" stands for any result that wasRead rejects, so tests that must tell a miss from a
        // failure look at takeError as well.
        const auto layout = opened(table);
        Record record;
        const auto condition = evalConditionClean(Answers(text), *layout).value();
        return wasRead(findNextMatchingRecord(*layout->table, condition, record, settings().tables, direction))
                   ? show("cis", *layout, record)
                   : "none";
    }

    // Counts the entries of the test directory itself, without descending. The sort tests use it
    // to show that no working file stays behind.
    std::ptrdiff_t fileCount() const {
        return std::distance(std::filesystem::directory_iterator(directory_.path()), {});
    }

    // Flips the lowest bit in the first byte of the last occurrence of the text, so a second flip
    // restores it: "cibule" becomes "bibule" and can be turned back under that name. The text must
    // occur in the file, since its position is used as an index directly.
    void damage(const std::string& name, std::string_view text) const {
        std::string bytes = directory_.read(name);
        bytes[bytes.rfind(text)] ^= 1;
        directory_.write(name, bytes);
    }
};

TEST_F(Ordering, SortIsCzechAndStableAndKeepsTheFileTime) {
    makeNames(",pozn(rv:30),text(tx:60)");
    // Only record 3 gets values in the two added fields, so a sort that moved the fixed fields
    // without them would be noticed.
    ASSERT_TRUE(write(*opened("zak", OpenMode::Update), 3, "pozn:=\"zelený\";text:=\"dlouhý text\""));
    const auto longAgo = std::filesystem::last_write_time("zak.rda") - std::chrono::hours(100);
    // The time is set 100 hours back so that a file time renewed by the sort could not be mistaken
    // for the kept one.
    std::filesystem::last_write_time("zak.rda", longAgo);

    ASSERT_TRUE(sort("zak", "jmeno."));
    // Czech order puts "č" behind "c" and "ch" behind "h", hence "čaj" after "cibule" and "chata"
    // after both "hora".
    EXPECT_EQ(column("zak", "jmeno"), "cibule,čaj,hora,hora,chata,ikona");
    // The two "hora" records, 2 and 6, stay in their order in the file.
    EXPECT_EQ(column("zak", "cis"), "5,3,2,6,1,4");
    // Record 3 is now second, so its values are followed by the four empty ones of the records
    // behind it.
    EXPECT_EQ(column("zak", "pozn") + "|" + column("zak", "text"), "zelený,,,,|dlouhý text,,,,");
    EXPECT_LT(std::filesystem::last_write_time("zak.rda"), longAgo + std::chrono::seconds(1));
    ASSERT_TRUE(sort("zak", "jmeno:1-,castka-."));
    // Only one character of the name counts here, so "chata" falls among the words with "c" and
    // not behind "h". Ties go by falling "castka": 6 (1.5) before 2 (0.5), then 5 (1.25) before 1
    // (0.25), with "čaj" ahead of both because "č" ranks above "c".
    EXPECT_EQ(column("zak", "cis"), "4,6,2,3,5,1");
    EXPECT_EQ(fileCount(), 1);
}

TEST_F(Ordering, SortMergesRunsBeyondItsMemory) {
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> values;
    std::vector<std::string> rows;
    for (int i = 1; i <= 3000; ++i) {
        // Keys run from -250 to 249, so 3000 records are bound to repeat some and the merge has to
        // keep ties in order across runs.
        values.emplace_back(int(random() % 500) - 250, i);
        rows.push_back("k=" + std::to_string(values.back().first) + ";cis=" + std::to_string(i));
    }
    makeTable("(k(dd:6:0),cis(dd:6:0)) velka", rows);
    // 5000 bytes for 3000 records is less than two bytes a record, so the sort cannot hold them at
    // once.
    ASSERT_TRUE(sort("velka", "k.", {.memoryLimit = 5000}));

    // Pairs compare by key and then by "cis", which grows with the place in the file, so a plain
    // sort gives the stable order.
    std::ranges::sort(values);
    std::string expected;
    for (const auto& value : values) expected += (expected.empty() ? "" : ",") + std::to_string(value.second);
    EXPECT_EQ(column("velka", "cis"), expected);
    EXPECT_EQ(fileCount(), 1);

    // Memory too small for a single record: each makes a run of its own.
    makeNames();
    ASSERT_TRUE(sort("zak", "jmeno-.", {.memoryLimit = 8}));
    // Falling order reverses the names but not the ties: "hora" is still 2 before 6.
    EXPECT_EQ(column("zak", "cis"), "4,1,2,6,3,5");
    // The two files are the tables themselves, "velka" from above and "zak".
    EXPECT_EQ(fileCount(), 2);
}

/// The spill of a sort, held in memory.
class SpillInMemory final : public SortSpill {
public:
    bool append(std::string_view bytes) override {
        bytes_.append(bytes);
        return true;
    }
    bool read(std::uint64_t offset, char* bytes, std::size_t size) override {
        // A range that reaches past what was appended fails as a whole, so a wrong offset in the
        // sorter ends the drain and cannot pass as data.
        if (offset + size > bytes_.size()) return false;
        std::memcpy(bytes, bytes_.data() + offset, size);
        return true;
    }

private:
    std::string bytes_;
};

TEST(MergeSorter, OrdersKeysThatDifferInAnyBitsStablyInMemoryAndInRuns) {
    // Eight key bytes read as one number, highest first; the passes over it take windows of bits from the lowest that
    // differs, and a stretch of equal numbers is ordered by the next eight bytes.
    const auto number = [](std::uint64_t value, std::size_t length) {
        // Writes the number with its highest byte first, so comparing keys byte by byte compares
        // the numbers. A length of 3 keeps only the top three bytes, and bytes beyond the eighth
        // stay zero.
        std::string key(length, '\0');
        for (std::size_t i = 0; i < std::min<std::size_t>(length, 8); ++i) key[i] = char(value >> (56 - 8 * i));
        return key;
    };
    struct Case {
        const char* name;
        std::function<std::string(std::mt19937_64&)> key;
    };
    // Each case varies chosen bits. In "behind eight alike bytes" the first eight bytes tie for
    // all keys and the next eight must decide. In "behind varying first bytes" there are three
    // leading numbers, and only the ninth byte, 0 to 3, separates keys that share one.
    const Case cases[] = {
        {"bits across a window", [&](auto& random) { return number((random() % 16) << 10, 8); }},
        {"highest bits only", [&](auto& random) { return number(random() << 61, 8); }},
        {"lowest and highest", [&](auto& random) { return number((random() % 2) | (random() << 63), 8); }},
        {"many distinct", [&](auto& random) { return number(random() % 64 * 0x9E3779B97F4A7C15, 8); }},
        {"all alike", [&](auto&) { return number(0x0123456789ABCDEF, 8); }},
        {"three bytes", [&](auto& random) { return number(random(), 3); }},
        {"behind eight alike bytes",
         [&](auto& random) { return std::string(8, 'k') + number(random() << 60 | random() % 4, 11); }},
        {"behind varying first bytes",
         [&](auto& random) { return number(random() % 3 << 40, 8) + char(random() % 4); }},
    };
    for (const auto& [name, makeKey] : cases) {
        for (const std::size_t count : {1, 300, 5000}) {
            // At 100 bytes even 300 of the shortest keys do not fit, as three bytes each already
            // make 900, so that limit drives the keys through the spill. The default limit covers
            // the path in memory.
            for (const std::size_t memory : {MergeSorter::kDefaultMemory, std::size_t{65536}, std::size_t{100}}) {
                // Seeded by the count alone, so the three memory limits are given the same keys
                // and must yield the same order.
                std::mt19937_64 random(count);
                std::vector<std::string> keys;
                for (std::size_t i = 0; i < count; ++i) keys.push_back(makeKey(random));
                SpillInMemory spill;
                // The key length is fixed for the whole sorter and taken from the first key, so a
                // case has to make keys of one length.
                MergeSorter sorter(keys[0].size(), spill, memory);
                for (std::size_t i = 0; i < count; ++i) {
                    // Payloads of several lengths.
                    char* const key = sorter.add(std::to_string(i) + std::string(i % 5, '.'));
                    // add takes the payload and returns the place for the key, which is filled
                    // here before the next add. A null pointer is taken as failure.
                    ASSERT_NE(key, nullptr);
                    std::memcpy(key, keys[i].data(), keys[i].size());
                }
                std::vector<std::size_t> sorted;
                ASSERT_TRUE(sorter.drain([&](std::string_view payload) {
                    // stoul stops at the first dot, so the payload of record 12, "12..", gives
                    // back 12.
                    sorted.push_back(std::stoul(std::string(payload)));
                    return true;
                }));
                std::vector<std::size_t> expected(count);
                std::iota(expected.begin(), expected.end(), 0);
                // Strings compare their bytes as unsigned, which ranks 0x80 above 0x7F as the
                // sorter must. Equal keys keep the order in which they were added.
                std::ranges::stable_sort(expected, [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
                EXPECT_EQ(sorted, expected) << name << ", " << count << " keys in " << memory << " bytes";
            }
        }
    }
}

TEST_F(Ordering, LargeSortInMemoryIsStableOnEveryKey) {
    // Enough records that the slots are ordered byte by byte; keys with ties, negative numbers and a second key.
    std::mt19937 random(11);
    std::vector<std::tuple<int, std::string, int>> values;
    std::vector<std::string> rows;
    for (int i = 1; i <= 3000; ++i) {
        // Only 40 values, from -20 to 19, are spread over 3000 records, so long stretches of ties
        // test stability on the first sort.
        const int k = int(random() % 40) - 20;
        // No "ch", which a Czech sort places behind "h".
        const std::string name = std::string(1, "abd"[random() % 3]) + char('a' + random() % 26);
        values.emplace_back(k, name, i);
        rows.push_back("k=" + std::to_string(k) + ";cis=" + std::to_string(i) + ";jmeno:=\"" + name + "\"");
    }
    makeTable("(k(dd:6:0),cis(dd:6:0),jmeno(re:9)) velka", rows);
    // Sorts the list in place, so the second call starts from the order left by the first, just as
    // the second sort of the table does.
    const auto expected = [&](auto before) {
        std::ranges::stable_sort(values, before);
        std::string text;
        for (const auto& value : values) text += (text.empty() ? "" : ",") + std::to_string(std::get<2>(value));
        return text;
    };

    ASSERT_TRUE(sort("velka", "k."));
    EXPECT_EQ(column("velka", "cis"),
              expected([](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); }));
    ASSERT_TRUE(sort("velka", "jmeno,k-."));
    // The minus behind "k" turns only that part round: names still rise, while equal names go from
    // the highest number to the lowest.
    EXPECT_EQ(column("velka", "cis"), expected([](const auto& a, const auto& b) {
                  return std::get<1>(a) != std::get<1>(b) ? std::get<1>(a) < std::get<1>(b)
                                                          : std::get<0>(a) > std::get<0>(b);
              }));
}

TEST_F(Ordering, FailedSortLeavesTheOldTable) {
    makeNames();
    const std::string before = directory_.read("zak.rda");
    // The exception thrown from the start callback has to come through to the caller, with the
    // table still byte for byte as it was.
    EXPECT_THROW(sort("zak", "jmeno.", {.onStart = [] { throw Abort{}; }}), Abort);
    EXPECT_EQ(directory_.read("zak.rda"), before);

    // One changed bit in a record must make the sort fail with 339. The file is then compared with
    // its damaged state, since a failed sort must not replace even a damaged table.
    damage("zak.rda", "ikona");
    const std::string damaged = directory_.read("zak.rda");
    EXPECT_FALSE(sort("zak", "jmeno."));
    EXPECT_EQ(takeError(), 339);
    EXPECT_EQ(directory_.read("zak.rda"), damaged);
    // A failed sort must not leave this file behind either.
    EXPECT_FALSE(directory_.has("zak.rd$"));
}

TEST_F(Ordering, StoredOrderIsRecognised) {
    makeNames(",dat(nd:10),obd(no:7),kod(pz:6),psc(bc:7),pozn(rv:9)");
    for (const char* keys : {"jmeno:3:2-,cis.", "dat:2,obd:1,kod:4:2,psc:5:2,pozn:1:3."}) {
        ASSERT_TRUE(sort("zak", keys));
        const auto layout = opened("zak");
        EXPECT_EQ(checkStoredKeyOrder(*layout->table, keysOf(keys, *layout)), StoredOrder::Current) << keys;
        // A different key list must be told apart even when it uses the same field: "jmeno:2:2-"
        // differs from "jmeno:3:2-" in one number only.
        EXPECT_EQ(checkStoredKeyOrder(*layout->table, keysOf("jmeno:2:2-.", *layout)), StoredOrder::Other);
    }
    ASSERT_TRUE(sort("zak", "cis."));
    const auto layout = opened("zak", OpenMode::Update);
    // "cis" now reads 1, 2, 3, 4, 0, 6. The table still counts as sorted by this key, only no
    // longer up to date, which is why the answer below is Outdated and not Other.
    ASSERT_TRUE(write(*layout, 5, "cis=0"));
    EXPECT_EQ(checkStoredKeyOrder(*layout->table, keysOf("cis.", *layout)), StoredOrder::Outdated);
    // Records 1 to 4 are in order and the fifth falls back to 0, so the sorted part ends at 4.
    EXPECT_EQ(measureSortedPrefix(*layout->table, keysOf("cis.", *layout), OrderNotice::Silent), 4);
    // The record with 0 lies behind the sorted part, where a bisection alone would miss it.
    EXPECT_EQ(search("zak", "cis 0"), "0");
}

TEST_F(Ordering, TableInOrderIsNotMovedAndNeighboursAreComparedToTheKeyThatDecides) {
    // The order check builds a key part only when the parts before it are equal: ties, later parts that run
    // backwards behind a deciding first part, and descending parts.
    struct Case {
        std::vector<std::string> rows;
        const char* keys;
        bool moved;
        const char* order;
    };
    const auto row = [](int a, const char* b, int c) {
        return "a=" + std::to_string(a) + ";b:=\"" + b + "\";c=" + std::to_string(c);
    };
    // In the first case "x" before "y" already decides, so "c" falling from 3 to 2 must not count
    // as disorder. In the third both earlier parts tie and the same fall in "c" does count. "ch"
    // before "h" is out of order in Czech, so that pair is swapped.
    const Case cases[] = {
        {{row(1, "x", 3), row(1, "y", 2), row(2, "a", 1)}, "a,b,c.", false, "3,2,1"},
        {{row(1, "y", 3), row(1, "x", 2), row(2, "a", 1)}, "a,b,c.", true, "2,3,1"},
        {{row(1, "x", 2), row(1, "x", 1), row(2, "a", 3)}, "a,b,c.", true, "1,2,3"},
        {{row(1, "x", 1), row(1, "x", 2), row(1, "x", 2), row(0, "z", 9)}, "a,b,c.", true, "9,1,2,2"},
        {{row(2, "a", 1), row(1, "b", 2), row(1, "c", 3)}, "a-,b.", false, "1,2,3"},
        {{row(2, "a", 1), row(1, "c", 2), row(1, "b", 3)}, "a-,b.", true, "1,3,2"},
        {{row(1, "ch", 1), row(1, "h", 2)}, "a,b.", true, "2,1"},
        {{row(5, "", 1)}, "a,b.", false, "1"},
    };
    for (const Case& test : cases) {
        makeTable("(a(dd:4:0),b(re:6),c(dd:4:0)) zak", test.rows);
        const auto layout = relation("zak");
        // Called directly, not through the helper, because the result also says whether records
        // were moved.
        const auto result = sortTableByKeys(*layout, keysOf(test.keys, *layout), settings());
        ASSERT_TRUE(result) << test.keys;
        EXPECT_EQ(result->moved, test.moved) << test.keys << " " << test.order;
        EXPECT_EQ(column("zak", "c"), test.order) << test.keys;
    }
}

TEST_F(Ordering, OrderCheckReadsNumbersAsTheSortOrdersThem) {
    // Neighbours are ordered by the digits of their stored groups: negative numbers are stored as complements, and
    // the sort must agree with the check whatever the sign, the decimals or the direction.
    struct Case {
        // Written as program text; "c" numbers the values from 1, so the expected order reads as
        // positions in this list.
        std::vector<const char*> values;
        const char* keys;
        bool moved;
        const char* order;
    };
    // The values step from four digits to five on both sides of zero, and reach the largest number
    // that 18 digits with two decimals hold, 9999999999999999.99. In the last case the two fives
    // tie, and "c" keeps them as 1 and 2 behind the 4.
    const Case cases[] = {
        {{"-10000", "-9999", "-1", "0", "0.01", "9999", "10000"}, "a.", false, "1,2,3,4,5,6,7"},
        {{"-9999", "-10000"}, "a.", true, "2,1"},
        {{"-1.5", "-1.25", "-20000.01"}, "a.", true, "3,1,2"},
        {{"10000", "9999.99", "-0.01"}, "a-.", false, "1,2,3"},
        {{"-0.01", "9999.99"}, "a-.", true, "2,1"},
        {{"9999999999999999.99", "-9999999999999999.99"}, "a.", true, "2,1"},
        {{"-9999999999999999.99", "1", "9999999999999999.98", "9999999999999999.99"}, "a.", false, "1,2,3,4"},
        {{"5", "5", "4"}, "a,c.", true, "3,1,2"},
    };
    for (const Case& test : cases) {
        std::vector<std::string> rows;
        for (const char* value : test.values) {
            rows.push_back("a=" + std::string(value) + ";c=" + std::to_string(rows.size() + 1));
        }
        makeTable("(a(dd:18:2),c(dd:4:0)) zak", rows);
        const auto layout = relation("zak");
        const auto result = sortTableByKeys(*layout, keysOf(test.keys, *layout), settings());
        ASSERT_TRUE(result) << test.keys;
        EXPECT_EQ(result->moved, test.moved) << test.keys << " " << test.order;
        EXPECT_EQ(column("zak", "c"), test.order) << test.keys << " " << test.values.front();
    }
}

TEST_F(Ordering, SearchBisectsTheSortedPartAndReadsTheRest) {
    makeNames();
    ASSERT_TRUE(sort("zak", "jmeno."));
    // The sort left 5, 3, 2, 6, 1, 4 by "cis". The appended "auto" belongs before them all but
    // stands behind the sorted part, so only a search that also reads the rest can find it.
    ASSERT_TRUE(write(*opened("zak", OpenMode::Update), 0, "cis=7;jmeno:=\"auto\""));
    // A search that read the table in turn would fail at its first record.
    damage("zak.rda", "cibule");
    EXPECT_EQ(search("zak", "~jmeno \"HORA\""), "2");
    // Going backward finds the last of the equal names, record 6, where forward found 2.
    EXPECT_EQ(search("zak", "~jmeno \"hora\"", Direction::Backward), "6");
    // Both "hora" records pass the first test, but "cis" 2 is outside 3 to 9, so the search must
    // go on within the stretch to 6.
    EXPECT_EQ(search("zak", "~jmeno# \"ho\" && cis 3/9"), "6");
    EXPECT_EQ(search("zak", "~jmeno \"chata\""), "1");
    EXPECT_EQ(search("zak", "~jmeno \"kolo\""), "none");
    EXPECT_EQ(takeError(), 0);
    // Flipping the same bit again repairs the first record. "auto" sorts before it, so the
    // bisection has to read that record before it can turn to the rest.
    damage("zak.rda", "bibule");
    EXPECT_EQ(search("zak", "~jmeno \"auto\""), "7");

    // In falling order "auto", with "cis" 7, becomes the first record. Damaging it shows that the
    // search for 1 to 2 goes to the far end without reading from the front.
    ASSERT_TRUE(sort("zak", "cis-."));
    damage("zak.rda", "auto");
    EXPECT_EQ(search("zak", "cis 1/2"), "2");
    EXPECT_EQ(takeError(), 0);
}

TEST_F(Ordering, RepeatedSearchesOfAnOpenTableSeeEveryChange) {
    // Bisections keep the records of their first steps; "cis" 1 to 6, so the first step reads record 4.
    makeNames();
    ASSERT_TRUE(sort("zak", "cis."));
    // One reader and one condition serve the whole test, so anything the table keeps between
    // searches is carried from one step to the next.
    const auto reader = opened("zak");
    const auto condition = evalConditionClean(Answers("~cis 5"), *reader).value();
    const auto foundNumber = [&] {
        Record record;
        return wasRead(findNextMatchingRecord(*reader->table, condition, record, settings().tables))
                   ? reader->table->current()
                   : 0;
    };
    EXPECT_EQ(foundNumber(), 5);
    EXPECT_EQ(foundNumber(), 5);

    // Another open in this process: record 4 now comes first.
    ASSERT_TRUE(write(*opened("zak", OpenMode::Update), 4, "cis=5"));
    // "cis" is now 1, 2, 3, 5, 5, 6. With the old value 4 still in memory for record 4, the
    // bisection would turn right and answer 5.
    EXPECT_EQ(foundNumber(), 4);

    // Another station puts it back.
    if (fork() == 0) _exit(write(*opened("zak", OpenMode::Update), 4, "cis=4") ? 0 : 1);
    int status = 1;
    wait(&status);
    ASSERT_EQ(status, 0);
    // The reader is given 20 ms, so the test does not demand that a write by another process shows
    // at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(foundNumber(), 5);
    EXPECT_EQ(takeError(), 0);
}

TEST_F(Ordering, DeepBisectionsReadNearbyRecordsAsTheyAreNow) {
    // Beyond the steps that are kept, the last steps of a bisection lie close together and are read at once.
    constexpr int kRecords = 40000;
    std::vector<std::string> rows;
    // Only even numbers are stored, record i holding 2i, so any odd key falls in a gap between two
    // neighbours.
    for (int i = 1; i <= kRecords; ++i) rows.push_back("cis=" + std::to_string(2 * i));
    makeTable("(cis(dd:6:0)) velka", rows);
    ASSERT_TRUE(sort("velka", "cis."));
    settings().tables.binarySearch = true;
    const auto reader = opened("velka");
    const auto foundNumber = [&](int key) {
        const auto condition = evalConditionClean(Answers("cis==" + std::to_string(key)), *reader).value();
        Record record;
        return wasRead(findNextMatchingRecord(*reader->table, condition, record, settings().tables))
                   ? reader->table->current()
                   : 0;
    };
    // Covers the first and last records, two neighbours deep in the table (60002 is record 30001),
    // a gap beside them, and a key below the lowest. The number 0 means nothing was found.
    for (const auto& [key, number] : std::vector<std::pair<int, RecordNumber>>{
             {2, 1}, {3, 0}, {60002, 30001}, {60004, 30002}, {60001, 0}, {2 * kRecords, kRecords}, {1, 0}}) {
        EXPECT_EQ(foundNumber(key), number) << key;
    }

    // A write elsewhere in this process moves a record that the last search read within its neighbours' order.
    EXPECT_EQ(foundNumber(60002), 30001);
    // 60001 still lies between its neighbours 60000 and 60004, so the table stays in order and a
    // bisection remains valid. Only the answers change: 60001 is now found and 60002 is not, which
    // a kept copy of the record would get wrong.
    ASSERT_TRUE(write(*opened("velka", OpenMode::Update), 30001, "cis=60001"));
    EXPECT_EQ(foundNumber(60001), 30001);
    EXPECT_EQ(foundNumber(60002), 0);
    EXPECT_EQ(foundNumber(60004), 30002);
    EXPECT_EQ(takeError(), 0);
}

TEST_F(Ordering, LookUpsThatGuessFindWhatABisectionFinds) {
    // In a table that is surely in order a look-up by number goes where the numbers read so far say; however the
    // numbers grow, it must land where a bisection would, in either order and in either direction.
    constexpr int kRecords = 3000;
    std::mt19937 random(7);
    // Each function gets the previous value and the record's number, and none of them ever falls.
    // "clustered" gives 0 for records 1 to 44, then 45 to 49, then jumps to 100000, so guessing
    // from the spread goes far astray. "random" adds 0, 1, 8 or 27, which leaves both repeats and
    // gaps.
    const std::vector<std::pair<const char*, std::function<long(long, long)>>> growths{
        {"even", [](long, long i) { return 3 * i; }},
        {"clustered", [](long, long i) { return i / 50 * 100000 + (i % 50 < 45 ? 0 : i); }},
        {"random", [&](long before, long) { return before + static_cast<long>(std::pow(random() % 4, 3)); }},
        {"squares", [](long, long i) { return i * i; }},
    };
    for (const auto& [name, grow] : growths) {
        std::vector<long> values;
        std::vector<std::string> rows;
        for (long i = 1, value = 0; i <= kRecords; ++i) {
            value = grow(value, i);
            values.push_back(value);
            rows.push_back("cis=" + std::to_string(value));
        }
        std::ranges::sort(values);
        makeTable("(cis(dd:9:0)) rada", rows);
        // Seeks one number below the lowest and one above the highest, then every seventh value
        // and the number after it, which is often missing: in "even" no such number is a multiple
        // of 3.
        std::vector<long> sought{values.front() - 1, values.back() + 1};
        for (std::size_t i = 0; i < values.size(); i += 7) sought.insert(sought.end(), {values[i], values[i] + 1});
        for (const bool descending : {false, true}) {
            ASSERT_TRUE(sort("rada", descending ? "cis-." : "cis."));
            std::vector<long> order = values;
            // Equal values cannot be told apart in this list, so reversing it gives the falling
            // order although the sort itself keeps ties as they stood.
            if (descending) std::ranges::reverse(order);
            const auto reader = opened("rada");
            const auto found = [&](const std::string& text, Direction direction) {
                const auto condition = evalConditionClean(Answers(text), *reader).value();
                Record record;
                if (!wasRead(findNextMatchingRecord(*reader->table, condition, record, settings().tables, direction)))
                    return RecordNumber{0};
                // The record found is the one that reading it gives, wherever the search took it from.
                const RecordNumber number = reader->table->current();
                // The record is read again by its number and compared. Only as many bytes as this
                // read yields are compared, since the record from the search may be longer.
                Record again;
                EXPECT_TRUE(wasRead(reader->table->read(number, again)));
                EXPECT_TRUE(record.size() >= again.size() && std::equal(again.begin(), again.end(), record.begin()))
                    << text;
                return number;
            };
            // The first record from the front, or the last from the back, that meets the test.
            const auto expected = [&](auto meets, Direction direction) -> RecordNumber {
                if (direction == Direction::Forward) {
                    const auto at = std::ranges::find_if(order, meets);
                    return at == order.end() ? 0 : at - order.begin() + 1;
                }
                // The distance to the reverse end is already the number counted from 1: a match on
                // the last of 3000 records gives 3000, on the first gives 1.
                const auto at = std::ranges::find_if(order.rbegin(), order.rend(), meets);
                return at == order.rend() ? 0 : order.rend() - at;
            };
            for (const long key : sought) {
                const std::string k = std::to_string(key);
                const auto context = std::string(name) + (descending ? " down " : " up ") + k;
                EXPECT_EQ(found("cis==" + k, Direction::Forward),
                          expected([&](long v) { return v == key; }, Direction::Forward))
                    << context;
                // Repeats make the directions differ: in rising "clustered", the value 0 is found
                // as record 1 forward and as record 44 backward.
                EXPECT_EQ(found("cis==" + k, Direction::Backward),
                          expected([&](long v) { return v == key; }, Direction::Backward))
                    << context;
                // In rising order this is the start of the stretch that meets the test. In falling
                // order the highest value comes first, so the answer is record 1 whenever any
                // record qualifies.
                EXPECT_EQ(found("cis>=" + k, Direction::Forward),
                          expected([&](long v) { return v >= key; }, Direction::Forward))
                    << context;
                EXPECT_EQ(found("cis<=" + k, Direction::Backward),
                          expected([&](long v) { return v <= key; }, Direction::Backward))
                    << context;
                // The first record of the stretch does not meet the whole condition, so the scan goes on from it.
                EXPECT_EQ(found("cis>=" + k + " && cis!=" + k, Direction::Forward),
                          expected([&](long v) { return v > key; }, Direction::Forward))
                    << context;
            }
        }
    }
    EXPECT_EQ(takeError(), 0);
}

TEST_F(Ordering, StoredBoundsPlaceRecordsAsTheirDecodedValuesDo) {
    // A bisection places each record against the bounds of a number key from its stored bytes where it can; that
    // must agree with comparing the decoded values, and give way to them wherever it cannot tell.
    const auto layout = relation("(n(dd:6:0),m(dd:6:2),w(dd:19:0)) x");
    ASSERT_TRUE(layout);
    ItemDescriptor integer = *layout->definition->findItem("n");
    integer.subtype = DecimalKind::Int32;
    // The checks at the end use these positions: 0 is "n" as a 32-bit integer, 1 is "n" as
    // declared, 2 is "m" and 3 is "w".
    std::vector<ItemDescriptor> items{integer};
    for (const char* name : {"n", "m", "w"}) items.push_back(*layout->definition->findItem(name));
    // "?" makes an empty value, so records without a number are placed as well.
    const auto number = [](const char* text) {
        return *text == '?' ? NumericValue::empty(0) : number::fromText(text).value();
    };
    const char* const stored[] = {"0", "1", "9999", "10000", "123456", "999999", "-1", "-10000", "-123456", "?"};
    const std::pair<const char*, const char*> bounds[] = {
        {"0", "0"},           {"1", "1"},   {"10000", "10000"}, {"5", "20000"}, {"123456", "123456"},
        {"999999", "999999"}, {"-1", "-1"}, {"-20000", "5"},    {"1.5", "1.5"}, {"0.25", "7"}};
    int decided = 0;
    for (const ItemDescriptor& item : items) {
        const FieldPart field{.item = item};
        for (const auto& [low, high] : bounds) {
            const auto range = StoredRange::of(field, number(low), number(high));
            // No range means that these bounds cannot be compared as stored, and such a pair is
            // left out here.
            if (!range) continue;
            for (const char* value : stored) {
                Record record = layout->definition->newRecord();
                // A value that the field refuses to store is skipped.
                if (!storeFieldValue(item, number(value), record)) continue;
                // The value is read back from the record, so whatever storing did to it counts
                // equally for both sides of the comparison.
                const NumericValue read = field.number(record);
                // The bounds belong to the range: for 5 to 20000, a stored 1 gives -1, 10000 gives
                // 0 and 123456 gives 1.
                const int expected = compareFieldValues(read, number(low)) < 0    ? -1
                                     : compareFieldValues(read, number(high)) > 0 ? 1
                                                                                  : 0;
                const int placed = range->locate(record);
                if (placed == StoredRange::kUndecided) continue;
                ++decided;
                EXPECT_EQ(placed, expected) << item.name << " " << value << " in " << low << ".." << high;
            }
        }
    }
    // Without this the test would pass even if the quick placement declined everything.
    EXPECT_GT(decided, 100);
    // Values the field cannot hold as they stand, and numbers wider than a plain integer, are decoded.
    EXPECT_FALSE(StoredRange::of({.item = items[1]}, number("1.5"), number("1.5")));
    EXPECT_FALSE(StoredRange::of({.item = items[3]}, number("1"), number("1")));
    EXPECT_FALSE(StoredRange::of({.item = items[1]}, number("?"), number("?")));
    // A negative bound is placed by the bytes of a whole number, not by those of groups.
    EXPECT_TRUE(StoredRange::of({.item = items[0]}, number("-5"), number("-5")));
    EXPECT_FALSE(StoredRange::of({.item = items[1]}, number("-5"), number("-5")));
    EXPECT_EQ(takeError(), 0);
}

TEST_F(Ordering, SeparateIndexShowsTheSelectedRecordsInOrder) {
    makeNames();
    settings().tables.recordCheck = 2;
    const auto layout = opened("zak");
    const auto condition = evalConditionClean(Answers("cis!=4"), *layout).value();
    // Six records less the one with "cis" 4 leave 5, the number returned.
    EXPECT_EQ(buildSeparateIndex("podle", *layout, keysOf("jmeno,cis-.", *layout), condition, settings().tables), 5);
    // Within "hora" the second key falls, so 6 stands before 2, the reverse of their order in the
    // table.
    EXPECT_EQ(column("podle", "cis"), "5,3,6,2,1");
    EXPECT_EQ(column("podle", "castka", Direction::Backward), "0.3,0.5,1.5,0.8,1.3");
    EXPECT_EQ(search("podle", "~jmeno \"hora\""), "6");
    // An index asked for under the name of the table it is built from is refused with error 30.
    EXPECT_FALSE(buildSeparateIndex("zak", *layout, keysOf("cis.", *layout), {}, settings().tables));
    EXPECT_EQ(takeError(), 30);

    // The damage is done to the index file, not to the table. Reading in order gives the four
    // entries before "chata" and then stops with an error.
    damage("podle.rda", "chata");
    EXPECT_EQ(column("podle", "cis"), "5,3,6,2");
    EXPECT_EQ(takeError(), 362);
}

TEST_F(Ordering, WritesThroughATreeKeepAllTreesCurrent) {
    makeNames();
    ASSERT_TRUE(buildTrees("zak.x__", {"jmeno.", "castka-."}));
    // The length is passed because the last of the four bytes is zero and would otherwise end the
    // literal early.
    EXPECT_TRUE(directory_.read("zak.x__").starts_with(std::string_view("\xFF\xFF\x01\x00", 4)));
    {
        // The block closes the table before the index file is measured and compacted.
        const auto layout = opened("zak.x01", OpenMode::Update);
        ASSERT_TRUE(write(*layout, 0, "cis=7;jmeno:=\"auto\";castka=9"));
        ASSERT_TRUE(write(*layout, 5, "jmeno:=\"žito\""));
        Record record = layout->definition->newRecord();
        // Inserting at 3 moves the records from 3 on up by one, so entries of both trees that
        // point behind it must follow.
        ASSERT_TRUE(run("cis=8;jmeno:=\"hora\";castka=-1", *layout, record) && layout->table->insert(3, record));
    }
    const auto sizeBefore = directory_.read("zak.x__").size();
    // The first pass reads the trees as the writes left them, the second reads them after
    // compacting, and both must show the same.
    for (int pass = 0; pass < 2; ++pass) {
        // The equal names follow the record numbers: 8 was inserted as record 3, between "cis" 2
        // and "cis" 6, so the order is 2, 8, 6.
        EXPECT_EQ(column("zak.x01", "cis"), "7,3,2,8,6,1,4,5");
        EXPECT_EQ(column("zak.x01", "cis", Direction::Backward), "5,4,1,6,8,2,3,7");
        EXPECT_EQ(column("zak.x02", "cis"), "7,6,5,4,3,2,1,8");
        EXPECT_EQ(search("zak.x02", "castka 9"), "7");
        EXPECT_EQ(search("zak.x01", "~jmeno \"hora\"", Direction::Backward), "6");
        ASSERT_TRUE(compactMultiIndex("zak.x__", settings().files));
    }
    EXPECT_LT(directory_.read("zak.x__").size(), sizeBefore);
    // Only two trees were built, so asking for a third fails with 254.
    EXPECT_FALSE(opened("zak.x03"));
    EXPECT_EQ(takeError(), 254);
}

TEST_F(Ordering, MissingOldKeyStopsTheWriteAndHoldsNoLock) {
    makeNames();
    ASSERT_TRUE(buildTrees("zak.x__", {"jmeno."}));
    // This write goes to the table without its index, so the tree still lists record 1 under
    // "chata" while the record now says "jinak".
    ASSERT_TRUE(write(*opened("zak", OpenMode::Update), 1, "jmeno:=\"jinak\""));
    const auto layout = opened("zak.x01", OpenMode::Update);
    // To move the entry, the write looks for the key of the stored record, "jinak", which the tree
    // does not have. It must stop with 255 before the record is changed.
    EXPECT_FALSE(write(*layout, 1, "jmeno:=\"znovu\""));
    EXPECT_EQ(takeError(), 255);
    EXPECT_TRUE(column("zak", "jmeno").starts_with("jinak,"));

    // The failed writer is still open here, so the lock can be had only if the write released it
    // itself and not by closing.
    auto other = host::File::open("zak.rda", Access::ReadWrite, Share::All);
    EXPECT_EQ(other->lock({TableHeader::kLockByte, 1}), host::Status::Ok);
}

TEST_F(Ordering, TwoProcessesLeaveTheTreesAsAFreshBuildWould) {
    makeNames();
    const std::initializer_list<std::string_view> keys = {"jmeno.", "castka-,jmeno."};
    ASSERT_TRUE(buildTrees("zak.x__", keys));
    for (const int station : {1, 2}) {
        // The parent only starts the two children and goes on to wait. Each child runs the body
        // below and ends in _exit, so it never reaches the checks.
        if (fork() != 0) continue;
        std::mt19937 random(station);
        // Station 1 writes through the first tree and station 2 through the second, so each must
        // also keep the tree that the other one is using.
        const auto layout = opened("zak.x0" + std::to_string(station), OpenMode::Update);
        for (int i = 1; layout && i <= 400; ++i) {
            // About half the writes append. The others pick a record from 1 to the current count,
            // which also grows through the other station's appends.
            const RecordNumber number = random() % 2 == 0 ? 0 : 1 + RecordNumber(random()) % layout->table->count();
            // There are only 60 possible names, so equal keys are frequent, and they mix upper and
            // lower case, "ch" and spaces.
            std::string program =
                std::string("jmeno:=\"") + "cChH"[random() % 4] + "ah "[random() % 3] + char('a' + random() % 5) + '"';
            if (random() % 2 == 0) program += ";castka=" + std::to_string(random() % 20);
            // "cis" is the station times 1000 plus the step, so the two stations never write the
            // same number.
            if (!write(*layout, number, program + ";cis=" + std::to_string(station * 1000 + i))) _exit(1);
        }
        _exit(layout ? 0 : 1);
    }
    // wait returns a negative value once no child is left, which ends the loop. A child that could
    // not open its table or finish a write reports 1.
    for (int status = 0; wait(&status) > 0;) EXPECT_EQ(status, 0);

    ASSERT_TRUE(buildTrees("nove.x__", keys));
    // Guards against a comparison of tables that hardly grew: 6 records plus about 400 appends are
    // expected.
    EXPECT_GT(opened("zak")->table->count(), 300);
    for (const std::string tree : {".x01", ".x02"}) {
        for (const Direction direction : {Direction::Forward, Direction::Backward}) {
            // The tree kept up by both stations must list the records as the one built just now,
            // ties included, from either end.
            EXPECT_EQ(column("zak" + tree, "cis", direction), column("nove" + tree + " zak", "cis", direction));
        }
    }
}

TEST_F(Ordering, LinksFetchByKey) {
    // Two records share "kod" 3 and none has 2, so one key gives several matches and another gives
    // none.
    makeTable("(kod(dd:4:0),nazev(re:8)) zbozi", {"kod=1;nazev:=\"a\"", "kod=3;nazev:=\"b\"", "kod=3;nazev:=\"c\""});
    makeTable("(druh(cc:99)) pohyby", {"druh=3", "druh=2", "druh=1"});
    const auto chain = opened("pohyby>\nzbozi\nkod!\ndruh.");
    ASSERT_TRUE(chain);
    std::string seen;
    for (Record record; wasRead(readRecordByKey(*chain, record));) {
        // The body runs before the first advance because a record without a match still counts
        // once: "druh" 2 adds "2 " with an empty name.
        do {
            seen += show("druh", *chain, record) + show("zbozi.nazev", *chain, record) + " ";
        } while (wasRead(advanceGroupIteration(*chain, record)));
    }
    EXPECT_EQ(seen, "3b 3c 2 1a ");

    // Two key items on one side against the single "druh" on the other are refused with 93.
    EXPECT_FALSE(relation("pohyby>\nzbozi\nkod,nazev!\ndruh."));
    EXPECT_EQ(takeError(), 93);
}

TEST_F(Ordering, LinkedWritesBookAndTakeBack) {
    makeTable("(kod(dd:4:0),stav(dd:4:0)) sklad", {"kod=1;stav=10", "kod=2;stav=10"});
    makeTable("(kod(dd:4:0),kusy(dd:4:0)) vydej", {});
    const auto chain = opened("vydej>\nsklad<\nkod.\nstav>=kusy\nstav=stav-kusy", OpenMode::Update);
    ASSERT_TRUE(chain);
    Record record = newJoinedRecord(*chain);
    Record before = record;
    // Record and chain carry over between calls, so a program names only what changes. The text
    // returned holds the result, the stocks and the booked pieces.
    const auto book = [&](const char* program, LinkedWrite mode) {
        EXPECT_TRUE(run(program, *chain, record));
        const int result = static_cast<int>(writeRecordWithLinks(*chain, record, before, 1, mode));
        return std::to_string(result) + ": " + column("sklad", "stav") + " " + column("vydej", "kusy");
    };
    EXPECT_EQ(book("kod=1;kusy=7", LinkedWrite::Append), "0: 3,10 7");
    // The earlier 7 is given back before 9 is taken: 3 + 7 - 9 = 1.
    EXPECT_EQ(book("kusy=9", LinkedWrite::Rewrite), "0: 1,10 9");
    // Even with the 9 given back there are only 10, fewer than 11, so the write is refused and
    // nothing on file changes. The 11 must not stay in the record either, since the next call sets
    // only "kod" and still books 9.
    EXPECT_EQ(book("kusy=11", LinkedWrite::Rewrite), "510: 1,10 9");
    // The booking moves: the first stock gets its 9 back, 1 to 10, and the second gives 9, 10 to
    // 1.
    EXPECT_EQ(book("kod=2", LinkedWrite::Rewrite), "0: 10,1 9");
    // No stock has "kod" 5, so one is added; taking -4 from nothing leaves 4, and the second stock
    // returns to 10.
    EXPECT_EQ(book("kod=5;kusy=-4", LinkedWrite::Rewrite), "0: 10,10,4 -4");
    // The stock of 4 goes back to 0, while the record itself keeps its -4.
    EXPECT_EQ(book("vm=1", LinkedWrite::Rewrite), "0: 10,10,0 -4");
}

TEST_F(Ordering, InformationDescribesTheFile) {
    makeNames();
    ASSERT_TRUE(sort("zak", "cis."));
    const std::vector<std::string> lines = tableInfoReport("zak.rda").value();
    // Stops the test on another number of lines, since those below are read by position.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], "Tabulka: zak.rda");
    // The report is not in UTF-8, so lines with accents are converted before comparing. All 6
    // records count as sorted because of the sort above.
    EXPECT_EQ(toUtf8(lines[1]), "Počet vět:         6 z toho setříděno:         6");
    EXPECT_EQ(toUtf8(lines[2]), "Délka věty:   22 bytů. Typ souboru: pevná délka");
    // The report gives 7 as the width of "castka", though makeNames declares it with 6.
    EXPECT_EQ(lines[8], "castka      (dd:    7:  1)");
}

}  // namespace
}  // namespace tuvak::test
