/*
 * Adds, changes or removes a data source of the current user in the ODBC settings. The request and
 * the driver are checked before anything is written; then the source's entry is made and its
 * attributes follow one at a time. The answer is empty on success and otherwise a message to show.
 */
#include <odbcinst.h>

#include <algorithm>

#include "host/testing.h"
#include "runtime/code_page.h"
#include "runtime/letters.h"
#include "tables/odbc/odbc_table.h"

// Most drivers here have no set-up library, so the entries are written directly.

namespace tuvak::inline tables {
namespace {

constexpr const char* kSourcesFile = "odbc.ini";
constexpr const char* kDriversFile = "odbcinst.ini";
constexpr std::string_view kNameKey = "DSN=";
constexpr std::size_t kTextBytes = 1024;

std::string installerError() {
    std::string text(kTextBytes, '\0');
    DWORD code = 0;
    // Asks for the first pending error only; the buffer is then cut at its terminating zero.
    SQLInstallerError(1, &code, text.data(), kTextBytes - 1, nullptr);
    return fromUtf8(text.substr(0, text.find('\0')));
}

[[nodiscard]] bool isInstalled(const std::string& driver) {
    std::string library(kTextBytes, '\0');
    // The default is empty, so a length of 0 means that the driver has no such entry.
    return SQLGetPrivateProfileString(driver.c_str(), "Driver", "", library.data(), kTextBytes, kDriversFile) > 0;
}

[[nodiscard]] bool writeAttribute(const std::string& source, const std::string& attribute) {
    // The name is the section itself, not an entry in it; true lets the remaining attributes be
    // written.
    if (startsWithNoCase(attribute, kNameKey)) return true;
    // Without an equals sign the whole text is the key and the value is empty.
    const std::size_t equals = std::min(attribute.find('='), attribute.size());
    const std::string key = toUtf8(attribute.substr(0, equals));
    const std::string value = toUtf8(attribute.substr(std::min(equals + 1, attribute.size())));
    return SQLWritePrivateProfileString(source.c_str(), key.c_str(), value.c_str(), kSourcesFile);
}

}  // namespace

std::optional<std::string> configureDataSource(DataSourceChange change, std::string_view driverName,
                                               const std::vector<std::string>& attributes) {
    const auto named =
        std::ranges::find_if(attributes, [](const std::string& text) { return startsWithNoCase(text, kNameKey); });
    const auto hasLineEnd = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    // A line end inside an attribute would start a line of its own in the settings file.
    if (host::isConfined() || named == attributes.end() || std::ranges::any_of(attributes, hasLineEnd)) {
        return fromUtf8("Chybný popis zdroje dat");
    }
    const std::string driver = toUtf8(driverName);
    if (!isInstalled(driver)) return fromUtf8("Ovladač není nainstalován: ") + std::string(driverName);

    const std::string source = toUtf8(named->substr(kNameKey.size()));
    SQLSetConfigMode(ODBC_USER_DSN);
    // Writing stops at the first failure, and entries written until then stay.
    const bool done = change == DataSourceChange::Remove
                          ? SQLRemoveDSNFromIni(source.c_str())
                          : SQLWriteDSNToIni(source.c_str(), driver.c_str()) &&
                                std::ranges::all_of(
                                    attributes, [&](const std::string& text) { return writeAttribute(source, text); });
    // Read before the mode is set back, since a further installer call may replace the pending
    // error.
    const auto failure = done ? std::nullopt : std::optional(installerError());
    SQLSetConfigMode(ODBC_BOTH_DSN);
    return failure;
}

}  // namespace tuvak::inline tables
