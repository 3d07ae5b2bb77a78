/*
 * Implements the operands at the leaves of record expressions: constants, the clock, record
 * fields, work registers, text slots and named variables. The nodes are immutable and shared; what
 * they read or write lives in the frame, the work registers or the interpreter's variables and is
 * fetched at evaluation. Numbers and texts are converted into each other where an operand is asked
 * for the form it does not hold. Names are resolved afresh on access, so that a result follows the
 * variable as it is at that moment. Failed stores go through one reporting function, which falls
 * silent once the run is aborted.
 */
#include "tables/query/expression/operands.h"

#include "interp/context.h"
#include "interp/record_access.h"
#include "runtime/clock.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "tables/values/field_access.h"
#include "tables/values/text_values.h"
#include "tables/values/value_text.h"

namespace tuvak::inline tables {
namespace {

// An aborted run raises no further errors, so evaluation may carry on to its end with substitute
// values.
void report(Error error) {
    if (!aborted()) handleRuntimeError(error);
}

// The result does not depend on the frame, which is what lets it call itself steady.
class Constant final : public RecordExpression {
public:
    explicit Constant(const NumericValue& value) : value_(value) {}
    NumericValue number(RecordFrame&) const override { return value_; }
    bool isSteady() const override { return true; }

private:
    NumericValue value_;
};

class TextConstant final : public RecordExpression {
public:
    explicit TextConstant(std::string text) : text_(std::move(text)) {}
    bool holdsText() const override { return true; }
    // The text is converted again on each call; only the text itself is kept.
    NumericValue number(RecordFrame&) const override { return textToNumberValue(text_); }
    std::string text(RecordFrame&) const override { return text_; }
    bool isSteady() const override { return true; }

private:
    std::string text_;
};

// Each evaluation reads the clock anew, so two evaluations of one operand can differ. For that
// reason it does not declare itself steady.
class ClockOperand final : public RecordExpression {
public:
    explicit ClockOperand(ClockValue value) : value_(value) {}

    NumericValue number(RecordFrame&) const override {
        constexpr int kMinuteDigits = 2;
        const ClockReading now = updateDateTime();
        if (value_ == ClockValue::Date) return NumericValue(dateToCode(now.date));
        if (value_ == ClockValue::Stamp) return number::fromTimeStamp(toTimeStamp({now.date, now.time}));
        // For 14:05 the digits are 14 * 100 + 5 = 1405. The setting decides whether 2 or 0 goes
        // with them as the second argument.
        return NumericValue(now.time.hour * kPowersOfTen[kMinuteDigits] + now.time.minute,
                            settings().numbers.emptyValues ? kMinuteDigits : 0);
    }

private:
    ClockValue value_;
};

// A field of the record, perhaps an element of an array. The descriptors of the elements are
// worked out once at construction; an evaluation only picks one of them.
class FieldOperand final : public Place {
public:
    FieldOperand(const FieldPart& field, FieldName::State state, ExpressionPtr index)
        : array_(field.item), old_(state == FieldName::State::Old), index_(std::move(index)) {
        // Without an index a single element is enough. With one there is still at least one
        // element, even for an item that is no array, so `elements_.front()` exists in every case.
        // An array of 5 with an index gets 5 elements.
        const int count = index_ ? std::max(array_.arrayCount, 1) : 1;
        for (int i = 1; i <= count; ++i) elements_.push_back({itemElement(array_, i), field.range, field.selector});
    }

    bool holdsText() const override { return array_.holdsText(); }
    bool holdsMemo() const override { return array_.isOutside(); }
    int decimals() const override { return valueDecimals(array_); }

    NumericValue number(RecordFrame& frame) const override {
        const NumericValue value = element(frame).number(source(frame));
        // Under this setting an empty field counts as zero in calculations; it keeps its tag, so
        // only the digits are replaced.
        return value.isEmpty() && settings().numbers.emptyValues ? NumericValue(0, value.tag()) : value;
    }
    std::string text(RecordFrame& frame) const override { return element(frame).text(source(frame)); }

    // The old state matters for reading only: a store goes to the frame's writable record
    // whichever state was named.
    void storeNumber(RecordFrame& frame, const NumericValue& value) const override {
        storeOrReport(element(frame), frame, value);
    }
    void storeText(RecordFrame& frame, std::string_view text) const override {
        // The element is picked before the tests, because a bad index is reported on the way and
        // may end the run; the abort test then sees that. Without a writable record nothing is
        // stored and nothing is reported.
        const FieldPart& field = element(frame);
        if (frame.writable() && !aborted() && !field.storeText(text, *frame.writable())) report(Error::NumberOverflow);
    }
    // Leaves the frame alone when the item is no array. The frame receives a pointer into this
    // operand, so the operand has to outlive the use of it. The index is evaluated here apart from
    // the store itself.
    void announce(RecordFrame& frame) const override {
        if (array_.arrayCount == 0) return;
        frame.targetArray = &array_;
        // The distance from the first element gives the number, counted from 1. This relies on
        // `element` returning a reference into `elements_`, not a copy.
        frame.targetElement = static_cast<int>(&element(frame) - elements_.data()) + 1;
    }

