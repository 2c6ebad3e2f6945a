/*
 * Polls the output folder for a document's PDF, has one shell script extract its facts into side
 * files, and parses those into a PrintedDocument. Paths are built in Unix form for the script and
 * pass through windowsPath for the program's own file calls. The side files share the PDF's name
 * plus an ending, and nothing is read until the script's last, empty file appears. Since the PDF
 * is found by the beginning of its name, a document should be printed under a name from
 * uniqueDocumentName.
 */
#include "tests/printing/ui/printed_output.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The output folder as Wine's Unix side and as this program see it.
std::string unixOutputFolder() {
    const char* folder = std::getenv("VELL_PRINT_OUTPUT");
    return folder ? folder : "";
}

std::string windowsPath(const std::string& unixPath) {
    // Wine maps its Z: drive to the Unix root by default, so "/out/a.pdf" becomes "Z:\out\a.pdf".
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The name of the finished PDF file of the document; cups-pdf adds to the
// title, so the file is found by its beginning.
std::optional<std::string> findPdfFile(const std::string& documentName) {
    WIN32_FIND_DATAA found{};
    std::string pattern = windowsPath(unixOutputFolder() + "/" + documentName + "*.pdf");
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return std::nullopt;
    FindClose(search);
    return std::string(found.cFileName);
}

// Wine starts Unix programs as it starts Windows ones, but gives no handle
// that tells when they end: the script leaves a file of its own last, and
// this waits for that.
bool runUnixShell(const std::string& script, const std::string& doneFile, unsigned timeoutMs) {
    // The script stands in double quotes, so it must hold none itself. The semicolon creates the
    // done file even when a tool before it failed; that failure shows up as missing results, not
    // as false.
    std::string commandLine = "/bin/sh -c \"" + script + "; : >'" + doneFile + "'\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps to zero: from
    // 0xFFFFFFF0 to 0x10 is 32 milliseconds.
    for (DWORD start = GetTickCount();
         GetFileAttributesA(windowsPath(doneFile).c_str()) == INVALID_FILE_ATTRIBUTES; Sleep(50))
        if (GetTickCount() - start > timeoutMs)
            return false;
    return true;
}

// A file that can't be opened reads as empty text, from which the parsers make no value, no pages,
// no fonts or an empty image.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of one of pdfinfo's "Key:   value" lines; none without it.
std::optional<std::string> infoValue(const std::string& info, const std::string& key) {
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + ":", 0) == 0) {
            // For "Pages:     3" the search starts at 6, past the colon, and finds the 3. A key
            // with nothing after it gives an empty value, unlike a key that's absent.
            const std::size_t start = line.find_first_not_of(' ', key.size() + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    return std::nullopt;
}

// pdftotext ends every page with a form feed.
std::vector<std::string> splitPages(const std::string& text) {
    std::vector<std::string> pages;
    // Text after the last form feed is dropped, so "a\fb\f" gives two pages and not an empty
    // third.
    std::size_t start = 0;
    for (std::size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1)
        pages.push_back(text.substr(start, feed - start));
    return pages;
}

// pdffonts lists each font's name first, under a heading and a rule.
std::vector<std::string> fontNames(const std::string& listing) {
    std::vector<std::string> names;
    std::istringstream lines(listing);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        if (std::string name; words >> name)
            names.push_back(name);
    }
    return names;
}

// A binary PGM file ("P5", width, height, maximum 255, then the bytes).
PrintedImage readGreyImage(const std::string& pgm) {
    PrintedImage image;
    std::istringstream in(pgm);
    std::string magic;
    int maximum = 0;
    in >> magic >> image.width >> image.height >> maximum;
    // Exactly one blank parts the header from the bytes; skipping more would swallow pixels whose
    // values happen to be those of blanks.
    in.get();
    if (magic != "P5" || maximum != 255 || image.width <= 0 || image.height <= 0)
        return {};
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    in.read(reinterpret_cast<char*>(image.pixels.data()),
            static_cast<std::streamsize>(image.pixels.size()));
    // Fewer bytes than the size promises put the stream in its fail state, and the whole image is
    // given up.
    return in ? image : PrintedImage{};
}

} // namespace

std::string uniqueDocumentName(const std::string& stem) {
    char suffix[32];
    snprintf(suffix, sizeof suffix, "-%lx-%lx", GetCurrentProcessId(), GetTickCount());
    return stem + suffix;
}

std::optional<PrintedDocument> readPrintedDocument(const std::string& documentName,
                                                   unsigned timeoutMs, int imageDotsPerInch) {
    std::optional<std::string> pdfName;
    for (DWORD start = GetTickCount(); !(pdfName = findPdfFile(documentName));) {
        if (GetTickCount() - start > timeoutMs)
            return std::nullopt;
        Sleep(100);
    }
    std::string pdf = unixOutputFolder() + "/" + *pdfName;
    // The image's name has no ending here because pdftoppm adds ".pgm" itself; -singlefile keeps
    // it from adding a page number as well.
    std::string info = pdf + ".info", text = pdf + ".txt", done = pdf + ".done",
                image = pdf + ".page", fonts = pdf + ".fonts";
    std::string script = "pdfinfo '" + pdf + "' >'" + info + "'; pdftotext -layout '" + pdf +
                         "' '" + text + "'; pdffonts '" + pdf + "' >'" + fonts + "'";
    if (imageDotsPerInch > 0)
        script += "; pdftoppm -gray -singlefile -f 1 -l 1 -r " + std::to_string(imageDotsPerInch) +
                  " '" + pdf + "' '" + image + "'";
    if (!runUnixShell(script, done, timeoutMs))
        return std::nullopt;
    PrintedDocument document;
    const std::string infoText = readFile(windowsPath(info));
    const std::optional<std::string> pages = infoValue(infoText, "Pages");
    document.pageCount = pages ? std::atoi(pages->c_str()) : -1;
    document.title = infoValue(infoText, "Title").value_or("");
    document.pages = splitPages(readFile(windowsPath(text)));
    if (imageDotsPerInch > 0)
        document.firstPage = readGreyImage(readFile(windowsPath(image + ".pgm")));
    document.fonts = fontNames(readFile(windowsPath(fonts)));
    for (const std::string& file : {pdf, info, text, done, image + ".pgm", fonts})
        DeleteFileA(windowsPath(file).c_str());
    return document;
}

bool printedInFont(const PrintedDocument& document, const std::string& part) {
    return std::any_of(document.fonts.begin(), document.fonts.end(), [&](const std::string& font) {
        return font.find(part) != std::string::npos;
    });
}

std::string squeezedPrintedText(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The soft hyphen is two bytes in UTF-8, so the index steps over the second one too.
        if (text.compare(i, 2, "\xC2\xAD") == 0) {
            result += '-';
            ++i;
        } else if (text[i] != ' ' || (!result.empty() && result.back() != ' ')) {
            // A blank gets here only after something other than a blank: leading blanks go, "a
            // b" becomes "a b", and line breaks stay.
            result += text[i];
        }
    }
    return result;
}
