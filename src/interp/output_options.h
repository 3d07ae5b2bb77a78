#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/code_page.h"
#include "runtime/files/file_block.h"

// The options that every utility takes: where its printed output goes, and in what form.

namespace tuvak::inline runtime {
struct PrintSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline interp {

class ArgumentScanner;
struct InterpreterContext;

enum class OutputDestination {
    Default,
    FileOnly,      ///< "so": a file, and nothing on the screen
    File,          ///< "sp"
    ColouredFile,  ///< "sb"
    HeadedFile,    ///< "sx": a file that may begin with a line of the page layout
    PrintFile,     ///< "xx"
    Printer,       ///< "pf"
};

/// The conversion of the text that a utility writes to a file or reads from a foreign one.
struct Recoding {
    /// The number that follows UTF-8.
    static constexpr CodePage kUtf16 = codePageOf(8);

    CodePage from{};
    CodePage to{};

    [[nodiscard]] bool converts() const { return from != to; }
    /// How a file in the page `from` is read.
    TextEncoding sourceEncoding() const {
        return from == CodePage::Utf8 ? TextEncoding::Utf8 : from == kUtf16 ? TextEncoding::Utf16 : TextEncoding::Bytes;
    }
};

using OptionPair = std::array<int, 2>;

/// The form of the printed page.
struct OutputPage {
    int length;  ///< "fo"
    int width;
    bool singleSheets;                     ///< "li", "ss"
    OptionPair margins{};                  ///< "ok"
    OptionPair fineMargins{};              ///< those values of "ok" that had a "#" behind them
    OptionPair oppositeMargins{};          ///< "oo"
    OptionPair range{};                    ///< "pg": the pages printed
    OptionPair listing{};                  ///< "ls"
    std::optional<int> lineSpacing;        ///< "ra"
    std::array<int, 3> zoom{100, 100, 0};  ///< "zo", in percent
};

/// "ba": the colour of the output, and the second one.
struct OutputColours {
    std::uint16_t attribute;
    int second = 0;
    bool given = false;
};

/// "tt", "px", "zx": how a print file is written.
struct OutputPrintFile {
    int mode = 0;
    bool separatePages = false;
    int transferSize = 1000;
};

/// "hp", "hp1": a picture printed with the output.
struct OutputPicture {
    bool wanted = false;
    bool firstPageOnly = false;
    std::array<int, 3> place{};
    std::string contents;  ///< of its file
};

/// "cl": the widths of the columns, asked for when the option is given.
struct OutputColumns {
    bool wanted = false;
    std::vector<int> widths;
};

struct OutputOptions {
    /// The configured form, and no option chosen.
    OutputOptions();
    /// The form of `print`, and no option chosen.
    explicit OutputOptions(const PrintSettings& print);

    OutputDestination destination = OutputDestination::Default;
    bool append = false;  ///< a "+" behind the destination
    FileBlock file;       ///< open while the output goes to a file
    /// While `file` is a work file beside it: the name that the output takes when it is whole.
    std::string target;

    OutputPage page;
    OutputColours colours;
    OutputPrintFile printFile;
    Recoding recoding;              ///< "q5"
    int language = 0;               ///< "la"
    char thousandsSeparator = ' ';  ///< "tc"
    OutputPicture picture;
    OutputColumns columns;
};

/// Those of the utility that this thread runs.
OutputOptions& outputOptions();

/// Whether this is the code, in lower case, of a common option.
[[nodiscard]] bool isCommonOption(std::string_view code);

/// Reads the values that follow a common option's code and applies them. False when they are wrong.
[[nodiscard]] bool readCommonOption(std::string_view code, ArgumentScanner& scanner, OutputOptions& output);

/// Creates the output file under a work name beside `name`, which `commitOutputFile` gives it when the output is whole.
/// Reports its failure.
[[nodiscard]] bool createOutputFile(OutputOptions& output, std::string_view name);

/// The name of the output file as the user gave it.
std::string outputFileName(const OutputOptions& output);

/// Closes the output file and, unless it was appended to, gives it its name. Reports its failure.
[[nodiscard]] bool commitOutputFile(OutputOptions& output);

/// Closes the output file and removes what of it was written, unless it was appended to.
void discardOutputFile(OutputOptions& output);

/// Reads the answers that the chosen options call for and opens the output file. False when the utility is to end.
[[nodiscard]] bool completeOutputOptions(InterpreterContext& context, OutputOptions& output);

}  // namespace tuvak::inline interp
