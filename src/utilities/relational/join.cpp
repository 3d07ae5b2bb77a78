/*
 * Joins two relations by key into a third, or compares them by record number. The utility gathers
 * options, relations and key; a Join then asks for the rest and runs. During the merge, mergeByKey
 * calls back takeExtended and takeLone, which let build fill `record_` from the sources, write
 * protocol lines and pass the record to store for the operation, the condition and the writer. A
 * callback that returns false ends the merge.
 */
#include <algorithm>

#include "interp/options.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "screen/channels.h"
#include "tables/query/expression/registers.h"
#include "tables/query/fields/field_transfer.h"
#include "tables/values/value_text.h"
#include "utilities/relational/key_merge.h"
#include "utilities/relational/listing.h"
#include "utilities/relational/record_chain.h"
#include "utilities/relational/relational.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kOptionCodes = "tvovqavvlecyavponaeqlpsjzkjevmdfcfcszu";

enum class JoinOption : OptionCode {
    Writes = optionCode("zk"),            ///< writes the result
    Compares = optionCode("eq"),          ///< only compares the two relations
    KeepsTrailers = optionCode("zu"),     ///< keeps the trailers of the records
    SourceOperations = optionCode("ov"),  ///< bit 0 asks for an operation on the first source, bit 1 on the second
    SourceSelections = optionCode("vv"),  ///< asks for a condition on each source
    Selection = optionCode("po"),         ///< asks for a condition on the result
    TakesDeleted = optionCode("vm"),      ///< takes the deleted records too
    ExtendedFields = optionCode("tv"),    ///< the protocol names the fields of the first source
    ListsOnScreen = optionCode("lp"),     ///< lists on the screen, not on the printer
    StoresRepeated = optionCode("na"),    ///< stores every repeated match
    ListsRepeated = optionCode("je"),     ///< lists every repeated match
    TakesLone = optionCode("sj"),         ///< takes the records of the second source that match none
    MatchRegister = optionCode("qa"),     ///< programs see how each record matched; 2 also takes the lone ones
};

constexpr int kErrorsMessage = 75;
constexpr int kDuplicateMessage = 76;
constexpr int kDeviationsMessage = 77;
constexpr int kRecordNumberDigits = 8;
/// The register "qa".
constexpr int kMatchRegister = 1;

/// The numbers are those that a program sees with the option "qa".
enum class Match { Joined = 0, ExtendedAlone = 1, ExtendingAlone = 2 };

// Keeps references to the options and relations, which must outlive it. A successful askParameters
// has to come before run: it fills the transfer lists and `protocol_`, which is used without a
// test.
class Join {
public:
    // Dereferences all three relations, so askRelations must have succeeded. Comparing switches
    // writing off even when both options are set. Trailers are kept only if the extended relation
    // has them, and then by option or because the result bears the same file name.
    Join(const Options<JoinOption>& options, JoinRelations& relations)
        : options_(options),
          relations_(relations),
          extended_(*relations.extended.relation),
          extending_(*relations.extending.relation),
          result_(*relations.result),
          chain_(result_, {&extended_, &extending_}),
          writer_(result_),
          writes_(options.has(JoinOption::Writes) && !options.has(JoinOption::Compares)),
          keepsTrailers_(
              extended_.definition->trailer != TrailerKind::None &&
              (options.has(JoinOption::KeepsTrailers) || equalsNoCase(extended_.fileName, result_.fileName))) {}

    bool askParameters(InterpreterContext& context) {
        if (!askTransfers(context) || !askProtocol(context)) return false;
        // A question without an answer yields an empty list or program; the abort test at the end
        // of the method decides whether the run may go on.
        const auto condition = [&](std::string_view text, const FieldScope& scope) {
            return askCondition(context, Question{text, kSelectionQuestion.help}, scope).value_or(ConditionList());
        };
        const auto program = [&](const Question& question, const FieldScope& scope) {
            return askProgram(context, question, scope).value_or(ItemProgram());
        };
        if (options_.value(JoinOption::SourceOperations) & 1)
            relations_.extended.program = program(kSourceOperationQuestion, extended_);
        if (options_.value(JoinOption::SourceOperations) & 2)
            relations_.extending.program = program(kSourceOperationQuestion, extending_);
        if (options_.has(JoinOption::SourceSelections)) {
            relations_.extended.selection = condition("Co t1? ", extended_);
            relations_.extending.selection = condition("Co t2? ", extending_);
        }
        operation_ = program(kOperationQuestion, chain_.scope());
        if (options_.has(JoinOption::Selection)) selection_ = condition("Co t3? ", *result_.definition);
        return !context.aborted();
    }

