/*
 * Turns the text of a driver file into a PrinterDriver and holds the one that the process uses.
 * loadPrinterDriver finds and reads the file under the lock, then parsePrinterDriver resets the
 * target and runs a DriverParser over the text. The parser takes its items from a DriverReader
 * strictly by position, so a list left out shifts the meaning of those behind it. Steps return a
 * result code, and a nonzero one ends the parse. Strings, records and fonts are charged against
 * the driver's table area.
 */
#include "print/printer_driver.h"

#include <fmt/core.h>

#include <mutex>
#include <optional>

#include "interp/configuration_lines.h"
#include "print/process_state.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"

namespace tuvak::inline print {
namespace {

constexpr int kBaseTableArea = 1700;
constexpr int kOffsetBytes = 38;  ///< the 17 offsets and the 4 counts in front of the tables
constexpr int kLaserRasterArea = 4520;
// 25 lists of 20 numbers and one of 12 make 512 numbers, or 256 pairs, which fills outputCode and
// kind exactly.
constexpr int kCodeLists = 26;
constexpr int kCodeListLength = 20;
constexpr int kLastCodeListLength = 12;
constexpr std::array kAttributeTableLists{7, 7, 4};
constexpr std::string_view kFallbackName = "prn4w";

/// The numbers of a driver file: decimal, with an optional "-"; any other character separates them, and "." ends a
/// list. Lists may go on over several lines; some items are whole lines.
class DriverReader {
public:
    // The lines are views into the text, which must outlive the reader. A text that ends in a line
    // feed gets an empty last line.
    explicit DriverReader(std::string_view text) {
        for (std::size_t at = 0; at <= text.size();) {
            std::size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(at, end - at);
            if (line.ends_with('\r')) line.remove_suffix(1);
            lines_.push_back(line);
            at = end + 1;
        }
    }

    [[nodiscard]] bool atEnd() const { return line_ >= lines_.size(); }
    /// The rest of the current line, or the next line when nothing but blanks is left of it.
    std::optional<std::string_view> takeLine() {
        skipBlankRest();
        if (atEnd()) return std::nullopt;
        const std::string_view line = lines_[line_].substr(column_);
        ++line_;
        column_ = 0;
        return line;
    }
    /// The line on which the next item begins, without taking it.
    std::optional<std::string_view> peekLine() {
        skipBlankRest();
        if (atEnd()) return std::nullopt;
        return lines_[line_].substr(column_);
    }

