/*
 * Checks table files from the outside and the inside: the bytes on disk, the records read back,
 * and what other opens, threads, processes and DBF programs see of them. Storage adds helpers that
 * damage files, fork writers and compare check sums, and EveryKind runs the same tests over
 * several kinds of file chosen by its parameter. Most tests write a table, finish it, and open it
 * again to compare its columns as text. The order matters where a table is being made, since the
 * new file takes the place of the old one only at finish().
 */
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <random>
#include <thread>

#include "runtime/dates.h"
#include "support/table_fixture.h"
#include "tables/format/dbf_definition.h"
#include "tables/query/sort/record_sorter.h"
#include "tables/storage/memo_store.h"
#include "tables/storage/record_seal.h"

namespace tuvak::test {
namespace {

class Storage : public TableFixture {
protected:
    // Overwrites bytes in place, so the file keeps its length as long as the patch ends inside it.
    void patch(const std::string& name, std::size_t offset, std::string_view bytes) {
        directory.write(name, directory.read(name).replace(offset, bytes.size(), bytes));
    }

    /// The child reports a failure by an error or by its exit code.
    static pid_t spawn(const std::function<bool()>& work) {
        const pid_t child = fork();
        // The work runs first and a pending error is looked for after it. _exit() skips the
        // cleanup that a forked copy would otherwise repeat, such as static destructors and the
        // flushing of inherited output buffers.
        if (child == 0) _exit(work() && !aborted() ? 0 : 1);
        return child;
    }

    static void runTogether(int processes, const std::function<bool()>& work) {
        std::vector<pid_t> children;
        // All children are started before the first is waited for, so that their work overlaps.
        for (int i = 0; i < processes; ++i) children.push_back(spawn(work));
        for (const pid_t child : children) {
            // A child passes only if it exits by itself with code 0. The starting value of -1
            // makes a failed wait count as a failure as well.
            int status = -1;
            waitpid(child, &status, 0);
            EXPECT_EQ(status, 0);
        }
    }

    /// Who writes a record of "zak" while a reader holds it open.
    enum class Writer { OtherOpen, Itself, OtherStation };

    /// Rewrites record `number` of "zak" to hold `value`: through another open on another thread, through `table`
    /// itself, or from another station.
    static void rewriteFrom(Writer writer, Table& table, RecordNumber number, const std::string& value) {
        // Captures copies and opens "zak" anew, so the same work can run on another thread or in a
        // forked process without touching the caller's table.
        const auto rewriteAnew = [number, value] {
            const TablePtr other = open("zak", OpenMode::Update);
            Record changed = recordOf(*other, {value});
            return other->rewrite(number, changed);
        };
        switch (writer) {
            case Writer::OtherOpen:
                // The thread is joined at once, so the write is done before this function returns
                // and the captured references stay valid. The thread number is set before the
                // table is opened.
                std::thread([&] {
                    runState().threadNumber = 2;
                    EXPECT_TRUE(rewriteAnew());
                }).join();
                break;
            case Writer::Itself: {
                Record own = recordOf(table, {value});
                ASSERT_TRUE(table.rewrite(number, own));
                break;
            }
            case Writer::OtherStation:
                runTogether(1, rewriteAnew);
                // Another station's write is noticed by the file's version, looked at every few milliseconds.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                break;
        }
    }

    // Adds up the check words of all records read and compares the total with the header. The sum
    // is a 16-bit number and wraps round, so 65535 + 2 counts as 1. The table must have a header,
    // as the pointer is followed without a test.
    static void expectCheckSumAgrees(Table& table) {
        const TableHeader header = *table.header();
        std::uint16_t sum = 0;
        Record record;
        for (table.rewind(); wasRead(table.step(Step::Next, record));) {
            sum += storedCheckWord(record, table.definition(), header.checkedWords);
        }
        EXPECT_EQ(sum, header.checkSum);
    }