    void run() {
        // Returns ahead of the merge: comparing goes by record number and needs neither the key
        // nor the writer.
        if (options_.has(JoinOption::Compares)) return compareRecords();
        if (writes_ && !writer_.open()) return;
        // Both must exist before the merge, as the callbacks pass them for the side that has no
        // record.
        noExtended_ = newJoinedRecord(extended_);
        noExtending_ = newJoinedRecord(extending_);
        mergeByKey(
            relations_, options_.has(JoinOption::TakesDeleted) ? DeletedRecords::Take : DeletedRecords::Skip,
            {[&](const Record& record, std::span<const Record> partners) { return takeExtended(record, partners); },
             [&](const Record& record) { return takeLone(record); }});
        // Reached also when a callback has stopped the merge, since mergeByKey does not tell how
        // it ended.
        if (writes_) leaveToRunState(writer_.finish());
    }

private:
    bool askTransfers(InterpreterContext& context) {
        auto namesakes = relations_.pairNamesakes(keepsTrailers_);
        // If the namesakes cannot be paired, nothing is asked, and the one test of `added` covers
        // both failures.
        const auto added = namesakes ? relations_.askAddedFields(context) : std::nullopt;
        if (!added) return false;
        std::tie(fromExtended_, fromExtending_) = std::move(*namesakes);
        fromExtending_.insert(fromExtending_.end(), added->begin(), added->end());
        return true;
    }

    bool askProtocol(InterpreterContext& context) {
        const FieldScope scope =
            options_.has(JoinOption::ExtendedFields) ? FieldScope(extended_) : FieldScope(*result_.definition);
        const auto list = askFields(context, Question{"Při chybě tisknout? ", "<seznam položek>"}, scope);
        if (!list) return false;
        protocolFields_ = list->fields;
        // Without fields no title is asked for, yet `protocol_` is still made, with an empty
        // title: compareRecords writes to it whatever the fields are.
        const auto title = protocolFields_.empty() ? std::string() : askLine(context, Question{"Nadpis? ", "<text>"});
        if (title)
            protocol_.emplace(options_.has(JoinOption::ListsOnScreen) ? channel::kScreen : channel::kPrinter, *title);
        return title.has_value();
    }

    bool takeExtended(const Record& record, std::span<const Record> partners) {
        if (partners.empty()) {
            if (!build(record, noExtending_, Match::ExtendedAlone)) return false;
            warnOnce(warnedOfErrors_, kErrorsMessage);
            // Comes after build, since the line may show fields of `record_`, and before store,
            // whose operation works on that record.
            list(protocolLine(record));
            return store(record, noExtending_);
        }
        for (const Record& partner : partners) {
            // The first partner is known by its address, so partners with equal contents still
            // count as repeats. Of three partners, one goes to store by default; StoresRepeated
            // sends all three, ListsRepeated sends one and lists two, and both together send three
            // and list two.
            const bool repeated = &partner != partners.data();
            if (repeated && !options_.has(JoinOption::StoresRepeated) && !options_.has(JoinOption::ListsRepeated))
                break;
            if (!build(record, partner, Match::Joined)) return false;
            if (repeated && options_.has(JoinOption::ListsRepeated))
                list(protocolLine(record) + msgText(kDuplicateMessage));
            if ((!repeated || options_.has(JoinOption::StoresRepeated)) && !store(record, partner)) return false;
        }
        return true;
    }

    // Returning true at once passes over the record and lets the merge go on. When writing, a lone
    // record is stored but not listed; otherwise it is listed as a deviation.
    bool takeLone(const Record& record) {
        if (!options_.has(JoinOption::TakesLone) && options_.value(JoinOption::MatchRegister) != 2) return true;
        if (!build(noExtended_, record, Match::ExtendingAlone)) return false;
        if (writes_) return store(noExtended_, record);
        warnOnce(warnedOfDeviations_, kDeviationsMessage);
        list(deviationLine(record));
        return true;
    }

    // Begins with a new record, so nothing of the previous match stays in fields that no transfer
    // fills. The list of the missing side is skipped: ExtendedAlone applies `fromExtended_` alone,
    // and the register, if asked for, holds 1. It is set here so that the operation run by store
    // finds it.
    bool build(const Record& extended, const Record& extending, Match match) {
        record_ = result_.definition->newRecord();
        if (options_.has(JoinOption::MatchRegister))
            workRegisters().numbers[kMatchRegister] = NumericValue(static_cast<int>(match));
        return (match == Match::ExtendingAlone || applyFieldTransferList(record_, extended, fromExtended_)) &&
               (match == Match::ExtendedAlone || applyFieldTransferList(record_, extending, fromExtending_));
    }