    /// A list up to its ".", or nothing when the file ends first.
    std::optional<std::vector<int>> readList() {
        // A "-" counts as a sign when a digit follows, so "1 2-3." gives 1, 2 and -3. The reader
        // stops right behind the ".", leaving the rest of the line for the next item.
        std::vector<int> numbers;
        while (!atEnd()) {
            const std::string_view line = lines_[line_];
            if (column_ >= line.size()) {
                ++line_;
                column_ = 0;
                continue;
            }
            const char c = line[column_];
            if (c == '.') {
                ++column_;
                return numbers;
            }
            if (isDigit(c) || (c == '-' && column_ + 1 < line.size() && isDigit(line[column_ + 1]))) {
                numbers.push_back(readNumber(line));
            } else {
                ++column_;
            }
        }
        return std::nullopt;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    int readNumber(std::string_view line) {
        const bool negative = line[column_] == '-';
        if (negative) ++column_;
        long value = 0;
        constexpr long kLargest = 1L << 30;
        for (; column_ < line.size() && isDigit(line[column_]); ++column_) {
            value = std::min(value * 10 + (line[column_] - '0'), kLargest);
        }
        return static_cast<int>(negative ? -value : value);
    }

    void skipBlankRest() {
        while (!atEnd() && lines_[line_].substr(column_).find_first_not_of(" \t") == std::string_view::npos) {
            ++line_;
            column_ = 0;
        }
    }

    std::vector<std::string_view> lines_;
    std::size_t line_ = 0;
    std::size_t column_ = 0;
};

// Keeps the low byte of each number, so 27 becomes ESC, 256 a zero byte and -1 the byte 255.
std::string bytesOf(const std::vector<int>& numbers) {
    std::string bytes;
    for (const int number : numbers) bytes += static_cast<char>(number & 0xFF);
    return bytes;
}

/// M, S, D and P, then ":" K, and in mode 3 F.
[[nodiscard]] bool readFirstLine(std::string_view line, PrinterDriver& driver) {
    std::optional<int> mask;
    const std::size_t colon = line.find(':');
    const auto collect = [](std::string_view part) {
        std::vector<int> found;
        std::string text(part);
        // readList gives nothing without a closing ".", so one is added; a "." already in the part
        // ends the list sooner.
        text += '.';
        DriverReader reader(text);
        if (auto list = reader.readList()) found = std::move(*list);
        return found;
    };
    std::vector<int> values = collect(line.substr(0, colon));
    std::vector<int> after;
    if (colon != std::string_view::npos) {
        after = collect(line.substr(colon + 1));
        if (!after.empty()) mask = after.front();
    }
    constexpr std::size_t kFirstNumbers = 4;
    // Numbers left out count as 0, and index 4 can be read below even when the line has fewer.
    values.resize(std::max(values.size(), kFirstNumbers + 1), 0);
    // The decimal digits are separate switches: 123 means mode 3, printer type 2 and spooler on;
    // 105 means a page printer written as mode 5, type 0, spooler on.
    const int modeNumber = values[0];
    int mode = modeNumber % 10;
    driver.printerType = modeNumber / 10 % 10;
    driver.spooler = modeNumber / 100 % 10 != 0;
    constexpr int kPageDriverMode = 5;
    if (mode == kPageDriverMode) {
        mode = static_cast<int>(PrintMode::PagePrinter);
        driver.pageDriver = true;
    }
    if (mode > static_cast<int>(PrintMode::PagePrinter)) mode = 0;
    driver.mode = static_cast<PrintMode>(mode);
    driver.tableArea = values[1] + kBaseTableArea;
    // The third and fourth numbers are each stored twice: as raster area and port, with negatives
    // raised to 0, and unchanged as dots, which showPrintParameters reads for a page printer.
    driver.rasterArea = std::max(values[2], 0);
    driver.horizontalDots = values[2];
    driver.port = std::max(values[3], 0);
    driver.verticalDots = values[3];
    if (mask) driver.statusMask = *mask & 0xFF;
    if (driver.mode == PrintMode::Escape) driver.graphics = values[2] != 0;
    if (driver.mode == PrintMode::Laser) {
        // F follows K when there is one, else the first four numbers.
        driver.softFonts = colon != std::string_view::npos ? (after.size() > 1 ? after[1] : 0) : values[4];
        // "3 0 0 0:255 2" and "3 0 0 0 2" both give 2, whereas "3 0 0 0:255" gives 0 and so turns
        // soft fonts off.
        driver.softFontsOff = driver.softFonts == 0;
        driver.rasterArea = kLaserRasterArea;
    }
    // A negative second number shrinks the base area; at -1700 nothing is left and the driver is
    // refused.
    return driver.tableArea > 0;
}

class DriverParser {
public:
    DriverParser(std::string_view text, PrinterDriver& driver, Settings& settings)
        : reader_(text), driver_(driver), settings_(settings) {}

    int run() {
        const auto first = reader_.takeLine();
        if (!first || first->size() < 2) return kDriverMissing;
        if (!readFirstLine(*first, driver_)) return kDriverAreaTooSmall;
        // With a second number of 0, the area is 1700 bytes; less these 38 and the 21 that
        // readStringTable takes beside the strings, 1641 remain. The code table is not charged.
        used_ = kOffsetBytes;
        // The sign tells a screen line from the first code list, so that list must not begin with
        // one. What the line sets stays in the settings even if a later list fails.
        if (const auto line = reader_.peekLine(); line && (line->starts_with('+') || line->starts_with('-'))) {
            parseScreenConfigLine(*reader_.takeLine(), settings_);
        }
        if (const int error = readCodeTable()) return error;
        for (std::size_t table = 0; table < kAttributeTableLists.size(); ++table) {
            if (const int error = readStringTable(table)) return error;
        }
        // Without a print mode the single strings are not looked for, and the list after the
        // attribute tables is already the tail's counts.
        if (driver_.mode != PrintMode::None) {
            for (std::string& entry : driver_.entries) {
                if (const int error = readBytes(entry)) return error;
            }
        }
        return readTail();
    }

private:
    int readCodeTable() {
        int code = 0;
        for (int list = 0; list < kCodeLists; ++list) {
            const auto numbers = reader_.readList();
            const std::size_t wanted = list == kCodeLists - 1 ? kLastCodeListLength : kCodeListLength;
            if (!numbers || numbers->size() != wanted) return kDriverBadList;
            // code runs on over the lists: in list 3, counted from 0, the pair at 4 belongs to
            // code 32. Values keep just their low byte.
            for (std::size_t at = 0; at + 1 < numbers->size(); at += 2, ++code) {
                driver_.outputCode[code] = static_cast<std::uint8_t>((*numbers)[at]);
                driver_.kind[code] = static_cast<std::uint8_t>((*numbers)[at + 1]);
                if (driver_.kind[code] == 1) ++driver_.downloadedCharacters;
            }
        }
        return kDriverLoaded;
    }