    // Runs a script with relative file names, so the working directory must be the scratch
    // directory. The "-X utf8" option makes the printed text UTF-8 whatever the locale. A script
    // that fails gives a test failure, and the text returned is whatever it had printed until
    // then.
    std::string python(const std::string& script) {
        directory.write("judge.py", script);
        EXPECT_EQ(std::system("/usr/bin/python3 -X utf8 judge.py > judge.txt"), 0);
        return directory.read("judge.txt");
    }
};

/// One table of each kind of file.
class EveryKind : public Storage, public testing::WithParamInterface<std::string> {
protected:
    // The parameter is a table specification, and its name also selects the settings: the ending
    // "old" turns on the old format, and "secret" anywhere in it sets an access code. "secretold"
    // does both.
    EveryKind() {
        settings().tables.oldFormat = GetParam().ends_with("old");
        settings().files.accessCode = GetParam().find("secret") != std::string::npos ? 1234 : 0;
    }
};

INSTANTIATE_TEST_SUITE_P(Tables, EveryKind,
                         testing::Values("(n(dd:6)) fixed", "(n(dd:6),t(rv:9)) tree", "(n(dd:6)) old",
                                         "(n(dd:6),t(tx)) secret", "(n(dd:6)) secretold", "(n(dd:6)) base.dbf",
                                         "{n(re:6:-1),(2)} lines.txt"));

TEST_P(EveryKind, AppendsRewritesAndInserts) {
    create(GetParam(), {"1", "2", "3"});
    {
        const TablePtr table = open(GetParam(), OpenMode::Update);
        // Opened before the changes, so that its count below shows whether an open table notices
        // records added through another one.
        const TablePtr reader = open(GetParam());
        Record record = recordOf(*table, {"20"});
        EXPECT_TRUE(table->rewrite(2, record));
        append(*table, {"4"});
        record = recordOf(*table, {"15"});
        // This table itself holds record 3 while the insertion at 2 moves that record along; its
        // own lock must not stand in the way.
        const TableLock lock(*table, 3);
        EXPECT_TRUE(table->insert(2, record));
        // Three records, one appended and one inserted.
        EXPECT_EQ(reader->count(), 5);

        // With five records an insertion at 7 would leave a gap, so it is refused.
        EXPECT_FALSE(table->insert(7, record));
        EXPECT_EQ(takeError(), 50);
        // This table was opened for reading only.
        EXPECT_FALSE(reader->append(record));
        EXPECT_EQ(takeError(), 50);
        // Records are numbered from 1. The error is taken after each refusal so that it does not
        // make finish() fail.
        EXPECT_EQ(table->read(0, record), ReadStatus::Failed);
        EXPECT_EQ(takeError(), 58);
        EXPECT_TRUE(table->finish());
    }
    const TablePtr table = open(GetParam());
    // 1 2 3 becomes 1 20 3 by the rewrite, 1 20 3 4 by the append, and 15 is then put in before
    // the 20.
    EXPECT_EQ(column(*table, "n"), "1 15 20 3 4");
    if (table->header()) expectCheckSumAgrees(*table);
}

// Four processes each add 1 to the first record 500 times, which must give 2000. Each also appends
// a record on every second pass, so 4 * 250 new ones join the first to make 1001.
TEST_P(EveryKind, ProcessesLoseNoUpdateAndNoRecord) {
    create(GetParam(), {"0"});
    runTogether(4, [] {
        const TablePtr table = open(GetParam(), OpenMode::Update);
        const ItemDescriptor& counter = table->definition().items[0];
        Record record;
        for (int i = 0; i < 500; ++i) {
            if (i % 2 == 0) table->append(record = table->definition().newRecord());
            // The lock covers the read, the addition and the rewrite. Without it two processes
            // could read the same number and one addition would be lost.
            const TableLock lock(*table, 1);
            table->read(1, record);
            EXPECT_TRUE(
                storeFieldValue(counter, number::add(fetchFieldValue(counter, record), NumericValue(1)), record));
            table->rewrite(1, record);
        }
        return table->finish();
    });
    const TablePtr table = open(GetParam());
    EXPECT_TRUE(column(*table, "n").starts_with("2000 "));
    // The pass made by column() leaves the table at its last record, so the current number is also
    // the number of records.
    EXPECT_EQ(table->current(), 1001);
    if (table->header()) expectCheckSumAgrees(*table);
}

// Cuts the file at each length and inverts each byte in turn, within its first 400 bytes. Opening
// must then give a table or a pending error, and reading must come to an end. A crash or an
// endless loop would show here.
TEST_P(EveryKind, DamageGivesANumberedErrorOrSoundRecords) {
    create(GetParam(), {"1", "2"});
    const std::string name = load(GetParam())->fileName;
    const std::string sound = directory.read(name);
    const auto readAll = [&](const std::string& bytes) {
        directory.write(name, bytes);
        // The file is opened once with the full specification and once by name alone, so that the
        // definition must come from the damaged file itself.
        for (const std::string& specification : {GetParam(), name}) {
            const TablePtr table = open(specification);
            EXPECT_TRUE(table || aborted());
            Record record;
            while (table && wasRead(table->step(Step::Next, record))) {
                for (const ItemDescriptor& item : table->definition().items) fetchFieldText(item, record);
            }
            takeError();
        }
        // Reading must not change the file, even when it is damaged.
        EXPECT_EQ(directory.read(name), bytes);
    };
    for (std::size_t at = 0; at < std::min<std::size_t>(sound.size(), 400); ++at) {
        readAll(sound.substr(0, at));
        // Replaces one byte by its complement, which changes all its bits and leaves the length as
        // it was.
        readAll(std::string(sound).replace(at, 1, 1, static_cast<char>(~sound[at])));
    }
}

TEST_F(Storage, NewTableReplacesTheOldOneOnlyWhenItIsFinished) {
    create("(n(dd:6)) zak", {"1", "2", "3"});
    const std::string old = directory.read("zak.rda");
    EXPECT_EQ(old.substr(0, 4), "\xFF\xFF\xFF\xFF");
    EXPECT_EQ(loadLittle<std::uint32_t>(&old[10]), 104U);
    // Three records were written.
    EXPECT_EQ(loadLittle<std::uint32_t>(&old[16]), 3U);
    // The last record holds the value 3. Its check word is the seed 0x6B1D plus the words before
    // it, which add up to 3: 0x6B20, stored with the low byte first.
    EXPECT_EQ(old.substr(old.size() - 8), std::string("\0\0\0\0\3\0\x20\x6B", 8));

    TablePtr table = open("zak", OpenMode::Create);
    append(*table, {"9"});
    EXPECT_TRUE(directory.has("zak.rd$"));
    // An error that is pending at finish() makes it give up the new file. The unfinished "zak.rd$"
    // must then be gone as well.
    raiseRuntimeError(Error::BadNumber);
    EXPECT_FALSE(table->finish());
    takeError();
    EXPECT_FALSE(directory.has("zak.rd$"));

    const TablePtr reader = open("zak");
    // The old table cannot be replaced while a reader has it open, so finish() is refused and the
    // old bytes stay.
    EXPECT_FALSE(open("zak", OpenMode::Create)->finish());
    EXPECT_EQ(takeError(), 53);
    EXPECT_EQ(directory.read("zak.rda"), old);
}

TEST_F(Storage, TableBeingMadeShowsEveryRecordWrittenSoFar) {
    // Its records are written in large blocks: whatever reads or changes the table first writes those still held.
    const TablePtr table = open("(n(dd:6)) zak", OpenMode::Create);
    const int count = 9000;
    for (int n = 1; n <= count; ++n) append(*table, {std::to_string(n)});
    Record record;
    // Reads the first, a middle and the last record while the table is still being made; the last
    // may not have been written to the file yet.
    for (const RecordNumber number : {1, 4500, count}) {
        ASSERT_EQ(table->read(number, record), ReadStatus::Live) << number;
        EXPECT_EQ(get(table->definition(), record, "n"), std::to_string(number));
    }
    append(*table, {"9001"});
    record = recordOf(*table, {"7"});
    // Changes the record appended just before, so 9001 becomes 7. One more append follows, to show
    // that the writing goes on at the right place.
    EXPECT_TRUE(table->rewrite(count + 1, record));
    append(*table, {"9002"});
    EXPECT_TRUE(table->finish());

    const TablePtr reader = open("zak");
    EXPECT_EQ(reader->count(), count + 2);
    const std::string values = column(*reader, "n");
    EXPECT_EQ(values.substr(0, 8), "1 2 3 4 ");
    // The last 16 characters cover four records, so the tail shows that nothing was lost or
    // doubled around the rewrite.
    EXPECT_EQ(values.substr(values.size() - 16), "8999 9000 7 9002");
}

TEST_F(Storage, BadCheckWordFailsOnlyItsRecord) {
    create("(n(dd:6)) zak", {"1", "2"});
    // The record ends in the value, two bytes each for its last word and the check word. Four
    // bytes from the end is thus the 2 itself, and the check word no longer fits it.
    patch("zak.rda", directory.read("zak.rda").size() - 4, "x");
    const TablePtr table = open("zak");
    Record record;
    EXPECT_EQ(table->read(2, record), ReadStatus::Failed);
    EXPECT_EQ(takeError(), 339);
    EXPECT_EQ(table->read(1, record), ReadStatus::Live);
    // The file holds another layout than the one asked for, so it is refused when it is opened.
    EXPECT_FALSE(open("(n(dd:9)) zak"));
    EXPECT_EQ(takeError(), 176);
}

TEST_F(Storage, CheckWordIsTheSumOfTheWordsBeforeIt) {
    // The seed, then each little-endian word of the record before the check word, modulo 2 to the 16th.
    const TablePtr table = open("(n(cc:9)) zak", OpenMode::Create);
    std::mt19937 random(7);
    for (const int words : {1, 3, 4, 5, 8, 11, 12, 13, 40, 4000}) {
        // One word more than is summed, as room for the check word itself.
        Record record(static_cast<std::size_t>(words + 1) * 2);
        // About half of the bytes are 0xFF, so the sums carry often. The fixed seed of the
        // generator gives the same bytes on every run.
        for (std::uint8_t& byte : record) byte = static_cast<std::uint8_t>(random() % 2 ? 0xFF : random());
        unsigned expected = 0x6B1D;
        // The shift binds tighter than the "|", so the second byte becomes the high one. The sum
        // is kept in a wider number and cut to 16 bits only for the comparison.
        for (int i = 0; i < words; ++i) expected += record[2 * i] | record[2 * i + 1] << 8;
        EXPECT_EQ(sealRecord(record, table->definition(), words), static_cast<std::uint16_t>(expected)) << words;
        // Passes only if sealRecord() has also written the word into the record and not just
        // returned it.
        EXPECT_TRUE(checkTableRecordWord(record, table->definition(), words)) << words;
    }
}

TEST_F(Storage, FirstWordOfAllOnesIsADeletedRecordAndNotTheEnd) {
    const TablePtr table = open("(n(cc:32767)) zak", OpenMode::Create);
    // The second value sets the deletion mark. Together with 32767 it makes the first word of the
    // record all ones.
    append(*table, {"32767", "1"});
    Record record;
    EXPECT_EQ(table->read(1, record), ReadStatus::Deleted);
}

TEST_F(Storage, AddressTreeFindsRecordsThatGrowAndEndsAtItsCapacity) {
    TablePtr table = open("(t(rv:40)) zak", OpenMode::Create);
    for (int n = 1; n <= 1000; ++n) append(*table, {std::to_string(n)});
    // The table is finished and opened again before the last hundred records, so the addresses
    // must also be extended in an existing file.
    table->finish();
    table = open("zak", OpenMode::Update);
    for (int n = 1001; n <= 1100; ++n) append(*table, {std::to_string(n)});
    Record record = recordOf(*table, {"a much longer text"});
    // The new text is longer than the old "33" and no longer fits in its place. Records 32 and 34
    // are read below to show that the neighbours are unharmed.
    table->rewrite(33, record);
    for (const int n : {1, 32, 33, 34, 1024, 1025, 1100}) {
        table->read(n, record);
        EXPECT_EQ(get(table->definition(), record, "t"), n == 33 ? "a much longer text" : std::to_string(n));
    }

    // This table has room for 32 records, so the next one is refused.
    table = open("(/1/2/t(rv:9)) low", OpenMode::Create);
    for (int n = 1; n <= 32; ++n) append(*table, {"x"});
    EXPECT_FALSE(table->append(record));
    EXPECT_EQ(takeError(), 47);
}

TEST_F(Storage, TrailerNumbersRecordsAndTheJournalKeepsOldStates) {
    // The counter is given as 0 and filled in by the table, so the three records must come out as
    // 1, 2 and 3.
    create("(+c(cv),n(dd:4),m(tx)) zak", {"0", "0"});
    const TablePtr table = open("zak", OpenMode::Update);
    const RelationDefinition& fields = table->definition();
    append(*table, {"0", "7", "old memo"});
    Record record = recordOf(*table, {"0", "8", "new memo"});
    // The rewrite puts the earlier state of the record into the journal, including its old memo;
    // the table itself then holds the new one.
    table->rewrite(3, record);
    EXPECT_EQ(column(*table, "c") + '/' + column(*table, "#cv"), "1 2 3/1 2 3");
    EXPECT_FALSE(fetchFieldValue(*fields.findItem("#dv"), record).isZero());
    EXPECT_FALSE(fetchFieldValue(*fields.findItem("#dz"), record).isZero());
    const TablePtr journal = open("zak.zur");
    // The first two memos are empty and leave no separator, so the last column gives just "new
    // memo".
    EXPECT_EQ(column(*journal, "n") + column(*journal, "m") + column(*table, "m"), "7old memonew memo");

    record = fields.newRecord();
    // The stamp gives the record its number, and only then can the counter item take that number
    // over. The order of the two calls must be kept.
    stampNewRecord(record, fields, 123'456'789);
    fillCounterItem(record, fields);
    EXPECT_EQ(get(fields, record, "c"), "123456789");
}

TEST_F(Storage, MemosAreCompressedWhenThatPays) {
    // A run of one letter compresses very well, while the random bytes do not. The generator has
    // its default seed, so the noise is the same on each run.
    const std::string text(5000, 'a');
    std::string noise(5000, '\0');
    std::ranges::generate(noise, std::mt19937());
    TablePtr table = open("(t(tx),b(so)) zak", OpenMode::Create);
    const auto items = table->definition().items;
    Record record = table->definition().newRecord();
    EXPECT_TRUE(storeFieldText(items[0], text, record));
    EXPECT_TRUE(storeFieldText(items[1], noise, record));
    table->append(record);
    table->finish();

    const std::string file = directory.read("zak.rda");
    // The record holds the position of the memo in the file. The compressed memo has its packed
    // length at byte 4 and its zlib data from byte 12.
    const std::size_t block = loadDword(&record[items[0].offset]);
    std::string unpacked(text.size(), '\0');
    // uncompress() takes the room available through this variable and puts the length it has
    // written there, so it must be set before the call.
    uLongf size = unpacked.size();
    uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &size, viewOf(file).data() + block + 12,
               loadLittle<std::uint32_t>(&file[block + 4]));
    EXPECT_EQ(unpacked, text);
    // The noise is stored as it is, and its position points directly at the first byte.
    EXPECT_EQ(file.substr(loadDword(&record[items[1].offset]), noise.size()), noise);

