/*
 * Turns a filter's output into the list of entries for the clipboard. planFilterClipboard goes by
 * the filter's format name: HTML gets the header and markers of buildCfHtml with the output itself
 * as text after it, rich text gets its plain reading before it, and another name passes the bytes
 * through. Without a name the RTF converter decides whether there is formatting to carry.
 */
#include "filters/filter_clipboard.h"

#include "core/host.h"
#include "core/line_ends.h"
#include "core/text_compare.h"
#include "filters/rtf_converter.h"

#include <cstdio>

namespace {

constexpr const char* kStartMarker = "<!--StartFragment-->\r\n";
constexpr const char* kEndMarker = "<!--EndFragment-->\r\n";

// Takes each byte as a Latin-1 character; 128 and above become two bytes. For example 0xE9 gives
// 0xC0 + 3 = 0xC3 and 0x80 + 0x29 = 0xA9.
std::string utf8FromLatin1(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 128) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 + (byte >> 6));
            out += static_cast<char>(0x80 + (byte & 0x3F));
        }
    }
    return out;
}

std::size_t findNoCase(const std::string& text, std::string_view wanted, std::size_t from) {
    // The bound is a sum and not a difference, so that a text shorter than the wanted word ends
    // the loop at once instead of wrapping below zero.
    for (std::size_t i = from; i + wanted.size() <= text.size(); ++i)
        if (equalTextNoCase(std::string_view(text).substr(i, wanted.size()), wanted))
            return i;
    return std::string::npos;
}

std::string header(std::size_t startHtml, std::size_t endHtml, std::size_t startFragment,
                   std::size_t endFragment) {
    // Offsets of a megabyte and more take more than six digits; the header
    // then grows, which the offsets below account for.
    char text[160];
    std::snprintf(text, sizeof text,
                  "Version:0.9\r\nStartHTML:%06zu\r\nEndHTML:%06zu\r\nStartFragment:%06zu\r\n"
                  "EndFragment:%06zu\r\n",
                  startHtml, endHtml, startFragment, endFragment);
    return text;
}

} // namespace

std::optional<std::string> buildCfHtml(const std::string& output) {
    const std::string html = utf8FromLatin1(output);
    const std::size_t body = findNoCase(html, "<body", 0);
    // The tag may carry attributes, so the fragment starts after its ">". A failed search hands
    // npos on to the next step, down to the one test that shows the message.
    const std::size_t close = body == std::string::npos ? body : html.find('>', body);
    std::size_t start = close == std::string::npos ? close : close + 1;
    while (
        start != std::string::npos && start < html.size() &&
        (html[start] == ' ' || html[start] == '\t' || html[start] == '\r' || html[start] == '\n'))
        ++start;
    const std::size_t end = start == std::string::npos ? start : findNoCase(html, "</body>", start);
    if (end == std::string::npos) {
        showMessage("HTML is not properly formatted. <body> or </body> missing.");
        return std::nullopt;
    }
    const std::size_t startLength = std::char_traits<char>::length(kStartMarker);
    const std::size_t endLength = std::char_traits<char>::length(kEndMarker);
    std::size_t headerLength = header(0, 0, 0, 0).size();
    std::string head;
    // The offsets count the header itself, so its length must be known before it is written. With
    // six-digit offsets it is 89 bytes and the first pass agrees; an offset of 1000000 adds a
    // digit, and another pass is made with the longer length.
    for (;;) {
        // start and end are positions in the bare HTML. Both fragment offsets add the start
        // marker, which is inserted before the fragment; the end marker counts only towards
        // EndHTML.
        head = header(headerLength, headerLength + html.size() + startLength + endLength,
                      headerLength + start + startLength, headerLength + end + startLength);
        if (head.size() == headerLength)
            break;
        headerLength = head.size();
    }
    std::string block = head;
    block.reserve(head.size() + html.size() + startLength + endLength);
    block.append(html, 0, start);
    block += kStartMarker;
    block.append(html, start, end - start);
    block += kEndMarker;
    block.append(html, end);
    return block;
}

std::vector<ClipboardEntry> planFilterClipboard(const FilterFile& filter,
                                                const std::string& output) {
    std::vector<ClipboardEntry> entries;
    // Plain text on the clipboard is Windows text: rich text's line breaks
    // read back as lone carriage returns, and a filter may write bare line
    // feeds of its own.
    const auto plainText = [&entries](std::string_view text) {
        entries.push_back({kClipboardText, withCrLfLineEnds(text)});
    };
    if (!filter.clipFormat.empty()) {
        if (filter.clipFormat == "HTML Format") {
            // When the body is missing, the text entry below is still placed.
            if (std::optional<std::string> html = buildCfHtml(output))
                entries.push_back({filter.clipFormat, std::move(*html)});
            plainText(output);
        } else if (equalTextNoCase(filter.clipFormat, "Rich Text Format")) {
            if (std::optional<std::string> text = rtfToText(output))
                plainText(*text);
            entries.push_back({filter.clipFormat, output});
        } else {
            entries.push_back({filter.clipFormat, output});
        }
        return entries;
    }
    RtfConverter converter;
    if (converter.loadFormattedText(output, &filter.style)) {
        plainText(converter.text());
        entries.push_back({"Rich Text Format", converter.writeRtf()});
    } else {
        plainText(output);
    }
    return entries;
}
