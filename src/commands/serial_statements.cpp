/*
 * Sets up serial ports, moves binary items over them and sends text to a device. The port records
 * sit in one shared SerialState, whose current record .comset selects or fills before it opens the
 * port. Reading and writing name no port, so they depend on that earlier call. Completed transfers
 * and openings leave a status in Filerr, while faults end the statement instead. A reset closes
 * the port and clears the shared state.
 */
#include "commands/serial_statements.h"
#include "comm/serial_ports.h"
#include "commands/binary_items.h"
#include "commands/settings/settings_statements.h"
#include "interp/context.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "runtime/error_report.h"

namespace tuvak::inline commands {
namespace {

void setStatus(InterpreterContext& context, int status) { context.variables.setNumber(SystemVariable::Filerr, status); }

// Also takes the comma behind the value, if there is one, so calls can follow one another without
// caring for separators.
std::optional<int> intArgument(InterpreterContext& context) {
    const auto value = evalInt32Argument(context);
    context.line.accept(',');
    return value;
}

std::optional<char> letterArgument(InterpreterContext& context) {
    const auto word = readWordArgument(context);
    if (!word) return std::nullopt;
    // Setting bit 0x20 makes an ASCII capital small: 'O' (0x4F) becomes 'o' (0x6F). An empty word
    // counts as a blank, which selects neither a parity nor a handshake.
    return word->empty() ? ' ' : static_cast<char>((*word)[0] | 0x20);
}

/// .comset #record, or .comset port, baud, data bits, parity letter, stop bits, handshake letter, time-out in ms
/// [, buffer size]. Parity "o" is odd, "e" even, another letter none; handshake "s" is XON and XOFF.
Action setPortStatement(InterpreterContext& context) {
    SerialState& state = serialState();
    // This form only chooses the record for later statements; it opens nothing and leaves the
    // status alone.
    if (context.line.accept('#')) {
        const auto record = intArgument(context);
        if (!record) return Action::Failed;
        if (*record < 0 || *record >= kPortRecordCount) return fail(Error::BadNumber);
        state.current = *record;
        return Action::Continue;
    }
    const auto port = intArgument(context);
    if (!port) return Action::Failed;
    PortRecord& record = state.record();
    // Port 0 takes no more arguments: the settings, time-out and buffer size of the record stay,
    // and only its port number changes.
    if (*port != 0) {
        const auto baud = intArgument(context);
        // Each argument is read only if the one before it succeeded, so the test of the time-out
        // covers all six.
        const auto dataBits = baud ? intArgument(context) : std::nullopt;
        const auto parity = dataBits ? letterArgument(context) : std::nullopt;
        const auto stopBits = parity ? intArgument(context) : std::nullopt;
        const auto handshake = stopBits ? letterArgument(context) : std::nullopt;
        const auto timeout = handshake ? intArgument(context) : std::nullopt;
        if (!timeout) return Action::Failed;
        std::optional<int> buffer = PortRecord::kDefaultBufferSize;
        if (statementRest(context)) buffer = intArgument(context);
        if (!buffer) return Action::Failed;
        // Written only when every argument has been read, so a faulty statement leaves the record
        // as it was.
        record.settings = {.baud = *baud,
                           .dataBits = *dataBits,
                           .parity = *parity == 'o'   ? host::Parity::Odd
                                     : *parity == 'e' ? host::Parity::Even
                                                      : host::Parity::None,
                           .stopBits = *stopBits,
                           .softwareHandshake = *handshake == 's'};
        // Zero or a negative time-out selects the default.
        record.timeoutMs = *timeout > 0 ? *timeout : PortRecord::kDefaultTimeoutMs;
        record.bufferSize = *buffer;
    }
    record.port = *port;
    // Only the paths are passed, so the record must be complete, port included, before this call.
    setStatus(context, comOpen(context.settings().paths));
    return Action::Continue;
}

/// .comrd items: a text item may come short when the time-out passes; any other item may not.
Action readPortStatement(InterpreterContext& context) {
    // Items are stored one at a time, so those ahead of a failing one keep what they received.
    while (moreBinaryItems(context)) {
        const std::optional<BinaryItem> item = scanBinaryItem(context);
        if (!item) return Action::Failed;
        const auto bytes = comRead(item->length);
        if (!bytes) return fail(Error::TextFileNotOpen);
        // If 3 of 4 bytes arrive, a text item is stored with 3, while any other form fails before
        // it is stored.
        if (bytes->size() < item->length && item->form != BinaryItem::Form::Text) return fail(Error::ReadFailed);
        if (!storeBinaryItem(context, *item, *bytes)) return Action::Failed;
    }
    setStatus(context, kNeutralSerialStatus);
    return Action::Continue;
}

/// .comwr items: a faulty item keeps all of them from being sent.
Action writePortStatement(InterpreterContext& context) {
    std::string bytes;
    while (moreBinaryItems(context)) {
        const std::optional<BinaryItem> item = scanBinaryItem(context);
        // An item that cannot be scanned leaves `encoded` empty as well, so one test covers both
        // steps.
        const auto encoded = item ? encodeBinaryItem(context, *item) : std::nullopt;
        if (!encoded) return Action::Failed;
        bytes += *encoded;
    }
    if (!comWrite(bytes)) return fail(Error::WriteFailed);
    setStatus(context, kNeutralSerialStatus);
    return Action::Continue;
}

/// .fisk text [, variable]: the answer of the device goes to the variable.
Action deviceTextStatement(InterpreterContext& context) {
    const auto text = scanStringArg(context, ',');
    if (!text) return Action::Failed;
    std::string answer;
    // Set before the variable is read, so the status stands even if the assignment fails.
    setStatus(context, devSendText(text->text, answer));
    // Without a variable the answer is dropped.
    if (!context.line.accept(',')) return Action::Continue;
    const auto variable = parseNameArgument(context);
    return continueIf(variable && assignVariable(context, *variable, answer));
}

}  // namespace

void registerSerialStatements(StatementRegistry& statements) {
    statements.add(".comset", setPortStatement);
    statements.add(".comrd", readPortStatement);
    statements.add(".comwr", writePortStatement);
    statements.add(".fisk", deviceTextStatement);
    resetRegistry().add([](InterpreterContext&) {
        // Closed before the state is cleared, since clearing also wipes the record of the port.
        comClose();
        serialState() = {};
    });
}

}  // namespace tuvak::inline commands