    std::string format(RecordFrame& frame, int widthCode) const override {
        // The width is changed in a copy, so the operand's own descriptor keeps its display
        // settings for the next call.
        ItemDescriptor shown = element(frame).item;
        shown.display.widthCode = static_cast<std::int16_t>(widthCode);
        return formatFieldText(shown, source(frame));
    }
    std::string codeText(RecordFrame& frame, std::optional<int> code) const override {
        if (!array_.values) return {};
        // Without a given code the field's present number is looked up. A code that is not in the
        // list gives an empty text, as does an item without a list.
        const ValueList::Entry* entry = array_.values->find(code ? *code : number::toInt(number(frame)));
        return entry ? std::string(trimRight(entry->text)) : std::string();
    }

private:
    RecordView source(const RecordFrame& frame) const {
        // Where the frame holds no earlier record, the old state reads the current one.
        return old_ && !frame.before.empty() ? frame.before : frame.record();
    }

    /// An index of 0 is the first element, as no index is.
    const FieldPart& element(RecordFrame& frame) const {
        if (!index_) return elements_.front();
        // The index is calculated with no decimal places, whatever the surrounding expression asks
        // for; the frame's setting comes back when this function ends.
        const ScopedValue whole(frame.decimals, 0);
        const std::int64_t index = number::toInt64(number::withDecimals(index_->number(frame), 0));
        if (index >= 1 && index <= std::ssize(elements_)) return elements_[index - 1];
        // In an array of 5, index 3 picks `elements_[2]`, while 7 or -1 is reported. The first
        // element then stands in, so callers receive a valid reference even after an error.
        if (index != 0) report(Error::IndexAboveCount);
        return elements_.front();
    }

    ItemDescriptor array_;
    bool old_;
    ExpressionPtr index_;
    // Must not change after construction, since references and element numbers are derived from
    // its addresses.
    std::vector<FieldPart> elements_;
};

// The number is used as an index just as it comes, so whoever builds the operand must keep it in
// range.
class RegisterOperand final : public Place {
public:
    RegisterOperand(int number, int decimals) : number_(number), decimals_(decimals) {}

    int decimals() const override { return decimals_; }
    NumericValue number(RecordFrame&) const override { return workRegisters().numbers[number_]; }
    void storeNumber(RecordFrame&, const NumericValue& value) const override {
        // With natural decimals the value keeps its own places; otherwise it is brought to the
        // register's places before it is stored.
        workRegisters().numbers[number_] =
            decimals_ == kNaturalDecimals ? value : number::withDecimals(value, decimals_);
    }

private:
    int number_;
    int decimals_;
};

class SlotOperand final : public Place {
public:
    explicit SlotOperand(int slot) : slot_(slot) {}

    int decimals() const override { return 0; }
    NumericValue number(RecordFrame&) const override { return NumericValue(workRegisters().slots[slot_]); }
    void storeNumber(RecordFrame&, const NumericValue& value) const override {
        WorkRegisters& registers = workRegisters();
        // Slots hold whole numbers, so the decimal places are removed before the conversion.
        registers.slots[slot_] = number::toInt64(number::withDecimals(value, 0));
        // The callback is optional and runs after the assignment, so it finds the new value in the
        // slot.
        if (registers.slotStored) registers.slotStored(slot_);
    }

private:
    int slot_;
};

// A stretch of a text slot, whose start counts from 0. Stores leave the characters around the
// stretch as they are.
class TextSlotOperand final : public Place {
public:
    explicit TextSlotOperand(const SlotReference& reference) : slot_(reference.slot), range_(reference.range) {}

    bool holdsText() const override { return true; }
    int decimals() const override { return kNaturalDecimals; }
    NumericValue number(RecordFrame& frame) const override { return textToNumberValue(text(frame)); }
    std::string text(RecordFrame&) const override { return slot().substr(range_.start, range_.length); }

