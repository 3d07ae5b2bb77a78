// Expressions, item programs, conditions and keys over one record.

#include "interp/functions/builtins.h"
#include "tables/query/condition/condition_list.h"
#include "tables/query/fields/field_list.h"
#include "tables/query/fields/field_transfer.h"
#include "unit/tables/query_fixture.h"

namespace tuvak::test {
namespace {

// Holds one filled record that the cases treat as their starting point. after() works on a copy
// and verdict() only reads, so the cases of a table do not depend on their order.
class RecordLanguage : public QueryTest {
protected:
    void SetUp() override {
        // The layout is described but no table is opened for it, since the tests work on records
        // in memory alone.
        layout_ = relation(
            "(cis(dd:6:0),castka(dd:8:2),jmeno(re:12),mesto(rv:20),dat(nd:10),obd(no:7),kdy(dt:21),cas(hm:4),"
            "stav(kn:8:0 novy placeny storno),psc(bc:5),kod(pz:6),pole[4](dd:4:0),prazdne(ds:4:0))");
        ASSERT_TRUE(layout_);
        record_ = layout_->definition->newRecord();
        // The expected results below rest on these values: cis 15, castka 120.50 and pole[3] 7,
        // with the other elements of pole not set.
        ASSERT_TRUE(
            run("cis=15;castka=120.50;jmeno:=\"Novák Jan\";mesto:=\"Cheb\";dat=21.5.2016;obd=!5.2016\n"
                "kdy={21.5.2016 14:30};cas=750;stav=2;psc=35002;kod:=\"AB1\";pole[3]=7",
                *layout_, record_));
        // The value is 1000 with one decimal place, that is 100.0, which is why the condition
        // "[mez] 100" holds.
        EXPECT_TRUE(context_.variables.assignVariable("mez", NumericValue(1000, 1)));
        EXPECT_TRUE(context_.variables.assignVariable("kdo", fromUtf8("Novák Jan")));
    }

    // Runs the program on a copy of the record and shows one field of the result. When compiling
    // or running fails, the field is not looked at and the text is "error" with the pending
    // number, which takeError() also clears for the next case. The registers are cleared first so
    // that a value left by an earlier program cannot help this one.
    std::string after(std::string_view program, std::string_view field) {
        Record record = record_;
        workRegisters().clear();
        return run(program, *layout_, record) ? show(field, *layout_, record) : "error " + std::to_string(takeError());
    }

    // Tells apart three outcomes: the condition was refused, it holds for the record, or it does
    // not. Only a refusal takes the pending error.
    std::string verdict(std::string_view text) {
        const auto condition = evalConditionClean(Answers(text), *layout_);
        if (!condition) return "error " + std::to_string(takeError());
        return evalRecordConditions(record_, *condition) ? "yes" : "no";
    }

