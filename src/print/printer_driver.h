#pragma once

// The printer-driver file: what the printer channel drives, how each character code is sent to it, and the escape
// strings for attributes and for page and job control. One driver is loaded for the process.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tuvak::inline runtime {
struct ScreenSettings;
struct Settings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline print {

enum class PrintMode : std::uint8_t {
    None = 0,
    Escape = 1,      ///< an escape-sequence printer
    Graphic = 2,     ///< an escape printer that gets text as graphics
    Laser = 3,       ///< a laser printer with soft fonts
    PagePrinter = 4  ///< the system's printers, which are sent pages
};

/// A font of a page-printer driver, chosen by its number in the list.
struct DriverFont {
    std::array<int, 7> numbers{};  ///< the entry length first, the style byte in the low byte of the last
    std::string face;
};

struct PrinterDriver {
    static constexpr int kCodes = 256;
    static constexpr int kFirstEntry = 3;
    static constexpr int kLastEntry = 14;

    PrintMode mode = PrintMode::None;
    int printerType = 0;
    bool spooler = false;     ///< escape output goes to the system's spooler as a raw job
    bool pageDriver = false;  ///< the driver was written as mode 5
    bool graphics = false;    ///< mode 1 with a raster area: pictures and characters sent as graphics
    int tableArea = 0;
    int rasterArea = 0;
    int horizontalDots = 0;  ///< of a page printer, where the device reports none
    int verticalDots = 0;
    int port = 0;  ///< 0 is LPT1
    int statusMask = 255;
    int softFonts = 0;
    bool softFontsOff = false;

    std::array<std::uint8_t, kCodes> outputCode{};
    std::array<std::uint8_t, kCodes> kind{};
    int downloadedCharacters = 0;
    /// The three attribute tables, each with the empty string 0 in front.
    std::array<std::vector<std::string>, 3> attributeTables;
    /// The single strings 3 to 14.
    std::array<std::string, kLastEntry - kFirstEntry + 1> entries;

    std::string downloadHeader;  ///< padded to the slot length
    std::vector<std::string> downloadRecords;
    int headerLength = 0;
    int recordLength = 0;
    int slotLength = 0;
    std::vector<DriverFont> fonts;

    [[nodiscard]] bool isEscapePrinter() const { return mode != PrintMode::None && mode != PrintMode::PagePrinter; }
    [[nodiscard]] const std::string& entry(int number) const { return entries.at(number - kFirstEntry); }
    /// String k of an attribute table; empty where the table is shorter.
    [[nodiscard]] std::string_view attributeString(int table, int k) const;
};

/// Results of `loadPrinterDriver`.
inline constexpr int kDriverLoaded = 0;
inline constexpr int kDriverAreaTooSmall = 141;
inline constexpr int kDriverBadList = 142;
inline constexpr int kDriverNoMemory = 147;
inline constexpr int kDriverMissing = 148;

/// Reads a driver from its text, the screen lines of the driver going into `settings`. On an error the driver has mode
/// None.
int parsePrinterDriver(std::string_view text, PrinterDriver& driver, Settings& settings);

/// Loads the named file along the program search path, "prn5w" falling back on "prn4w", as the driver of the process.
/// An error leaves print mode None. The driver's screen lines go into `settings`.
int loadPrinterDriver(std::string_view name, Settings& settings);

/// A copy of the loaded driver, which another thread may replace at any time.
PrinterDriver printerDriver();

/// Writes the status text, shows the error of a failed load, and, unless `quiet`, shows the status on the message
/// line. Returns the status text.
std::string initPrinterDevice(int loadResult, bool quiet, const ScreenSettings& screen);

}  // namespace tuvak::inline print
