// Lines of text in a filter body: escapes, "%...%" substitutions and
// "?condition?then?else?" conditionals. A line of a foreach body is written
// once for every item, so its text is parsed once in a run into pieces and
// the pieces are written again for each item.
#include "expr/expr_errors.h"
#include "filters/filter_lookups.h"
#include "filters/filter_run_state.h"
#include "valuation/item_properties.h"

namespace {

// FilterTextParser turns a text into a flat vector of pieces, and writePieces walks it, evaluates
// and puts out the result. A parse error becomes a piece at its place, so what stands before it is
// written before the run stops with the message. A conditional is followed in the same vector by
// its then and else pieces and stores how many there are of each. processFilterLineText keeps the
// pieces in the line for its next use; processFilterText parses on each call.
constexpr std::size_t kMaxSubstitution = 256;
// The 255th escape still passes and the 256th is an error.
constexpr std::size_t kMaxEscapesInSubstitution = 255;

// Appends to a vector that the caller owns and that must outlive the parser.
class FilterTextParser {
  public:
    explicit FilterTextParser(std::vector<FilterTextPiece>& pieces) : pieces_(pieces) {}

    // Parses up to the end of the text or its first error.
    void parse(std::string_view text, bool allowConditional) {
        // "HP %hp%\n" becomes the text "HP ", the expression "hp" and the text "\r\n".
        std::size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '\\') {
                ++i;
                // A lone backslash at the end of the text is dropped.
                if (i >= text.size())
                    return;
                const char next = text[i++];
                // A backslash before a line end joins the lines: CR, or CR and LF together, writes
                // nothing.
                if (next == '\r') {
                    if (i < text.size() && text[i] == '\n')
                        ++i;
                } else if (next == 'n') {
                    addText("\r\n");
                } else {
                    // Any other character stands for itself, so "\%" writes a percent sign.
                    addText(std::string_view(&next, 1));
                }
            } else if (c == '%') {
                std::size_t consumed = 0;
                if (!parseSubstitution(text.substr(i + 1), consumed))
                    return;
                // The 1 is the opening "%": for "%hp%" consumed is 3 and i moves by 4.
                i += 1 + consumed;
            } else if (c == '?' && allowConditional) {
                std::size_t consumed = 0;
                if (!parseConditional(text.substr(i + 1), consumed))
                    return;
                i += 1 + consumed;
            } else {
                // In a branch "?" is plain text. The character at i is not in the set searched
                // for, so stop lies beyond i and the loop moves on.
                const std::size_t end = text.find_first_of(allowConditional ? "\\%?" : "\\%", i);
                const std::size_t stop = end == std::string_view::npos ? text.size() : end;
                addText(text.substr(i, stop - i));
                i = stop;
            }
        }
    }

  private:
    void addText(std::string_view bytes) {
        // Neighbouring texts share one piece, so "a\%b" is a single one. At the start of a branch
        // they must not, or the branch's text would join the piece before it and escape the
        // branch's count.
        if (pieces_.empty() || pieces_.back().kind != FilterPieceKind::kText || inBranchStart_)
            pieces_.push_back({});
        inBranchStart_ = false;
        pieces_.back().text.append(bytes);
    }

    void addError(FilterTextError error) {
        FilterTextPiece piece;
        piece.kind = FilterPieceKind::kError;
        piece.error = error;
        pieces_.push_back(std::move(piece));
    }

    // From just after the "%": the position after the closing "%" in
    // consumed. False after an error piece.
    bool parseSubstitution(std::string_view text, std::size_t& consumed) {
        std::string name;
        std::size_t escaped = 0;
        std::size_t i = 0;
        for (;; ++i) {
            if (i >= text.size()) {
                addError(FilterTextError::kMissingPercent);
                return false;
            }
            char c = text[i];
            if (c == '%')
                break;
            // An escape lets a "%" into the name. "\n" is a single line feed here, not the CR and
            // LF that it gives in plain text.
            if (c == '\\' && i + 1 < text.size()) {
                c = text[++i];
                c = c == 'n' ? '\n' : c == 'r' ? '\r' : c;
                if (++escaped > kMaxEscapesInSubstitution) {
                    addError(FilterTextError::kTooManyEscapes);
                    return false;
                }
            }
            // A name may have 256 bytes after escapes are resolved; the next one is an error.
            if (name.size() >= kMaxSubstitution) {
                addError(FilterTextError::kNameTooLong);
                return false;
            }
            name += c;
        }
        consumed = i + 1;
        FilterTextPiece piece;
        // Without a leading "@" the text is an expression, and that includes the empty one from
        // "%%". "@Main.Age" is a dialog field, "@Age" a property.
        if (name.empty() || name[0] != '@') {
            piece.kind = FilterPieceKind::kExpression;
            piece.text = std::move(name);
        } else {
            piece.text = name.substr(1);
            if (piece.text.find('.') != std::string::npos) {
                piece.kind = FilterPieceKind::kDialogField;
            } else {
                piece.kind = FilterPieceKind::kProperty;
                // The property is looked up once here instead of for each item. The text keeps the
                // name as written, for the fallback to built-in variables.
                piece.propertyName = std::string(itemPropertyName(piece.text));
                piece.propertyId = findAtPropertyIndex(piece.propertyName);
            }
        }
        pieces_.push_back(std::move(piece));
        return true;
    }

    // From just after the first "?": condition, then-text and else-text,
    // each ended by a "?". The branches are parsed as texts without
    // conditionals of their own.
    bool parseConditional(std::string_view text, std::size_t& consumed) {
        // For "hp>0?yes?no?" the marks are 4, 8 and 11, so the branches are "yes" and "no" and
        // consumed is 12. The marks are found before escapes are read, so "\?" ends a part too.
        std::size_t marks[3];
        std::size_t from = 0;
        for (std::size_t& mark : marks) {
            mark = text.find('?', from);
            if (mark == std::string_view::npos) {
                addError(FilterTextError::kMissingQuestionMark);
                return false;
            }
            from = mark + 1;
        }
        consumed = marks[2] + 1;
        // An index is kept because parsing the branches grows the vector, which can move its
        // elements and would break a reference.
        const std::size_t at = pieces_.size();
        FilterTextPiece piece;
        piece.kind = FilterPieceKind::kConditional;
        piece.text = std::string(text.substr(0, marks[0]));
        pieces_.push_back(std::move(piece));
        pieces_[at].thenPieces = parseBranch(text.substr(marks[0] + 1, marks[1] - marks[0] - 1));
        pieces_[at].elsePieces = parseBranch(text.substr(marks[1] + 1, marks[2] - marks[1] - 1));
        // Text after the conditional starts a piece of its own.
        inBranchStart_ = true;
        return true;
    }

    // Returns how many pieces the branch added, 0 for an empty one. An error piece counts as part
    // of its branch, so it is reported only if that branch is written, and parsing goes on after
    // the conditional.
    std::size_t parseBranch(std::string_view branch) {
        const std::size_t before = pieces_.size();
        inBranchStart_ = true;
        parse(branch, false);
        return pieces_.size() - before;
    }

    std::vector<FilterTextPiece>& pieces_;
    // Makes the next text start a piece of its own; addText clears it.
    bool inBranchStart_ = false;
};