    void storeNumber(RecordFrame& frame, const NumericValue& value) const override {
        const std::string digits = number::toText(value);
        // A number that is too long is reported and the slot stays unchanged, whereas a text that
        // is too long is cut. A shorter number is set to the right: 42 in a range of 5 gets three
        // blanks in front.
        if (std::ssize(digits) > range_.length) return report(Error::NumberOverflow);
        storeText(frame, std::string(range_.length - digits.size(), ' ') + digits);
    }
    void storeText(RecordFrame&, std::string_view text) const override {
        std::string padded(text);
        // Cuts or pads to exactly the length of the range, so the replacement does not shift what
        // stands behind it.
        padded.resize(range_.length, ' ');
        slot().replace(range_.start, range_.length, padded);
    }

private:
    std::string& slot() const {
        std::string& text = workRegisters().texts[slot_];
        // Even a read lengthens a short slot: start 4 and length 3 need at least 7 characters.
        // Without this, `substr` and `replace` could throw for a start beyond the end.
        if (std::ssize(text) < range_.start + range_.length) text.resize(range_.start + range_.length, ' ');
        return text;
    }

    int slot_;
    Subrange range_;
};

/// What a name in brackets stands for at the moment.
struct Named {
    // Points into the context's variables, so a `Named` is meant for immediate use and not for
    // keeping. At most one of the two members is set.
    Variable* variable = nullptr;
    std::optional<BoundField> field;

    explicit Named(std::string_view name) {
        InterpreterContext* context = currentContext();
        if (!context) return;
        variable = context->variables.findVariable(name);
        // A variable takes precedence; fields are searched only when no variable has the name.
        // Without a context neither is set and the kind is Unknown.
        if (!variable) field = findFieldByName(context->variables, name);
    }

    NamedKind kind() const {
        if (field) {
            const FieldClass valueClass = field->field.valueClass;
            if (valueClass == FieldClass::Other) return NamedKind::Other;
            return valueClass == FieldClass::Number ? NamedKind::Number : NamedKind::Text;
        }
        if (!variable) return NamedKind::Unknown;
        if (variable->kind == VariableKind::Text) return NamedKind::Text;
        // Flags count as numbers for reading, with Yes as 1 and anything else as 0.
        const bool counts = variable->kind == VariableKind::Number || variable->kind == VariableKind::Flag;
        return counts ? NamedKind::Number : NamedKind::Other;
    }

    // Needs a field or a variable to be set, as it follows the pointer without a test. The callers
    // make sure of that by checking the kind or the variable first.
    NumericValue number() const {
        if (field) return field->record->readNumber(field->field);
        if (variable->kind == VariableKind::Text) return textToNumberValue(variable->text);
        return variable->kind == VariableKind::Flag ? NumericValue(variable->flag == Flag::Yes) : variable->number;
    }
};

class NamedOperand final : public Place {
public:
    // Whether it is a text is settled once, here, though the value is looked up each time. The
    // test uses `name_` because the parameter has already been moved from.
    explicit NamedOperand(std::string name) : name_(std::move(name)), text_(kindOfNamed(name_) == NamedKind::Text) {}

    bool holdsText() const override { return text_; }
    int decimals() const override {
        const Named named(name_);
        // Whatever is no number gets the tag value as its places, which the next line turns into
        // natural decimals, the same as for a date with time. Nothing is reported here, even for
        // an unknown name.
        const int places = named.kind() == NamedKind::Number ? number::decimals(named.number()) : kDateTimeTag;
        return places < kDateTimeTag ? places : kNaturalDecimals;
    }

    NumericValue number(RecordFrame&) const override {
        const auto named = lookUp();
        return named ? named->number() : NumericValue();
    }
    // Asked anew each time, since the name may stand for something else by then.
    bool isSteady() const override { return plainNumberNamed(name_).has_value(); }
    std::string text(RecordFrame&) const override {
        const auto named = lookUp();
        if (!named) return {};
        if (named->kind() != NamedKind::Text) return number::toText(named->number());
        if (named->variable) return named->variable->text;
        std::string text;
        named->field->record->appendText(named->field->field, text);
        return text;
    }

    void storeNumber(RecordFrame&, const NumericValue& value) const override {
        const auto named = lookUp();
        if (!named) return;
        if (named->field) {
            named->field->record->writeNumber(named->field->field, value);
        } else if (named->variable->kind == VariableKind::Number) {
            // The places come from the value that the variable holds now, so they must be read
            // before the assignment: one that holds 12.50 goes on with two places.
            const int places = decimals();
            assign(*named->variable, places == kNaturalDecimals ? value : number::withDecimals(value, places));
        } else {
            // A flag ends up here: it can be read as a number but not assigned one.
            report(Error::NumericVariableExpected);
        }
    }
    void storeText(RecordFrame&, std::string_view text) const override {
        const auto named = lookUp();
        if (!named) return;
        if (named->field) {
            named->field->record->writeText(named->field->field, text);
        } else if (named->variable->kind == VariableKind::Text) {
            // A longer text is cut to the maximum without a report.
            assign(*named->variable, std::string(text.substr(0, kMaxTextLength)));
        } else {
            report(Error::TextVariableExpected);
        }
    }

private:
    static void assign(Variable& variable, Value value) {
        // Goes through the variable table instead of writing to the variable directly, and passes
        // the outcome on to the run state. There is a context here, because the variable was found
        // through it.
        leaveToRunState(currentContext()->variables.assignTo(variable, std::move(value)));
    }

