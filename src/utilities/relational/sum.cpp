#include <algorithm>
#include <unordered_map>

#include "interp/options.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"
#include "tables/query/expression/registers.h"
#include "tables/query/fields/answer_cursor.h"
#include "tables/query/fields/field_transfer.h"
#include "tables/values/field_access.h"
#include "utilities/relational/field_pairs.h"
#include "utilities/relational/record_chain.h"
#include "utilities/relational/relational.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kOptionCodes = "11223344csdfq6po99pvvmciovoboz";

enum class SumOption : OptionCode {
    Selection = optionCode("po"),         ///< asks for a condition on the source
    InputOperation = optionCode("ov"),    ///< asks for an operation on each source record
    RunningOperation = optionCode("ob"),  ///< asks for an operation on the running sum
    ClosingOperation = optionCode("oz"),  ///< asks for an operation on each sum at the end of its group
    TakesDeleted = optionCode("vm"),      ///< takes the deleted records too
    Running = optionCode("ci"),           ///< each key keeps one sum record, which goes on from the last
    CopiesEachRecord = optionCode("pv"),  ///< copies every record into the sum, not only the first of a group
    GroupRegisters = optionCode("q6"),    ///< programs see the number of the group and its count
};

constexpr std::string_view kFieldsHelp = "<seznam položek>";
constexpr std::string_view kBlockHelp = kOperationQuestion.help;
/// With "q6", programs see the number of the group and the count of records in these slots.
constexpr int kGroupSlot = 6;
constexpr int kRecordSlot = 7;

class Summation {
public:
    Summation(const Options<SumOption>& options, Layout& source, Layout& sums)
        : options_(options), source_(source), sums_(sums), chain_(sums, {&source}), writer_(sums) {}

    bool askParameters(InterpreterContext& context) {
        std::optional<KeyList> keys =
            askKeys(context, Question{"Rozlišení? ", "<seznam rozlišujících klíčů>"}, source_);
        if (!keys || !askSummedFields(context) || !askCounter(context)) return false;
        keys_ = std::move(*keys);
        if (options_.has(SumOption::Selection))
            selection_ = askCondition(context, kSelectionQuestion, source_).value_or(ConditionList());
        const auto askIf = [&](SumOption option, std::string_view text, const FieldScope& scope) {
            if (!options_.has(option)) return ItemProgram();
            return askProgram(context, Question{text, kBlockHelp}, scope).value_or(ItemProgram());
        };
        onInput_ = askIf(SumOption::InputOperation, "Modifikace vstupní věty? ", source_);
        onEachRecord_ = askIf(SumOption::RunningOperation, "Průběžná modifikace virtuální věty? ", chain_.scope());
        onGroupEnd_ = askIf(SumOption::ClosingOperation, "Závěrečná modifikace součtové věty? ", chain_.scope());
        return !context.aborted() && planCopies();
    }

    void run() {
        RelationReader reader(source_,
                              options_.has(SumOption::TakesDeleted) ? DeletedRecords::Take : DeletedRecords::Skip);
        if (!reader.open() || !writer_.open()) return;
        if (keepsSumRecords() && !findSumRecords()) return;
        while (reader.next() && take(reader.record())) continue;
        if (groups_ > 0) endGroup();
        reader.close();
        leaveToRunState(writer_.finish());
    }

private:
    bool askSummedFields(InterpreterContext& context) {
        const std::optional<FieldList> list = askFields(context, Question{"Sčítat položky? ", kFieldsHelp}, source_);
        if (!list) return false;
        const auto pairs = list->open || list->fields.empty()
                               ? pairByName(list->fields, *sums_.definition)
                               : askTargets(context, {"Do položek? ", kFieldsHelp}, list->fields, *sums_.definition);
        for (const auto& [from, to] : pairs.value_or(FieldTransferList())) {
            for (int i = 1; i <= std::max(std::min(from.arrayCount, to.arrayCount), 1); ++i) {
                summed_.push_back({itemElement(from, i), itemElement(to, i)});
            }
        }
        return pairs.has_value();
    }

    bool askCounter(InterpreterContext& context) {
        const auto list = askAndRead(context, Question{"Čítač? ", kFieldsHelp}, [&](ArgumentScanner& answer) {
            const std::optional<FieldList> fields = parseFieldNameList(answer, *sums_.definition);
            return fields && fields->fields.size() > 1 ? rejectAnswer(Error::TooManyCounters) : fields;
        });
        if (list && !list->fields.empty()) counter_ = list->fields.front();
        return list.has_value();
    }

    bool planCopies() {
        std::optional<FieldTransferList> shared = buildChainTransferList(source_, *sums_.definition);
        if (!shared) return false;
        copied_ = std::move(*shared);
        std::erase_if(copied_, [&](const FieldTransferEntry& copy) {
            const auto isTarget = [&](const FieldTransferEntry& sum) { return isSameItem(sum.target, copy.target); };
            return std::ranges::any_of(summed_, isTarget) || (counter_ && isSameItem(*counter_, copy.target));
        });
        return true;
    }

