// Writing the nodes of a macro data sheet's body, one line or block each.

#include "core/text_compare.h"
#include "keywords/keyword_table.h"
#include "mds/mds_nodes.h"
#include "mds/mds_output.h"
#include "sheetformat/item_keywords.h"

namespace {

// Read back as it stands unless quoted: a quote, a backslash, "$(" (whose
// separators would be text), a TAB or line end (which end the argument) or a
// leading space (which is skipped). A last empty argument is quoted so that
// it is not lost.
bool argumentNeedsQuotes(std::string_view argument, bool last) {
    // An empty argument before the last needs no quotes because the TABs around it keep its place:
    // "a", "", "b" go out as TAB a TAB TAB b.
    if (argument.empty())
        return last;
    return argument.front() == ' ' ||
           argument.find_first_of("\"\\\t\r\n") != std::string_view::npos ||
           argument.find("$(") != std::string_view::npos;
}

// Puts a backslash before each quote and each backslash, so a"b\c becomes "a\"b\\c" with the outer
// quotes. TABs and line ends go in unchanged, since the quotes alone make them text.
std::string quotedArgument(std::string_view argument) {
    std::string text = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + '"';
}

// The count goes before the widths: {10, 20} is written as 2 10 20, and an empty list as a single
// 0. The caller writes the indent first, as the depth isn't known here.
void writeMdsColumnWidths(MdsOutput& out, const std::vector<int16_t>& widths) {
    out.keyword(kKeywordColwidth).number(static_cast<int32_t>(widths.size()));
    for (const int16_t width : widths)
        out.number(width);
    out.lineEnd();
}

} // namespace

// Children go out in their stored order, and each indents by its own depth field, so a node moved
// to another folder needs its depth updated before a write.
void MdsFolderNode::writeChildren(MdsOutput& out) {
    for (const auto& child : children)
        child->write(out);
}

void MdsCategoryNode::write(MdsOutput& out) {
    // Taken before the first byte goes out, so it is the line the node begins on. Every node does
    // this, which leaves the whole tree with the line numbers of the file just written.
    line = out.line();
    out.keyword(kKeywordCat).string(name).lineEnd();
    if (sortOrder != 0)
        out.indent(1).keyword(kKeywordSort).number(sortOrder).lineEnd();
    // Widths that are present but empty still get their line; only absent ones are left out.
    if (columnWidths)
        writeMdsColumnWidths(out.indent(1), *columnWidths);
    writeChildren(out);
    out.indent(1).keyword(kKeywordEnd).lineEnd();
}

void MdsSublistNode::write(MdsOutput& out) {
    line = out.line();
    out.indent(depth).keyword(kKeywordSublist).string(name).lineEnd();
    // For a sublist at depth 1, its own line has one TAB while its settings, "memlist" and "end"
    // have two.
    const int inner = depth + 1;
    if (columnWidths)
        writeMdsColumnWidths(out.indent(inner), *columnWidths);
    if (sortOrder != 0)
        out.indent(inner).keyword(kKeywordSort).number(sortOrder).lineEnd();
    // A missing name and an empty one both write nothing, so the difference between them does not
    // survive a save.
    if (categoryName && !categoryName->empty())
        out.indent(inner).keyword(kKeywordCat).string(*categoryName).lineEnd();
    if (className && !className->empty())
        out.indent(inner).keyword(kKeywordClass).string(*className).lineEnd();
    if (rand != 0)
        out.indent(inner).keyword(kKeywordRand).number(rand).lineEnd();
    // The settings have to be out by now: what follows "memlist" is read as the folder's body, up
    // to "end".
    out.indent(inner).keyword(kKeywordMemlist).lineEnd();
    writeChildren(out);
    out.indent(inner).keyword(kKeywordEnd).lineEnd();
}

void MdsMacroNode::write(MdsOutput& out) {
    line = out.line();
    const std::string_view name = texts.name();
    out.indent(depth).raw("$$").raw(name);
    const std::size_t count = texts.argumentCount();
    if (count == 0) {
        out.raw("\t").lineEnd();
        return;
    }
    // The arguments of "define", in any case, follow a single space each and are never quoted, so
    // quotes and backslashes in them go out as they stand.
    const bool define = equalTextNoCase(name, "define");
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view argument = texts.argument(i);
        if (define)
            out.raw(" ").raw(argument);
        else if (argumentNeedsQuotes(argument, i + 1 == count))
            out.raw("\t").raw(quotedArgument(argument));
        else
            out.raw("\t").raw(argument);
    }
    out.lineEnd();
}

void MdsTextNode::write(MdsOutput& out) {
    line = out.line();
    // Text lines and options stand one TAB deeper than their depth field says, unlike macro calls
    // and comments. The text is written raw because reading takes the rest of the line as it is.
    out.indent(depth + 1).keyword(kKeywordTextline).raw(text).lineEnd();
}

void MdsCommentNode::write(MdsOutput& out) {
    line = out.line();
    out.indent(depth).keyword(kKeywordComment).string(text).lineEnd();
}

void MdsOptionNode::write(MdsOutput& out) {
    line = out.line();
    out.indent(depth + 1).keyword(kKeywordOpt);
    // writeOption bypasses MdsOutput and reports by status, so the status is turned into the
    // exception here, before "end" closes the option.
    checkWritten(writeOption(out.context, option));
    out.keyword(kKeywordEnd).lineEnd();
}