    int readStringTable(std::size_t table) {
        std::vector<std::string>& strings = driver_.attributeTables[table];
        strings.assign(1, std::string{});
        const int count = kAttributeTableLists[table];
        if (!take(count + 1)) return kDriverAreaTooSmall;
        for (int k = 0; k < count; ++k) {
            std::string bytes;
            if (const int error = readBytes(bytes)) return error;
            strings.push_back(std::move(bytes));
        }
        return kDriverLoaded;
    }

    /// One byte list; a file that ends before it holds an empty one.
    int readBytes(std::string& bytes) {
        // A driver file may thus end among its strings: the rest stay empty and readTail finds no
        // counts, which is a good load.
        const auto numbers = reader_.readList();
        bytes = numbers ? bytesOf(*numbers) : std::string{};
        return take(static_cast<int>(bytes.size())) ? kDriverLoaded : kDriverAreaTooSmall;
    }

    [[nodiscard]] bool take(int bytes) {
        used_ += bytes;
        return used_ <= driver_.tableArea;
    }

    int readTail() {
        const auto counts = reader_.readList();
        if (!counts || counts->empty()) return kDriverLoaded;
        constexpr std::size_t kMostCounts = 3;
        if (counts->size() > kMostCounts) return kDriverBadList;
        std::array<int, kMostCounts> abc{};
        std::copy(counts->begin(), counts->end(), abc.begin());
        driver_.headerLength = abc[0];
        driver_.recordLength = abc[1];
        driver_.slotLength = abc[2];
        // A slot shorter than nothing would pad each download record to the end of memory.
        if (driver_.slotLength < 0) return kDriverBadList;
        if (driver_.mode == PrintMode::PagePrinter) return readFonts();
        if (driver_.mode == PrintMode::None) return kDriverLoaded;
        const auto header = reader_.readList();
        // The header list must be there even for a length of 0, as a lone "."; a file that ends
        // here is refused.
        if (!header || std::ssize(*header) != driver_.headerLength) return kDriverBadList;
        driver_.downloadHeader = bytesOf(*header);
        if (!take(driver_.slotLength)) return kDriverAreaTooSmall;
        while (true) {
            const auto line = reader_.peekLine();
            // peekLine has passed over blank lines, so the records end at the end of the file or
            // at a line of one character, such as a single ".".
            if (!line || line->size() < 2) break;
            const auto record = reader_.readList();
            if (!record || std::ssize(*record) != driver_.recordLength) return kDriverBadList;
            if (!take(driver_.recordLength)) return kDriverAreaTooSmall;
            driver_.downloadRecords.push_back(bytesOf(*record));
        }
        return kDriverLoaded;
    }