    bool take(Record& record) {
        ++records_;
        publishCounts();
        if (!runItemProgram(onInput_, record)) return false;
        if (!evalRecordConditions(record, selection_)) return true;

        buildSortKey(record, keys_, key_);
        const bool startsGroup = groups_ == 0 || key_ != groupKey_;
        if (startsGroup) {
            if (groups_ > 0 && !endGroup()) return false;
            ++groups_;
            publishCounts();
            groupKey_ = key_;
            sum_ = sums_.definition->newRecord();
            if (keepsSumRecords() && !takeSumRecord(record)) return false;
        }
        const bool running = options_.has(SumOption::Running);
        if ((startsGroup || running || options_.has(SumOption::CopiesEachRecord)) &&
            !applyFieldTransferList(sum_, record, copied_))
            return false;
        // Running sums have no end of their group, so a closing program that stands alone runs for each record.
        const bool closingInstead = running && !options_.has(SumOption::RunningOperation);
        if (!chain_.run(closingInstead ? onGroupEnd_ : onEachRecord_, sum_, {record})) return false;
        for (const auto& [from, to] : summed_) add(to, fetchFieldValue(from, record));
        if (counter_) add(*counter_, NumericValue(1));
        if (!onGroupEnd_.empty()) lastRecord_ = record;
        return running ? write() : !aborted();
    }

    /// With "pv" and "ci" each key has one sum record, which the sums go on from and which is written over.
    bool keepsSumRecords() const {
        return options_.has(SumOption::CopiesEachRecord) || options_.has(SumOption::Running);
    }

    /// The keys of a sum record: those of the summed relation that it has by name.
    KeyList sumRecordKeys() const {
        KeyList keys;
        for (KeyDescriptor key : keys_.keys) {
            const ItemDescriptor* item = sums_.definition->findItem(key.field.item.name);
            if (!item) continue;
            key.field.item = *item;
            keys.keys.push_back(std::move(key));
        }
        return keys;
    }

    /// Notes the sum records that the sum relation has already, the first for each key.
    bool findSumRecords() {
        sumKeys_ = sumRecordKeys();
        Table& table = writer_.table();
        Record record;
        for (RecordNumber number = 1; number <= table.count(); ++number) {
            const ReadStatus status = table.read(number, record);
            if (status == ReadStatus::Failed) return false;
            if (status != ReadStatus::Live) continue;
            buildSortKey(record, sumKeys_, key_);
            sumRecords_.try_emplace(key_, number);
        }
        return !aborted();
    }

    /// Makes the sum record of the group's key the one that the group adds to, when there is one.
    bool takeSumRecord(RecordView record) {
        if (!applyFieldTransferList(sum_, record, copied_)) return false;
        buildSortKey(sum_, sumKeys_, sumKey_);
        const auto found = sumRecords_.find(sumKey_);
        written_ = found != sumRecords_.end() ? std::optional(found->second) : std::nullopt;
        return !written_ || writer_.table().read(*written_, sum_) != ReadStatus::Failed;
    }

    void publishCounts() const {
        if (!options_.has(SumOption::GroupRegisters)) return;
        workRegisters().slots[kGroupSlot] = groups_;
        workRegisters().slots[kRecordSlot] = records_;
    }

    void add(const ItemDescriptor& field, const NumericValue& value) {
        const NumericValue total = number::add(fetchFieldValue(field, sum_), value);
        if (!aborted() && !storeFieldValue(field, total, sum_)) handleRuntimeError(Error::NumberOverflow);
    }

    bool endGroup() {
        return options_.has(SumOption::Running) || (chain_.run(onGroupEnd_, sum_, {lastRecord_}) && write());
    }

    bool write() {
        if (sums_.definition->isDeleted(sum_) && !options_.has(SumOption::TakesDeleted)) return true;
        if (!keepsSumRecords()) return writer_.append(sum_);
        if (written_) return writer_.table().rewrite(*written_, sum_);
        const std::optional<RecordNumber> number = writer_.table().append(sum_);
        if (number) sumRecords_.try_emplace(sumKey_, *number);
        written_ = number;
        return number.has_value() && !aborted();
    }

    const Options<SumOption>& options_;
    Layout& source_;
    Layout& sums_;
    RecordChain chain_;
    RelationWriter writer_;

    KeyList keys_;
    FieldTransferList summed_;
    FieldTransferList copied_;
    std::optional<ItemDescriptor> counter_;
    ConditionList selection_;
    ItemProgram onInput_;
    ItemProgram onEachRecord_;
    ItemProgram onGroupEnd_;

    Record sum_;
    Record lastRecord_;
    std::string key_;
    std::string groupKey_;
    KeyList sumKeys_;
    std::string sumKey_;
    /// By the keys of their records.
    std::unordered_map<std::string, RecordNumber> sumRecords_;
    /// Of the group's sum record, once it is in the sum relation.
    std::optional<RecordNumber> written_;
    RecordNumber groups_ = 0;
    RecordNumber records_ = 0;
};

}  // namespace

void sumRelationUtility(InterpreterContext& context) {
    Options<SumOption> options(kOptionCodes);
    if (!parseOptions(context, options)) return;
    const auto source = askRelation(context, Question{"Sčítaná? ", kRelationQuestion.help});
    if (!source) return;
    const auto sums = askRelation(context, Question{"Součtová? ", kRelationQuestion.help}, kTargetRelation);
    if (!sums) return;
    Summation summation(options, *source, *sums);
    if (summation.askParameters(context)) summation.run();
}

}  // namespace tuvak::inline utilities