    std::unique_ptr<Layout> layout_;
    Record record_;
};

TEST_F(RecordLanguage, AssignmentsCompute) {
    // Some cases traced: "castka=castka/7*7" goes 120.50, 17.21, 120.47. "jmeno:1:3" starts after
    // one character and covers three, so "ová" becomes "e" and two blanks. "qb:1" keeps one place,
    // so 30.125 is held as 30.1. In "pole[cis-12]" the index is 3, giving 100 + 7 = 107, while
    // "pole[cis]" asks for element 15 of 4 and fails.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"cis=1+2*3", "cis", "7"},
        {"cis=-(1+2)*3", "cis", "-9"},
        {"castka*=1+1", "castka", "241.00"},
        {"castka=castka/7*7", "castka", "120.47"},  // each step rounds to the target's places
        {"cis=castka", "cis", "121"},
        {"cis++;cis++;cis--", "cis", "16"},
        {"qa=castka*castka;castka=qa", "castka", "14520.25"},
        {"qb:1=castka/4;castka=qb", "castka", "30.10"},
        {"q5=2.6;cis=q5", "cis", "3"},
        {"cis=[mez]+pole[cis-12]", "cis", "107"},
        {"cis=dat-1.5.2016", "cis", "20"},
        {"jmeno:=mesto+\"-\"+kod|\"!\"", "jmeno", "Cheb-AB1!"},
        {"jmeno|=\"x\"", "jmeno", "Novák Janx"},
        {"jmeno:1:3=\"e\"", "jmeno", "Ne  k Jan"},
        {"q[1]:4=jmeno;mesto:=q[1]|mesto[*-1:*]", "mesto", "Nováeb"},
        {"cis=1000000*1000000", "cis", "error 244"},
        {"cis=pole[cis]", "cis", "error 363"},
        {"cis=(1+2", "cis", "error 23"},
        {"cis=1+2)", "cis", "error 121"},
        {"cis=(((((((((((1)))))))))))", "cis", "error 7"},
        {"cis=1+", "cis", "error 65"},
        {"cis=nic", "cis", "error 70"},
        {"cis=nic(1)", "cis", "error 67"},
        {"cis=abs(1,2)", "cis", "error 54"},
        {"cis=up(jmeno)", "cis", "error 16"},
        {"jmeno:=cis", "cis", "error 90"},
        {"cis=1%2", "cis", "error 73"},
    };
    for (const auto& [program, field, expected] : cases) EXPECT_EQ(after(program, field), expected) << program;
}

TEST_F(RecordLanguage, OlderProgramsComputeFromLeftToRight) {
    // With these three switches off, "1+2*3" is worked out as (1+2)*3. The fixture's destructor
    // turns them back, so later tests see the usual language.
    settings().language.precedence = settings().language.identifierLexer = settings().language.version3 = false;
    EXPECT_EQ(after("cis=1+2*3", "cis"), "9");
    // A doubled equals sign brings the usual precedence back for its expression: 1 + 6.
    EXPECT_EQ(after("cis==1+2*3", "cis"), "7");
    // Here "<" also accepts the equal value, as cis is 15, and "<<" is the strict comparison. With
    // the usual settings "cis<15" does not hold.
    EXPECT_EQ(verdict("cis<15"), "yes");
    EXPECT_EQ(verdict("cis<<15"), "no");
    EXPECT_EQ(verdict("jmeno==mesto"), "error 227");
}

TEST_F(RecordLanguage, ProgramsBranchAndLoop) {
    // The .do() case traced: cis goes to 16 and 17, and .continue skips the rest both times. At 18
    // neither test applies and 100 is added; the next pass makes 119 and .break leaves the loop.
    // The .count and .bco cases end in "cis=9", which must not run because the program is complete
    // before that line. A blank line does not end a .bco block.
    const std::pair<const char*, const char*> cases[] = {
        {".if(cis>1) cis=0", "0"},
        {".ifnot(cis>1) cis=0\ncis+=1", "16"},
        {".if(cis>99)\n.begin\ncis=1\n.else\ncis=2\n.if(cis==2) cis*=5\n.end", "10"},
        {".do()\ncis++\n.if(cis<18) .continue\n.if(cis>19) .break\ncis+=100\n.end_do", "119"},
        {".count(cis=1;cis*=4)\ncis=9", "4"},
        {".bco\ncis=3\n\ncis++\n.eco\ncis=9", "4"},
        {"cis>99;\ncis=1\n/", "15"},
        {"cis 15;\ncis=1\n/\ncis=2", "1"},
        {".count()", "15"},
        {".if(cis>1)\n.begin\ncis=1", "error 218"},
        {".if(cis>1) .begin\n.else\n.else\n.end", "error 219"},
    };
    for (const auto& [program, expected] : cases) EXPECT_EQ(after(program, "cis"), expected) << program;
}

// A parser must consume exactly its own lines, because the line after them answers the next
// question.
TEST_F(RecordLanguage, AnswersEndWhereTheNextBegins) {
    const auto nextAnswer = [&](std::string_view text, auto compile) {
        Answers answers(text);
        EXPECT_TRUE(compile(answers.scanner)) << text;
        // Moves on to the following line of the same source. If the parser took too few or too
        // many lines, the rest is not "next".
        answers.scanner.beginLine();
        // Copied into a string because answers is destroyed when this call returns.
        return std::string(answers.scanner.rest());
    };
    const auto program = [&](ArgumentScanner& scanner) { return compileItemProgram(scanner, *layout_).has_value(); };
    const auto condition = [&](ArgumentScanner& scanner) { return evalConditionClean(scanner, *layout_).has_value(); };
    // A program ends at a line with a slash, at an empty one, after a closed .count, or before a
    // line that is no assignment.
    for (const char* text : {"cis=1\ncis=2\nnext", "cis=1\n/\nnext", "\nnext", ";\n//\nnext", ".count(cis=1)\nnext"}) {
        EXPECT_EQ(nextAnswer(text, program), "next") << text;
    }
    // A condition goes on to the next line after a trailing "&&" or while a parenthesis is open. A
    // long one may be closed by a semicolon on a line of its own, which is then consumed too.
    for (const char* text :
         {"\nnext", ";\nnext", "cis>1 &&\ncis<5\nnext", ".se(cis>1\n|| cis<5)\nnext",
          "cis>100000 && castka>100000 && cis<5\n;\nnext", "cis>100000 && castka>100000 && cis<5\nnext"}) {
        EXPECT_EQ(nextAnswer(text, condition), "next") << text;
    }
}

TEST_F(RecordLanguage, FunctionsAndVariablesAreReached) {
    registerBuiltinFunctions();
    // cu() takes two characters from the second one, "he" of "Cheb", and slib() gives the label of
    // code 2 in stav.
    EXPECT_EQ(after("jmeno:=up(cu(mesto,2,2))|slib(stav)", "jmeno"), "HEplaceny");
    EXPECT_EQ(verdict("me(dat)==5"), "yes");
    // 2 * |3 - 15| + 1 = 25.
    EXPECT_EQ(after("cis=2*abs(3-cis)+1", "cis"), "25");
    // The assignment goes to the variable, so cis stays 15. The variable keeps its one decimal
    // place: 120.50 / 4 = 30.125 is stored as 30.1.
    EXPECT_EQ(after("[mez]=castka/4", "cis"), "15");
    EXPECT_EQ(context_.variables.findVariable("mez")->number, NumericValue(301, 1));

    // The substitution is entered in capitals and used in small letters, so the match must ignore
    // case.
    addNameSubstitution("SUMA", "castka");
    EXPECT_EQ(after("suma=suma+1", "castka"), "121.50");
    // The fixture does not reset substitutions, so one left here would reach the tests that
    // follow.
    clearNameSubstitutions();
}

TEST_F(RecordLanguage, ConditionsThatHold) {
    // What the less obvious cases fix: both ends of a range belong to it (15/15), and a comma
    // lists alternatives. "&&" binds tighter than "||", as "cis 15 || cis 1 && cis 2" would fail
    // from left to right. A single "&" holds when one side does. Plain text comparison ignores
    // case and accents, while "~=" ignores case only. "dat:2" compares the month and "obd:2" the
    // year. cas holds 750 minutes, which is 12:30. "pole" without an index is satisfied by one
    // matching element.
    for (const char* text : {"",
                             ".if()",
                             ".se()",
                             "cis 15",
                             "cis==15;",
                             "cis != 3",
                             "cis 10/20",
                             "cis 15/15",
                             "cis 5,15",
                             "cis 1/2,9/99",
                             "cis>14.5",
                             "cis- 3",
                             "!(cis==1)",
                             "cis 1 || cis 15",
                             "cis 1 & cis 15",
                             "cis 15 || cis 1 && cis 2",
                             "castka>100 && jmeno \"novak jan\"",
                             "castka*2>cis",
                             "(castka+1)*2>=243",
                             "castka/4>30.1",
                             "+cis-15==0",
                             "jmeno# \"Nov\"",
                             "jmeno \"N?v\"",
                             "jmeno:3 \"nov\"",
                             "jmeno[7:9] \"Jan\"",
                             "jmeno~=\"NOVÁK JAN\"",
                             "jmeno \"A\"/\"P\"",
                             "jmeno==[kdo]",
                             "jmeno!=mesto",
                             "mesto[*:*] \"b\"",
                             "jmeno,mesto \"cheb\"",
                             "?\"Cheb\"",
                             "kod \"ab1\"",
                             "psc:2 35",
                             "dat 21.5.2016",
                             "dat 1.1.2016/31.12.2016",
                             "dat:2 1.5.1999",
                             "dat<xb",
                             "obd 5.2016",
                             "obd:2 1.2016",
                             "kdy>21.5.2016 14:29",
                             "kdy:6 {21.5.2016}",
                             "cas 1230",
                             "stav placeny",
                             "stav \"PLA\"",
                             "stav 2",
                             "pole 7",
                             "pole[3] 7",
                             "[mez]<castka",
                             "[mez] 100",
                             "[kdo]# \"nov\"",
                             "qz 0"}) {
        EXPECT_EQ(verdict(text), "yes") << text;
    }
}

TEST_F(RecordLanguage, ConditionsThatDoNot) {
    // An empty condition holds, so ".ifnot()" does not. Two conditions side by side must both
    // hold, so "cis 15 castka 1" fails on castka. Without "#" a text must match as a whole, so
    // "Nov" is not enough for "Novák Jan".
    for (const char* text : {".ifnot()", ".ifnot(cis 15)", "cis 16/20", "cis<15", "cis 5,7", "cis 15 castka 1",
                             "(cis 15 || cis 1) && cis 2", "!cis 15", "jmeno \"Nov\"", "jmeno \"Novák Ja?\"",
                             "jmeno~=\"NOVAK JAN\"", "jmeno ?", "?\"Praha\"", "pole[2] 7", "dat ?", "prazdne ?"}) {
        EXPECT_EQ(verdict(text), "no") << text;
    }
}

TEST_F(RecordLanguage, FaultyConditionsAreRefused) {
    // Each refusal has its own number, and verdict() clears it before the next case. For example
    // "jmeno:5:9" would end at character 14 of a field that has 12, and "jmeno[3:2]" ends before
    // it starts. An overlong name gives 102 and not the 71 of an unknown one.
    const std::pair<const char*, int> cases[] = {
        {"nic 1", 71},
        {"[nic] 1", 71},
        {"cis==1,2", 79},
        {"cis=1", 80},
        {".if cis 1", 80},
        {"cis 1 | cis 2", 84},
        {"cis:2 1", 94},
        {"jmeno:5:9 \"a\"", 110},
        {".if(cis 1))", 121},
        {"(cis 1", 199},
        {"jmeno[3:2] \"a\"", 238},
        {"~cis>1", 319},
        {".sb(cis- 1)", 320},
        {"cis,jmeno 1", 369},
        {"jmeno=mesto", 80},
        {"+jmeno=mesto", 399},
        {"velmidlouhejmeno 1", 102},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(verdict(text), "error " + std::to_string(error)) << text;
}

TEST_F(RecordLanguage, KeysOrderRecords) {
    const auto order = [&](std::string_view keys, std::string_view first, std::string_view second) {
        Record a = record_;
        Record b = record_;
        EXPECT_TRUE(run(first, *layout_, a) && run(second, *layout_, b));
        const int result = compareRecordKeys(a, b, keysOf(keys, *layout_));
        // Reduces the result to -1, 0 or 1, so that the test relies on the sign of the comparison
        // and not on its size.
        return (result > 0) - (result < 0);
    };
    // Czech order: "Č" follows all of "C", and "ch" is a letter between "h" and "i". A capital
    // comes before its small letter, and that already decides between "Hora z" and "hora a" before
    // the second word is reached.
    const char* const rising[] = {"",       "a",      "Cibule", "cibule", "cibule a", "Čaj",
                                  "Hora z", "hora a", "horal",  "chata",  "ikona"};
    for (std::size_t i = 1; i < std::size(rising); ++i) {
        // Puts the text into jmeno, which has a fixed length, and into mesto, which has a varying
        // one; both must sort alike.
        const auto set = [](const char* text) { return std::string("jmeno:=\"") + text + "\";mesto:=jmeno"; };
        for (const char* key : {"jmeno.", "mesto."}) {
            EXPECT_EQ(order(key, set(rising[i - 1]), set(rising[i])), -1) << rising[i];
        }
    }
    EXPECT_EQ(order("castka.", "castka=-3", "castka=2"), -1);
    // cis is equal in both records, so castka decides, and its minus sign turns the order round.
    EXPECT_EQ(order("cis,castka-.", "castka=-3", "castka=2"), 1);
    // Only the month counts: both dates are in February, whatever the day and year.
    EXPECT_EQ(order("dat:2.", "dat=9.2.2020", "dat=1.2.2001"), 0);
    // The key skips one character and takes two, which are "ab" in both texts.
    EXPECT_EQ(order("jmeno:1:2.", "jmeno:=\"zabx\"", "jmeno:=\"aaby\""), 0);
    EXPECT_EQ(order("jmeno#.", "jmeno:=\"b\"", "jmeno:=\"A\""), 0);
    EXPECT_EQ(order("jmeno#.", "jmeno:=\"a\"", "jmeno:=\"B\""), -1);

    for (const auto& [text, error] : {std::pair{"nic.", 69}, {"cis;", 82}, {"cis:1:2.", 115}, {"cis+.", 15}}) {
        EXPECT_FALSE(parseKeyList(Answers(text), *layout_));
        EXPECT_EQ(takeError(), error) << text;
    }
}

TEST_F(RecordLanguage, KeyBuilderGivesTheKeysOfBuildSortKey) {
    // The builder weighs a fixed text in national order where it lies; it must agree byte for byte with the general
    // way on blanks, NULs, "ch", whole and cut tokens, parts of the text, descending keys and records cut short.
    const std::string token = std::string{kTokenLead, kTokenMark} + "A ";
    // The braces build the string from single characters, so its NULs are kept; a plain literal
    // would end at the first one.
    const std::string nuls = fromUtf8("Čaj") + std::string{'\0', 'c', 'h', '\0', '\0', ' ', ' '};
    // jmeno is 12 bytes long. The token takes four, so after "abcdefgh" it just fits, while after
    // "abcdefghij" only its first two bytes are left.
    const std::string texts[] = {
        std::string(12, ' '),    fromUtf8("Novák Jan   "),
        "  a  b  c  ",           "chata CH  cH",
        "abcdefghijkc",          nuls,
        "abcdefgh" + token,      "abcdefghij" + token.substr(0, 2),
        "ab" + token + "  cd  ",
    };
    const char* const keyLists[] = {
        "jmeno.",       "jmeno-.",          "jmeno~.",  "jmeno&.",       "jmeno+.",
        "jmeno#.",      "jmeno:1:5.",       "jmeno:3.", "jmeno[*-3:*].", "cis,jmeno-,castka.",
        "mesto,jmeno.", "jmeno,jmeno:2:3-."};
    const ItemDescriptor name = readField(Answers("jmeno"), *layout_).value();
    for (const char* keys : keyLists) {
        const KeyList list = keysOf(keys, *layout_);
        // One builder serves all texts of a key list, so anything it carried over from the record
        // before would show as a difference.
        SortKeyBuilder builder(list);
        EXPECT_EQ(builder.length(), sortKeyLength(list)) << keys;
        for (const std::string& text : texts) {
            Record record = record_;
            storeFieldBytes(name, viewOf(text), record);
            // The second length stops five bytes into jmeno, so the key has to be built from a
            // field that is only partly there.
            for (const std::size_t kept : {record.size(), static_cast<std::size_t>(name.offset + 5)}) {
                const RecordView view = RecordView(record).first(kept);
                std::string expected;
                // Filled beforehand to prove that build() replaces the content of the string and
                // does not append to it.
                std::string built = "left over";
                buildSortKey(view, list, expected);
                builder.build(view, built);
                EXPECT_EQ(built, expected) << keys << " on \"" << toUtf8(text) << "\", " << kept << " bytes";
            }
        }
    }
}

TEST_F(RecordLanguage, KeyBuilderGivesTheNumberKeysOfBuildSortKey) {
    // Number keys take a way of their own: negative, empty and rounded values, other places, descending keys, parts.
    const NumericValue values[] = {NumericValue(0),       NumericValue(-7),          NumericValue(123456),
                                   NumericValue(-1, 2),   NumericValue(99999999, 2), NumericValue(12345, 3),
                                   NumericValue::empty(), NumericValue::empty(2)};
    const char* const keyLists[] = {"cis.",         "cis-.",      "castka.", "castka-.",
                                    "cis,castka-.", "jmeno,cis.", "dat.",    "pole[3]-."};
    const ItemDescriptor number = readField(Answers("castka"), *layout_).value();
    const ItemDescriptor whole = readField(Answers("cis"), *layout_).value();
    for (const char* keys : keyLists) {
        const KeyList list = keysOf(keys, *layout_);
        SortKeyBuilder builder(list);
        for (const NumericValue& value : values) {
            Record record = record_;
            ASSERT_TRUE(storeFieldValue(number, value, record));
            // cis has no decimals, so the value is brought to none first. An empty value is passed
            // on as it is, so that it reaches the key as empty and not as a number.
            ASSERT_TRUE(storeFieldValue(whole, value.isEmpty() ? value : number::withDecimals(value, 0), record));
            std::string expected;
            std::string built = "left over";
            buildSortKey(record, list, expected);
            builder.build(record, built);
            EXPECT_EQ(built, expected) << keys << " on " << number::toInt64(value) << "/" << value.tag();
        }
    }
}

TEST_F(RecordLanguage, ComputedItemsUseEachOtherButNotThemselves) {
    // The mark is one byte of the program's own code page. It is turned into UTF-8 here because
    // Answers converts the whole specification back.
    const std::string mark = toUtf8("\xAC");
    const auto computed = [&](std::string_view first) {
        return relation("(a(dd:4:2),b(dd:4:0),d(vc:8:2" + mark + std::string(first) + mark + "),c(vc:8:2" + mark +
                        "a+b*a" + mark + "))");
    };
    const auto layout = computed("c/3");
    ASSERT_TRUE(layout);
    Record record = layout->definition->newRecord();
    ASSERT_TRUE(run("a=1.25;b=3", *layout, record));
    // c = 1.25 + 3 * 1.25 = 5.00, and d = 5.00 / 3 = 1.67, although d is declared before the c it
    // uses.
    EXPECT_EQ(show("c", *layout, record), "5.00");
    EXPECT_EQ(show("d", *layout, record), "1.67");
    // An expression that names its own item is refused when the layout is described, with the
    // number that an unknown name in an assignment gets.
    EXPECT_FALSE(computed("d+1"));
    EXPECT_EQ(takeError(), 70);
}

TEST_F(RecordLanguage, FieldsAreListedAndTransferredByName) {
    const auto names = [&](std::string_view text) {
        const auto layout = relation("(a(dd:4:0),b(re:2),c(re:2))");
        const auto list = parseFieldNameList(Answers(text), *layout);
        if (!list) return "error " + std::to_string(takeError());
        std::string all;
        for (const ItemDescriptor& item : list->fields) all += item.name;
        // Shows the list as the names run together, with "!" when it is open and "." when it is
        // closed.
        return all + (list->open ? "!" : ".");
    };
    EXPECT_EQ(names("c,a."), "ca.");
    EXPECT_EQ(names("b!"), "b!");
    EXPECT_EQ(names(""), "!");
    // The leading "=" takes all items and each minus removes one, so b and vm are left out and the
    // rest keep the order of the layout.
    EXPECT_EQ(names("=-b-vm."), "ac.");
    EXPECT_EQ(names("a,b"), "error 83");

    // The target has the same names in another order and with other types and sizes, and some
    // source fields are absent from it. Matching by position would therefore give wrong values.
    const auto target = relation("(castka(c2:6:1),jmeno(rv:5),cis(re:4),dat(dt:21),pole[3](cc:99))");
    Record record = target->definition->newRecord();
    ASSERT_TRUE(applyFieldTransferList(record, record_, buildChainTransferList(*layout_, *target->definition).value()));
    // Values are converted to the target: castka loses its second decimal place, jmeno is cut to
    // five characters and cis becomes text.
    const std::pair<const char*, const char*> expected[] = {
        {"castka", "120.5"}, {"jmeno", "Novák"}, {"cis", "15"}, {"pole[3]", "7"}};
    for (const auto& [field, value] : expected) EXPECT_EQ(show(field, *target, record), value);
    EXPECT_TRUE(show("dat", *target, record).starts_with("21.05.2016"));
    EXPECT_FALSE(sameFieldLayout(*layout_->definition, *target->definition));
}

}  // namespace
}  // namespace tuvak::test