    // Reports a name that cannot be used and answers nothing; the readers then return a default
    // number or an empty text, and the stores do nothing.
    std::optional<Named> lookUp() const {
        Named named(name_);
        const NamedKind kind = named.kind();
        if (kind == NamedKind::Number || kind == NamedKind::Text) return named;
        if (kind == NamedKind::Unknown) reportUndefinedVariable(name_);
        report(kind == NamedKind::Unknown ? Error::UndefinedVariable : Error::WrongVariableKind);
        return std::nullopt;
    }

    // Has to stay in front of `text_`, whose initializer reads it.
    std::string name_;
    bool text_;
};

}  // namespace

// For places that hold numbers. A place whose `storeNumber` goes through `storeText`, as that of a
// text slot does, must override this, or the two would call each other without end.
void Place::storeText(RecordFrame& frame, std::string_view text) const { storeNumber(frame, textToNumberValue(text)); }

std::string Place::format(RecordFrame& frame, int widthCode) const {
    if (holdsText()) return text(frame);
    const NumericValue value = number(frame);
    // A date with time has no decimal places of its own, so it is shown with none. The width
    // applies to numbers only; a text was returned as it is.
    const int places = value.isDateTime() ? 0 : number::decimals(value);
    return number::digitsOut(number::withDecimals(value, places), widthCode, places);
}

void storeOrReport(const FieldPart& field, RecordFrame& frame, const NumericValue& value) {
    // The order of the tests matters: the record is dereferenced only when there is one, and an
    // aborted run changes nothing.
    if (frame.writable() && !aborted() && !field.storeNumber(value, *frame.writable())) report(Error::NumberOverflow);
}

NamedKind kindOfNamed(std::string_view name) { return Named(name).kind(); }

namespace {

/// A variable that only a statement changes: no computed or system variable, and no field.
const Variable* plainVariableNamed(std::string_view name) {
    const Named named(name);
    // Computed and system variables are left out because their values may change without an
    // assignment. The pointer stays usable after `named` is gone, as the variable belongs to the
    // context.
    const Variable* variable = named.field ? nullptr : named.variable;
    return variable && !variable->computed && !variable->system ? variable : nullptr;
}

}  // namespace

std::optional<NumericValue> plainNumberNamed(std::string_view name) {
    const Variable* variable = plainVariableNamed(name);
    const bool holds = variable && (variable->kind == VariableKind::Number || variable->kind == VariableKind::Flag ||
                                    variable->kind == VariableKind::Text);
    if (!holds) return std::nullopt;
    // Looks the name up a second time to share the conversion of flags and texts with ordinary
    // evaluation.
    return Named(name).number();
}

std::optional<std::string> plainTextNamed(std::string_view name) {
    const Variable* variable = plainVariableNamed(name);
    // Numbers and flags are refused here, although `plainNumberNamed` does accept a text.
    if (!variable || variable->kind != VariableKind::Text) return std::nullopt;
    return variable->text;
}

ExpressionPtr makeConstant(const NumericValue& value) { return std::make_shared<Constant>(value); }

ExpressionPtr makeTextConstant(std::string text) { return std::make_shared<TextConstant>(std::move(text)); }

ExpressionPtr makeClockOperand(ClockValue value) { return std::make_shared<ClockOperand>(value); }

PlacePtr makeFieldOperand(const FieldPart& field, FieldName::State state, ExpressionPtr index) {
    return std::make_shared<FieldOperand>(field, state, std::move(index));
}

PlacePtr makeRegisterOperand(int number, int decimals) { return std::make_shared<RegisterOperand>(number, decimals); }

PlacePtr makeSlotOperand(int slot) { return std::make_shared<SlotOperand>(slot); }

PlacePtr makeTextSlotOperand(const SlotReference& reference) { return std::make_shared<TextSlotOperand>(reference); }

// A name that stands for nothing yet is accepted without a report and counts as no text; the error
// comes when the operand is read or assigned.
PlacePtr makeNamedOperand(std::string name) { return std::make_shared<NamedOperand>(std::move(name)); }

}  // namespace tuvak::inline tables
