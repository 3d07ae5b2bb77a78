/*
 * Checks how table descriptions turn into record layouts, RDF text and stored definitions, and how
 * tables and records then use them. A description is either compiled from lines, often written out
 * through writeRdf, or given inline in parentheses to load. Definitions are compared by their
 * encoded form, by item names or by the values read through them. Failures leave an error number
 * that takeError fetches, so a test that provokes one reads it before going on.
 */
#include "support/table_fixture.h"
#include "tables/format/group_entries.h"
#include "tables/format/item_types.h"
#include "tables/format/rdf_text.h"
#include "tables/format/stored_definition.h"
#include "tables/format/structure_description.h"
#include "tables/format/transfer_list.h"
#include "tables/format/value_tree.h"
#include "tables/query/sort/group_sort.h"
#include "tables/query/table_info.h"
#include "tables/values/field_walker.h"

namespace tuvak::test {
namespace {

class Definitions : public TableFixture {
protected:
    /// The lines of the description are parted by "|".
    static std::optional<CompiledDescription> compile(std::string_view description) {
        std::vector<std::string> lines;
        // The separator is consumed after each line, so a "|" at the very end adds no empty line,
        // whereas "||" in the middle does.
        for (TextCursor text(description); !text.atEnd(); text.accept('|'))
            lines.push_back(fromUtf8(text.takeUntil("|")));
        return compileStructureDescription(lines, [](std::string_view) {});
    }

    void writeRdf(const std::string& name, std::string_view description) {
        const auto compiled = compile(description);
        // A failed assertion leaves only this helper; the calling test runs on without the file.
        ASSERT_TRUE(compiled);
        std::string text = compiled->dataFileName + "\r\n";
        for (const auto& line : writeRdfText(compiled->definition, compiled->treeCode)) text += line + "\r\n";
        // A grouped definition is stored in encoded form, others as text with the data file name
        // on the first line.
        directory.write(name, compiled->definition.grouped ? encodeStoredDefinition(compiled->definition) : text);
    }