    int readFonts() {
        // For page printers the count from the file is dropped and recordLength becomes the number
        // of fonts.
        driver_.recordLength = 0;
        while (true) {
            const auto line = reader_.peekLine();
            if (!line || line->size() < 2) break;
            const auto numbers = reader_.readList();
            if (!numbers || numbers->size() != DriverFont{}.numbers.size()) return kDriverBadList;
            const auto rest = reader_.takeLine();
            // The face lies between the first and the last quotation mark, so marks inside it are
            // kept.
            const std::size_t open = rest ? rest->find('"') : std::string_view::npos;
            const std::size_t close = rest ? rest->rfind('"') : std::string_view::npos;
            if (open == std::string_view::npos || close == open) return kDriverBadList;
            DriverFont font;
            std::copy(numbers->begin(), numbers->end(), font.numbers.begin());
            font.face = std::string(rest->substr(open + 1, close - open - 1));
            constexpr int kEntryOverhead = 14;
            constexpr int kSizeScale = 100;
            // The entry length in the file is replaced by one computed from the name: "Courier"
            // gives 7 + 14 = 21, which is also what the font takes of the area.
            font.numbers[0] = static_cast<int>(font.face.size()) + kEntryOverhead;
            // A negative number is in the finer scale already: -1050 becomes 1050, while 12
            // becomes 1200.
            font.numbers[4] = font.numbers[4] < 0 ? -font.numbers[4] : font.numbers[4] * kSizeScale;
            if (!take(font.numbers[0])) return kDriverAreaTooSmall;
            driver_.fonts.push_back(std::move(font));
            ++driver_.recordLength;
        }
        return kDriverLoaded;
    }

    DriverReader reader_;
    PrinterDriver& driver_;
    Settings& settings_;
    int used_ = 0;
};

}  // namespace

struct LoadedDriver {
    std::mutex lock;
    PrinterDriver driver;
    bool fellBack = false;
};

namespace {

LoadedDriver& loaded() { return printProcess().driver.get(); }

}  // namespace

// A table number outside 0 to 2 throws, while k may be out of range. The view points into this
// driver, so a temporary from printerDriver() must be kept in a variable while the view is used.
std::string_view PrinterDriver::attributeString(int table, int k) const {
    const auto& strings = attributeTables.at(static_cast<std::size_t>(table));
    return k >= 0 && k < std::ssize(strings) ? std::string_view(strings[static_cast<std::size_t>(k)]) : "";
}

int parsePrinterDriver(std::string_view text, PrinterDriver& driver, Settings& settings) {
    driver = PrinterDriver{};
    const int result = DriverParser(text, driver, settings).run();
    // Other fields keep what was read before the error, so users must look at the mode first.
    if (result != kDriverLoaded) {
        driver.mode = PrintMode::None;
        driver.rasterArea = 0;
    }
    return result;
}

int loadPrinterDriver(std::string_view name, Settings& settings) {
    LoadedDriver& state = loaded();
    // Held through the search and the parse, so that printerDriver() waits and gets no half-filled
    // driver.
    const std::scoped_lock guard(state.lock);
    // Emptied before the search: a missing file leaves no driver instead of the one loaded before.
    state.driver = PrinterDriver{};
    state.fellBack = false;
    FileBlock file;
    if (!findOnSearchPath(file, name)) {
        // The fallback serves just the driver named in the settings; another missing name is
        // reported as such.
        if (name != settings.paths.printerDriverFile || !findOnSearchPath(file, kFallbackName)) {
            return kDriverMissing;
        }
        state.fellBack = true;
    }
    const auto text = files::readBytes(file, file.textStart(), file.end() - file.textStart());
    std::ignore = closeDataFile(file);
    if (!text) return kDriverMissing;
    return parsePrinterDriver(*text, state.driver, settings);
}

// The copy is made before the guard lets go, so the caller can use it without the lock.
PrinterDriver printerDriver() {
    const std::scoped_lock guard(loaded().lock);
    return loaded().driver;
}

std::string initPrinterDevice(int loadResult, bool quiet, const ScreenSettings& screen) {
    constexpr std::string_view kYes = "ano";
    constexpr std::string_view kNo = " ne";
    const bool loadedWell = loadResult == kDriverLoaded;
    bool fellBack = false;
    {
        const std::scoped_lock guard(loaded().lock);
        fellBack = loaded().fellBack;
    }
    // A good load without fallback, not quiet and in video mode 3, gives "PRN5W ano INIT5W ano
    // VIDEO 03". The blank in " ne" makes it as wide as "ano".
    std::string status = fmt::format("PRN{}W {} INIT5W {} VIDEO {:02}", fellBack ? '4' : '5', loadedWell ? kYes : kNo,
                                     quiet ? kNo : kYes, screen.videoMode % 100);
    if (!quiet) showMessageLine(status);
    return status;
}

}  // namespace tuvak::inline print
