/*
 * Splits a printer profile entry by moving one string view forward past each piece; text is copied
 * only when a piece is stored.
 */
#include "printing/default_printer.h"

namespace {

bool isSeparator(char c) {
    return c == ',' || c == ' ' || c == '\t';
}

// The next piece after any separators; empty when the text has run out.
std::string_view takePiece(std::string_view& rest) {
    std::size_t start = 0;
    while (start < rest.size() && isSeparator(rest[start]))
        ++start;
    std::size_t end = start;
    while (end < rest.size() && !isSeparator(rest[end]))
        ++end;
    std::string_view piece = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return piece;
}

} // namespace

std::optional<PrinterName> parseDeviceEntry(std::string_view entry) {
    std::size_t comma = entry.find(',');
    if (comma == 0 || comma == std::string_view::npos)
        return std::nullopt;
    PrinterName printer;
    printer.device = std::string(entry.substr(0, comma));
    // A blank ends the driver or the port but not the device: "Office Laser,winspool LPT1:" gives
    // "Office Laser", "winspool" and "LPT1:". Text after the port is ignored.
    std::string_view rest = entry.substr(comma + 1);
    printer.driver = std::string(takePiece(rest));
    printer.port = std::string(takePiece(rest));
    if (printer.driver.empty() || printer.port.empty())
        return std::nullopt;
    return printer;
}