void reportTextError(const FilterRun& run, FilterTextError error) {
    switch (error) {
    case FilterTextError::kMissingPercent:
        reportRunError(run, "Missing %% in filter");
        break;
    case FilterTextError::kTooManyEscapes:
        reportRunError(run, "Buffer overflow in filter");
        break;
    case FilterTextError::kNameTooLong:
        reportRunError(run, "Name overflow in filter");
        break;
    case FilterTextError::kMissingQuestionMark:
        reportRunError(run, "Missing ? in filter conditional.");
        break;
    }
}

// Writes the pieces; a conditional writes one of the branch pieces after it,
// which hold no conditionals, so this goes one call deep at most.
int writePieces(FilterRun& run, const FilterTextPiece* piece, const FilterTextPiece* end) {
    while (piece != end) {
        switch (piece->kind) {
        case FilterPieceKind::kText:
            if (!putFilterBytes(run, piece->text))
                return 0;
            ++piece;
            break;
        case FilterPieceKind::kExpression:
        case FilterPieceKind::kDialogField:
        case FilterPieceKind::kProperty:
            if (!writeFilterSubstitution(run, *piece))
                return 0;
            ++piece;
            break;
        case FilterPieceKind::kConditional: {
            ExprValue value;
            if (!evaluateFilterExpression(run, piece->text, value, &piece->expression)) {
                reportRunError(run, "Bad expression or missing %%: %.63s\r\n\r\n%s",
                               exprErrorText().c_str(), piece->text.c_str());
                return 0;
            }
            // With 2 then pieces and 1 else piece, the branches start at piece + 1 and piece + 3,
            // and writing goes on at piece + 4 whichever is chosen.
            const FilterTextPiece* thenBranch = piece + 1;
            const FilterTextPiece* elseBranch = thenBranch + piece->thenPieces;
            const FilterTextPiece* after = elseBranch + piece->elsePieces;
            const bool written = filterConditionTrue(value)
                                     ? writePieces(run, thenBranch, elseBranch)
                                     : writePieces(run, elseBranch, after);
            if (!written)
                return 0;
            piece = after;
            break;
        }
        case FilterPieceKind::kError:
            reportTextError(run, piece->error);
            return 0;
        }
    }
    return 1;
}

} // namespace

int processFilterText(FilterRun& run, std::string_view text, bool allowConditional) {
    std::vector<FilterTextPiece> pieces;
    FilterTextParser(pieces).parse(text, allowConditional);
    return writePieces(run, pieces.data(), pieces.data() + pieces.size());
}

// The flag is set even when parsing met an error, so each later use writes the same beginning and
// reports the same error. The text must not change once parsed, as the stored pieces would not
// follow it.
int processFilterLineText(FilterRun& run, FilterLine& line) {
    if (!line.parsed) {
        FilterTextParser(line.pieces).parse(line.text, true);
        line.parsed = true;
    }
    return writePieces(run, line.pieces.data(), line.pieces.data() + line.pieces.size());
}