    // A utility writes a value over the old one, which must not reach a copy of the record.
    table = open("zak", OpenMode::Update);
    const ItemDescriptor& binary = table->definition().items[1];
    table->read(1, record);
    // Appending the record that was read makes record 2, which must get a memo of its own and not
    // share that of record 1.
    table->append(record);
    table->read(1, record);
    const std::size_t before = directory.read("zak.rda").size();
    runState().policy.storage.reusesMemoRoom = true;
    EXPECT_TRUE(storeFieldText(binary, "short", record));
    table->rewrite(1, record);
    // The shorter value went into the room of the old one, so the file has not grown.
    EXPECT_EQ(directory.read("zak.rda").size(), before);
    // A new text that has not been written must vanish when the next record is read into the same
    // buffer.
    EXPECT_TRUE(storeFieldText(binary, "forgotten by the next read", record));
    table->read(2, record);
    // Record 2 still has the noise, although the memo of record 1 was overwritten in place.
    EXPECT_EQ(fetchFieldText(binary, record), noise);
}

TEST_F(Storage, EncipheredTableNeedsItsAccessCode) {
    settings().files.accessCode = 1234;
    create("(jmeno(re:9)) zak", {"tajemstvi"});
    // Neither the contents nor the field name from the definition may be readable in the file.
    EXPECT_EQ(directory.read("zak.rda").find("tajem"), std::string::npos);
    EXPECT_EQ(directory.read("zak.rda").find("jmeno"), std::string::npos);
    // No code and a wrong code are refused with the same number.
    for (const int code : {0, 4321}) {
        settings().files.accessCode = code;
        EXPECT_FALSE(open("(jmeno(re:9)) zak"));
        EXPECT_EQ(takeError(), 197);
    }
    // A table made with this code can be read without one.
    settings().files.accessCode = settings().files.openToAllCode;
    create("(jmeno(re:9)) vsem", {"verejne"});
    settings().files.accessCode = 0;
    EXPECT_EQ(column(*open("vsem"), "jmeno"), "verejne");
}

TEST_F(Storage, TableInAnotherCodePageIsConverted) {
    create("(t(re:3)) zak(6)", {"čaj"});
    // The literal is in two parts because a hexadecimal escape goes on as long as digits follow,
    // and the "a" would be taken for one.
    EXPECT_NE(directory.read("zak.rda").find("\xE8"
                                             "aj"),
              std::string::npos);
    // The specification does not name the other code page, so it must be known from the file.
    EXPECT_EQ(column(*open("(t(re:3)) zak"), "t"), "čaj");
}

TEST_F(Storage, LockedReadNoticesAChangeAndARefusal) {
    create("(n(dd:6)) zak", {"1"});
    TablePtr table = open("zak", OpenMode::Update);
    Record before;
    table->read(1, before);
    Record image = before;
    // Nothing was changed since the first read, so the record is reported as unchanged and stays
    // locked until the unlock below.
    ASSERT_EQ(lockAndReadRecord(*table, 1, image, before), LockedRead::Unchanged);
    std::thread([] {
        runState().threadNumber = 2;
        Record record;
        // The main thread still holds the lock, so the second one is turned away.
        EXPECT_EQ(lockAndReadRecord(*open("zak", OpenMode::Update), 1, record, record), LockedRead::Refused);
    }).join();
    table->unlock(1);
    std::thread([] {
        runState().threadNumber = 2;
        const TablePtr other = open("zak", OpenMode::Update);
        Record record = recordOf(*other, {"2"});
        other->rewrite(1, record);
    }).join();
    // The other thread wrote 2 after the first read. The difference from "before" is reported, and
    // the image receives the new record.
    EXPECT_EQ(lockAndReadRecord(*table, 1, image, before), LockedRead::Changed);
    EXPECT_EQ(get(table->definition(), image, "n"), "2");
}

// Each record is rewritten just before the reader comes to it. A reader that had read ahead and
// kept the old bytes would give the old number.
TEST_F(Storage, ReadingInOrderSeesTheWritesOfOthersAndItsOwn) {
    create("(n(dd:6)) zak", {"1", "2", "3", "4", "5", "6"});
    const TablePtr table = open("zak", OpenMode::Update);
    Record record;
    const auto next = [&] {
        return wasRead(table->step(Step::Next, record)) ? get(table->definition(), record, "n") : "";
    };
    EXPECT_EQ(next(), "1");
    EXPECT_EQ(next(), "2");

    // Another open in this process, then this one itself, then another station.
    rewriteFrom(Writer::OtherOpen, *table, 3, "30");
    EXPECT_EQ(next(), "30");
    rewriteFrom(Writer::Itself, *table, 4, "40");
    // Puts the table back at record 3, so that the next step reads record 4 wherever the rewrite
    // has left the position.
    table->setCurrent(3);
    EXPECT_EQ(next(), "40");
    rewriteFrom(Writer::OtherStation, *table, 5, "50");
    EXPECT_EQ(next(), "50");
    EXPECT_EQ(next(), "6");
    EXPECT_EQ(next(), "");
}

TEST_F(Storage, EachPassSeesTheWritesMadeBeforeIt) {
    create("(n(dd:6)) zak", {"1", "2", "3", "4", "5", "6"});
    const TablePtr table = open("zak", OpenMode::Update);
    const auto pass = [&] {
        std::string seen;
        EXPECT_TRUE(forEachRecord(*table, [&](ReadStatus, RecordView record) {
            // Returning true keeps the pass going to the last record.
            seen += get(table->definition(), record, "n") + " ";
            return true;
        }));
        return seen;
    };
    EXPECT_EQ(pass(), "1 2 3 4 5 6 ");

    // Another open in this process, then this one itself, then another station.
    rewriteFrom(Writer::OtherOpen, *table, 3, "30");
    EXPECT_EQ(pass(), "1 2 30 4 5 6 ");
    rewriteFrom(Writer::Itself, *table, 4, "40");
    EXPECT_EQ(pass(), "1 2 30 40 5 6 ");
    rewriteFrom(Writer::OtherStation, *table, 5, "50");
    EXPECT_EQ(pass(), "1 2 30 40 50 6 ");
    // Reading one by one after a pass looks at the cache again.
    rewriteFrom(Writer::OtherOpen, *table, 6, "60");
    Record record;
    for (RecordNumber number = 1; number <= 6; ++number) ASSERT_TRUE(wasRead(table->read(number, record)));
    EXPECT_EQ(get(table->definition(), record, "n"), "60");
}

TEST_F(Storage, KilledWriterLeavesItsRecordsAndNoLock) {
    create("(n(dd:6),m(tx)) zak", {});
    // The loop has no end and no return, so the result type has to be written out. The table is
    // opened once, by the first part of the loop.
    const pid_t writer = spawn([]() -> bool {
        for (const TablePtr table = open("zak", OpenMode::Update);;) append(*table, {"1", "memo"});
    });
    const TablePtr table = open("zak", OpenMode::Update);
    while (table->count() < 200) usleep(100);
    kill(writer, SIGKILL);
    // The process must be gone before the next append, which shows that the locks it held went
    // with it.
    waitpid(writer, nullptr, 0);
    append(*table, {"2", "last"});
    // The memos of the killed writer are whole up to the last, and the new record follows them
    // directly.
    EXPECT_TRUE(column(*table, "m").ends_with("memo memo last"));
    expectCheckSumAgrees(*table);
}

TEST_F(Storage, TextTableEndsItsLinesAndTheNullTableHoldsNothing) {
    create("{a(re:3),(1),b(re:2),(2)} t.txt", {"ab", "cde"});
    // Each line has 3 + 1 + 2 characters filled up with blanks, and the final (2) is the carriage
    // return and line feed.
    EXPECT_EQ(directory.read("t.txt"), "ab    \r\ncde   \r\n");
    create("(a(re:1)) NULL.RDA", {"x"});
    // Records sent to the null table are dropped, so it is empty when it is opened again and no
    // file is left behind.
    EXPECT_EQ(open("(a(re:1))")->count(), 0);
    EXPECT_FALSE(directory.has("NULL.RDA"));
}

TEST_F(Storage, OwnItemsOfADbfDefinitionRevertByTheirType) {
    // How a decimal item keeps its value says nothing of how wide it is.
    std::vector<std::pair<int, int>> sizes;
    for (const DecimalKind kind : {DecimalKind::Groups, DecimalKind::Native}) {
        // The definition is copied, so each pass changes its own and the second starts from the
        // same state as the first.
        RelationDefinition fields = *load("(n(dd:4:2)) x(6)")->definition;
        const auto item = std::ranges::find(fields.items, "n", &ItemDescriptor::name);
        ASSERT_NE(item, fields.items.end());
        item->subtype = kind;
        fields.kind = TableKind::Dbf;
        ASSERT_TRUE(revertDbfLayout(fields));
        const auto reverted = std::ranges::find(fields.items, "n", &ItemDescriptor::name);
        ASSERT_NE(reverted, fields.items.end());
        sizes.emplace_back(reverted->display.widthCode, reverted->decimals);
    }
    EXPECT_EQ(sizes[0], sizes[1]);
}

TEST_F(Storage, AnotherReaderUnderstandsOurDbfFiles) {
    for (const DbfMemoKind kind : {DbfMemoKind::Terminated, DbfMemoKind::Counted, DbfMemoKind::Fpt}) {
        // The definition is copied before it is changed. Adapting it to DBF alters its items, so
        // completeDefinition() has to come after that.
        auto fields = std::make_shared<RelationDefinition>(*load("(t(re:5),n(dd:4:2),d(nd),m(tx)) x(6)")->definition);
        fields->dbfMemoKind = kind;
        adaptLayoutForDbf(*fields);
        EXPECT_TRUE(completeDefinition(*fields));
        const std::string name = "kind" + std::to_string(static_cast<int>(kind)) + ".dbf";
        TablePtr table = openTable(name, fields, OpenMode::Create);
        // The 512 letters fill a dBASE III memo block exactly, so the end of the text falls on the
        // edge of a block.
        append(*table, {"čaj", "-12.5", "1.2.2003", std::string(512, 'm')});
        // The fifth value is the deletion mark. The other reader must count this record as deleted
        // and leave it out of its list.
        append(*table, {"pryč", "", "", "", "1"});
        ASSERT_TRUE(table->finish());
        // Opened again to append, so the new record must go in front of the end mark, which is
        // checked below to be the last byte.
        table = open(name, OpenMode::Update);
        append(*table, {"dál", "1", "", "řádek"});
        EXPECT_EQ(column(*table, "vm"), "0 1 0");
        table->finish();

        EXPECT_TRUE(directory.read(name).ends_with('\x1A'));
        // This reader takes the length of a counted memo to be that of the text alone.
        EXPECT_EQ(python("from dbfread import DBF\nt = DBF('" + name +
                         "')\nprint(t.header.numrecords, len(t.deleted))\n"
                         "for r in t: m = r['M'].rstrip('\\0'); print(r['T'], r['N'], r['D'], len(m), m[:5])"),
                  "3 1\nčaj -12.5 2003-02-01 512 mmmmm\ndál 1.0 None 5 řádek\n")
            << name;
    }
}

TEST_F(Storage, ReadsTheDbfFilesOfAnotherWriter) {
    python(R"(
import dbf, datetime
for kind, more in ('db3', ''), ('fp', ''), ('vfp', ';i I;y Y;s T'):
    table = dbf.Table(kind, 't C(5);n N(7,2);d D;l L;m M' + more, dbf_type=kind, codepage='cp1250')
    table.open(dbf.READ_WRITE)
    table.append(('čaj', -12.5, datetime.date(2003, 2, 1), True, 'ř' * 600) +
                 ((-7, 1.25, datetime.datetime(2003, 2, 1, 23, 5, 6)) if more else ()))
    table.append(('pryč',))
    dbf.delete(table[1])
    table.close()
)");
    std::string memo;
    for (int i = 0; i < 600; ++i) memo += "ř";
    for (const std::string name : {"db3.dbf", "fp.dbf", "vfp.dbf"}) {
        const std::string bytes = directory.read(name);
        // Cuts off the end marks, so the table must also be read correctly when the file stops
        // after its last record.
        directory.write(name, bytes.substr(0, bytes.find_last_not_of('\x1A') + 1));
        const TablePtr table = open(name);
        // The deleted second record is read too, with empty values and the mark 1.
        EXPECT_EQ(
            column(*table, "t") + '/' + column(*table, "n") + '/' + column(*table, "d") + '/' + column(*table, "vm"),
            "čaj pryč/-12.50 0.00/01.02#03 00.00.00/0 1");
        // Each letter takes one byte in the file, so 600 of them need more than one block of 512.
        // The blank at the end is the separator before the empty memo of the second record.
        EXPECT_EQ(column(*table, "m"), memo + ' ') << name;
    }
    const TablePtr table = open("vfp.dbf");
    Record record;
    table->read(1, record);
    const RelationDefinition& fields = table->definition();
    // These three types occur only in the third file: a binary integer, a currency value with four
    // decimal places, and a date with time.
    EXPECT_EQ(get(fields, record, "i") + ' ' + get(fields, record, "y") + ' ' + get(fields, record, "s"),
              "-7 1.2500 01.02.2003 23:05:06.0");
}

}  // namespace
}  // namespace tuvak::test