    // The condition is tested after the operation and so judges its outcome. A rejected record
    // still returns true; false comes from the chain or the writer and ends the merge.
    bool store(const Record& extended, const Record& extending) {
        if (!writes_) return true;
        if (!chain_.run(operation_, record_, {extended, extending})) return false;
        // Compares addresses, not contents: takeLone passes `noExtended_` itself, and such a
        // record has no trailer to keep. A copy of it would count as a real extended record.
        const bool stamped = keepsTrailers_ && &extended != &noExtended_;
        return !evalRecordConditions(record_, selection_) ||
               writer_.append(record_, stamped ? Stamping::Keep : Stamping::Stamp);
    }

    std::string protocolLine(const Record& extended) const {
        std::string line;
        for (const ItemDescriptor& field : protocolFields_) {
            // The blank behind the last field parts it from the duplicate message; where nothing
            // follows, list trims it.
            line += formatFieldText(field, options_.has(JoinOption::ExtendedFields) ? extended : record_) + ' ';
        }
        return line;
    }

    /// A record without partner has not even its key in the result, so its own fields of those names are shown.
    std::string deviationLine(const Record& extending) const {
        const FieldScope scope(extending_);
        std::string line;
        for (const ItemDescriptor& field : protocolFields_) {
            // The descriptor is looked up anew because the field may lie elsewhere in the
            // extending layout. A name missing there leaves no gap in the line.
            if (const auto own = scope.find({.name = field.name})) line += formatFieldText(*own, extending) + ' ';
        }
        return line;
    }

    void list(std::string_view line) {
        if (!protocolFields_.empty()) protocol_->write(trimRight(line));
    }

    void warnOnce(bool& warned, int message) const {
        // The flag is set by the first call even if the output goes to a file and nothing is
        // shown. Callers pass separate flags, so one message does not suppress the other.
        if (protocolFields_.empty() || std::exchange(warned, true) || Listing::goesToFile()) return;
        writeLineToChannel(channel::kUnechoed, msgText(message));
    }

    // Pairs the records by position. Both readers take deleted records, since skipping one on a
    // single side would shift the pairs behind it. If the record lengths differ, no contents are
    // compared and each pair counts as different: three pairs list the numbers 1, 2 and 3.
    void compareRecords() {
        RelationReader first(extended_, DeletedRecords::Take);
        RelationReader second(extending_, DeletedRecords::Take);
        if (!first.open() || !second.open()) return;
        const bool comparable = extended_.definition->recordBytes == extending_.definition->recordBytes;
        for (RecordNumber number = 1; first.next() && second.next(); ++number) {
            if (comparable && !recordsDiffer(first.record(), second.record(), *extended_.definition)) continue;
            protocol_->write(intToDec(number, -kRecordNumberDigits));
        }
    }

    // The references stand ahead of `chain_` and `writer_`, which are built from them: members are
    // initialised in the order of declaration.
    const Options<JoinOption>& options_;
    JoinRelations& relations_;
    Layout& extended_;
    Layout& extending_;
    Layout& result_;
    RecordChain chain_;
    RelationWriter writer_;
    bool writes_;
    bool keepsTrailers_;

    FieldTransferList fromExtended_;
    FieldTransferList fromExtending_;
    std::vector<ItemDescriptor> protocolFields_;
    std::optional<Listing> protocol_;
    ItemProgram operation_;
    ConditionList selection_;

    // The record last made by build, shared with store and protocolLine.
    Record record_;
    Record noExtended_;
    Record noExtending_;
    bool warnedOfErrors_ = false;
    bool warnedOfDeviations_ = false;
};

}  // namespace

void joinRelationUtility(InterpreterContext& context) {
    Options<JoinOption> options(kOptionCodes, {JoinOption::Writes, JoinOption::ListsOnScreen});
    JoinRelations relations;
    // The order matters: the key is parsed against the two source relations, so these must have
    // been asked for.
    if (!parseOptions(context, options) || !relations.askRelations(context) || !relations.askKey(context)) return;
    Join join(options, relations);
    if (join.askParameters(context)) join.run();
}

}  // namespace tuvak::inline utilities