    static std::string names(const RelationDefinition& definition) {
        OutputLine line;
        // Each name is followed by a space, and the last one is trimmed away.
        for (const ItemDescriptor& item : definition.items) line.append(item.name + ' ');
        return std::string(trim(line.text()));
    }
};

TEST_F(Definitions, BitFieldsShareWordsFromTheirLowEnd) {
    const auto layout = load("(a(cc:31),b(cc:31),c(cc:31),d(cc:31),e(re:3),f(cc:255),g(nd))");
    // Each pair is a byte offset and a bit position counted from the top of the word. Values up to
    // 31 need five bits, so "b", "c" and "d" start at 11, 6 and 1, which with the single bit of
    // "vm" at 0 fills all 16 bits.
    std::vector<std::pair<int, int>> places;
    for (const ItemDescriptor& item : layout->definition->items) places.emplace_back(item.offset, item.bitPosition);
    // The odd text is placed first; "d" takes the spare byte behind it, and "vm" the top bit of the first word.
    const std::vector<std::pair<int, int>> expected{{4, 3}, {0, 11}, {0, 6}, {0, 1}, {2, 0}, {6, 8}, {8, 0}, {0, 0}};
    EXPECT_EQ(places, expected);
    // The last item starts at byte 8 and takes four bytes.
    EXPECT_EQ(layout->definition->recordBytes, 12);
}

TEST_F(Definitions, DescriptionBecomesRdfText) {
    const auto compiled =
        compile("zak~/3/2|cis dd 6|Jmeno re 20|stav kn 3|dvakrat vc 8 0 cis*2|$|2|1 \"na skladě\"|2 pryc");
    // The first line holds the record bytes, the number of items including the added "vm", and the
    // suffixes. The computed "dvakrat" occupies no bytes, and its formula follows after the texts.
    // The unquoted "pryc" comes out in quotes.
    const std::vector<std::string> expected{"   24   6~/3/2",
                                            "cis           4       2    0    2  32    7  32",
                                            "jmeno         2       4    0   20  58   20  32",
                                            "stav          9       1   14    2  32    9  32",
                                            "dvakrat       6       0    0    0  32    8  32",
                                            "vm            1       1    0    1  32    1  13",
                                            "$",
                                            "   2",
                                            fromUtf8("    1 \"na skladě\""),
                                            "    2 \"pryc\"",
                                            "cis*2"};
    EXPECT_EQ(compiled->dataFileName, "zak.rda");
    EXPECT_EQ(writeRdfText(compiled->definition, compiled->treeCode), expected);
}

TEST_F(Definitions, FaultyDescriptionsGiveTheirErrors) {
    // Zero marks a description that must compile. Several cases sit on either side of a limit: 999
    // elements pass and 1000 do not. Others are wrong only as a whole: 999 times 2000 bytes is too
    // large a record, three texts are announced but two given, and "x" and "X" count as the same
    // name.
    const std::pair<std::string_view, int> cases[] = {
        {"t|x[999] cc 3|$", 0},
        {"t|x[1000] cc 3|$", 333},
        {"t|x[0] cc 3|$", 333},
        {"t|x re 3x|$", 26},
        {"t|x qq 3|$", 76},
        {"t|x c2 20|$", 118},
        {"t|x cc 0|$", 242},
        {"t|x cc 70000|$", 118},
        {"t|x re 1|X re 2|$", 89},
        {"t|x vc 5 0|$", 385},
        {"t|x rj 5|$", 385},
        {"t|x rj 5 2|$", 385},
        {"t|x kn 3|$", 239},
        {"t|x kn 3|$|3|1 a|2 b", 240},
        {"t|x kn 3|$|1|4 a", 241},
        {"t|x kn 3|$|*** |1 a|*** ", 0},
        {"t|x re 1", 14},
        {"t!|g|    x re 1|$", 404},
        {"t|x[999] re 2000|$", 118},
        {"t|x kn 3|y kn 3|$|*** |1 a|*** |1 b", 0},
    };
    for (const auto& [description, error] : cases) {
        EXPECT_EQ(compile(description).has_value(), error == 0) << description;
        // Fetching must also clear the error, because accepted descriptions later in the list
        // expect 0 after a failed one.
        EXPECT_EQ(takeError(), error) << description;
    }
    // Lines left over after the "$" part do not stop the compilation; they are only reported by
    // the flag.
    EXPECT_TRUE(compile("t|x re 1|$||more")->hasStrayLines);
}

TEST_F(Definitions, TextItemsWrittenRjKeepTheirTexts) {
    const auto compiled = compile("t|kod rj 8 Kód zboží|x re 2|z rj 4 2  dvě slova  |$");
    ASSERT_TRUE(compiled);
    // The text is whatever follows the numbers, without the blanks around it but with those
    // inside. "x" has none and leaves no gap in the list.
    EXPECT_EQ(compiled->itemTexts, (std::vector<std::string>{fromUtf8("Kód zboží"), fromUtf8("dvě slova")}));
    EXPECT_EQ(compiled->definition.findItem("kod")->type, ItemType::Text);
    EXPECT_EQ(compiled->definition.findItem("kod")->length, 8);
}

TEST_F(Definitions, SuffixesOfTheRelationLineHaveTheirOrder) {
    const auto all = compile("name~+/3/3!&|$");
    EXPECT_TRUE(all->definition.grouped && all->definition.caseSensitive);
    EXPECT_EQ(all->treeCode, "/3/3");
    // A "+" standing before the "~" is out of order and therefore stays part of the name.
    EXPECT_EQ(compile("name+~|x re 1|$")->dataFileName, "name+.rda");
    EXPECT_EQ(compile("datbas|aa bb x re 1|$|def|data")->definitionFileName, "def.rdf");
}

TEST_F(Definitions, TableKeepsItsDefinitionWithoutTheRdf) {
    writeRdf("zak.rdf", "zak+|cis ds 6|stav kn 3|p[3] rv 9|den sd|dvakrat vc 8 1 cis*2|cena re 8 2|$|1|2 pryč");
    const DefinitionPtr described = load("zak")->definition;
    create("zak", {"21"});
    // With the file gone, opening the table can take the definition only from the table itself.
    // The pointer loaded before keeps the original for comparison.
    std::filesystem::remove("zak.rdf");

    const TablePtr table = open("zak");
    EXPECT_EQ(encodeStoredDefinition(table->definition()), encodeStoredDefinition(*described));
    EXPECT_EQ(names(table->definition()), "cis stav p den dvakrat cena vm #cv #dv #dz #au");
    // Computed from the stored 21 by cis*2, with one decimal place.
    EXPECT_EQ(column(*table, "dvakrat"), "42.0");
    // The list text is matched without regard to case and comes back in the spelling of the list,
    // while the empty first text leaves the number without a value.
    Record record = recordOf(*table, {"", "PRYČ", "", "1.2.2003"});
    EXPECT_EQ(get(table->definition(), record, "stav"), "pryč");
    EXPECT_TRUE(fetchFieldValue(table->definition().items[0], record).isEmpty());
    EXPECT_EQ(table->definition().findItem("cena")->textKind(), TextKind::Number);
}

TEST_F(Definitions, NamesCarryMarksAliasAndDataFile) {
    std::string_view text = "dir\\zak[z 1]#>(6) jinde!rest";
    const auto name = parseTableName(text);
    EXPECT_EQ(name->name, "dir\\zak");
    EXPECT_EQ(name->alias, "z 1");
    EXPECT_EQ(name->dataFile, "jinde.rda");
    // The code page is written from 1 and kept from 0, so (6) becomes 5.
    EXPECT_EQ(name->codePage, 5);
    EXPECT_TRUE(name->marks.create && name->marks.linked);
    // Parsing moves the view past what it has used and stops at the first character that does not
    // belong to the name.
    EXPECT_EQ(text, "!rest");
    EXPECT_FALSE(load("zak[]"));
    EXPECT_EQ(takeError(), 150);
    // An unclosed parenthesis asks for another line; once it is closed, text after it does not.
    EXPECT_TRUE(needsMoreLines("(a(re:1),"));
    EXPECT_FALSE(needsMoreLines("(a(re:1)) zak"));
}

TEST_F(Definitions, SearchFollowsFilesAndContainers) {
    writeRdf("real.rdf", "data|a re 2|b dd 3|$");
    directory.write("link.rdf", "real!\r\n");
    directory.write("loop.rdf", "loop!\r\n");
    // The definition reached through "link" is taken in without "a" and with "b" renamed to "c".
    // Its "vm" is not repeated, so "x c vm" remains.
    directory.write("inline.rdf", "(x(re:1),\r\n@link@-a/b/c)\r\n");
    directory.write("bare.rda", "no header");
    const std::string image = encodeStoredDefinition(*load("(boxed(re:1))")->definition);
    directory.write("all.xdf",
                    ByteWriter().u32(1).u32(0).bytes("STORED  ").u32(24).u32(image.size()).bytes(image).view());

    EXPECT_EQ(load("link")->fileName, "data.rda");
    EXPECT_EQ(names(*load("inline")->definition), "x c vm");
    // No file has this name, so the search goes on into the container, where case does not matter.
    // The name must match in full, which is why "sto" fails below.
    EXPECT_EQ(names(*load("stored")->definition), "boxed vm");
    EXPECT_EQ(load("all.xdf(stored)")->fileName, "stored.rda");
    EXPECT_EQ(load("all.xdf(stored)[s] other")->fileName, "other.rda");
    EXPECT_EQ(names(*load("real# /a/first.")->definition), "first b vm");
    // "loop" refers to itself and must end in an error instead of going round for ever.
    for (const auto& [name, error] : {std::pair{"loop", 44},
                                      {"sto", 44},
                                      {"bare", 388},
                                      {"(a re)", 181},
                                      {"(r=)", 410},
                                      {"all.xdf(sto)", 346},
                                      {"all.xdf(stored", 23},
                                      {"none.xdf(stored)", 111}}) {
        EXPECT_FALSE(load(name));
        EXPECT_EQ(takeError(), error) << name;
    }
}

TEST_F(Definitions, GroupedRecordsAreTrees) {
    writeRdf("fak.rdf", "fak!|cislo dd 4|radek*|  zbozi rv 20|  cena# dd 5 2|    mena^ re 3|pozn tx 20|$");
    {
        const TablePtr table = open("fak", OpenMode::Create);
        const RelationDefinition& fields = table->definition();
        // The values are set in reverse order on purpose: setting "mena" has to create the groups
        // above it, and the listing must still follow the definition.
        Record record = fields.newRecord();
        set(fields, record, "pozn", "memo");
        set(fields, record, "mena", "Kč");
        set(fields, record, "zbozi", "pero");
        set(fields, record, "cena", "1.5");
        set(fields, record, "cislo", "7");
        // The empty view adds a second "radek"; the next call puts "guma" into that last one, not
        // beside "pero".
        structureExtend(record, pathOf(fields, *findGroupByName(fields, "radek")), {});
        structureExtend(record, fields.findItem("zbozi")->path, viewOf("guma"));
        ASSERT_TRUE(table->append(record) && table->finish());
    }
    const TablePtr table = open("fak", OpenMode::Update);
    const RelationDefinition& fields = table->definition();
    Record record;
    ASSERT_EQ(table->read(1, record), ReadStatus::Live);
    OutputLine listing;
    forEachField(listing, fields, record);
    EXPECT_EQ(toUtf8(listing.text()),
              "Cislo:\"7\" \rRadek\r  Zbozi:\"pero\" \r  Cena0:\"1.50\" \r    Mena:\"Kč\" \rRadek\r  Zbozi:\"guma\" "
              "\rPozn:\"memo\" \r");

    const PrintEntry goods{.item = *fields.findItem("zbozi")};
    OutputLine printed;
    // The group entry repeats its members for each "radek", so one item prints two values.
    forEachField(printed, {{.kind = PrintEntry::Kind::Group, .groupId = 3, .members = {goods}}}, record);
    EXPECT_EQ(printed.text(), "pero guma ");

    set(fields, record, "zbozi", "mnohem delší");
    set(fields, record, "vm", "1");
    // The longer text must not disturb its neighbours in the tree, and the record keeps its number
    // although it grows. Setting "vm" marks it deleted, yet reading still fills in the fields.
    ASSERT_TRUE(table->rewrite(1, record));
    EXPECT_EQ(table->read(1, record), ReadStatus::Deleted);
    EXPECT_EQ(get(fields, record, "zbozi") + get(fields, record, "mena"), "mnohem delšíKč");
}

TEST_F(Definitions, TransferListPairsNamesakesOnce) {
    const auto source = load("(a(re:1),b[3](dd:2),c(re:1))")->definition;
    const auto target = load("(b[2](dd:2),a(re:5),c(vr:1:0`a`))")->definition;
    auto list = buildFieldTransferList(*source, *target, {.withDeletionMark = false});
    // Extending with the same pair again must add nothing, since both namesakes are already
    // listed. "c" is never paired because the target computes it, which leaves "a" and "b".
    ASSERT_TRUE(extendFieldTransferList(*list, *source, *target, {.withDeletionMark = false}));
    ASSERT_EQ(list->size(), 2U);
    // Of three source elements and two target elements, only the smaller number is transferred.
    EXPECT_EQ(list->back().source.arrayCount, 2);
}

}  // namespace
}  // namespace tuvak::test
