/*
 * Edits the current page of a print template: selecting, moving, aligning, formatting, pasting and
 * undoing. An edit first checks that it applies, then calls remember() to store the page's
 * objects, changes them and marks the template modified. Along the way damage() gathers the area
 * to repaint, which takeDamage() hands over, and marks the hit index stale, so that index()
 * rebuilds it at the next query. The selection is a flag in each object. Format commands build a
 * changed ObjectFormats from the merged selection and copy the fields the command concerns to the
 * selected objects, or to the template's defaults when nothing is selected.
 */
#include "printing/template_editor.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "resources/resource.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Enough steps back for a working session without holding many copies of
// a large page.
constexpr std::size_t kUndoDepth = 20;
// In device units, since duplicateSelection adds it to the device corners; the corner size below
// is in twips.
constexpr int32_t kDuplicateOffset = 16;
constexpr int16_t kRoundCornerTwips = 144;

// Framing decides whether the pen counts in an object's edges and size, both of which are measured
// to the outside of the frame.
bool isFramed(const PrintTemplateObject& object) {
    return (object.attributes.flags & kAttributeFramed) != 0;
}

// The pen's half in twips that counts toward an edge.
int32_t edgeAllowance(const PrintTemplateObject& object) {
    return isFramed(object) || isLineType(object.type) ? object.attributes.penWidthTwips / 2 : 0;
}

// The corners may lie either way round, so the smaller or larger is taken before the pen's half is
// added. A framed object from x 100 to 500 with a pen of 20 twips has its left edge at 90 and its
// right edge at 510. Any command not listed means the bottom edge.
int32_t edgeOf(const PrintTemplateObject& object, int command) {
    const int32_t allowance = edgeAllowance(object);
    switch (command) {
    case IDM_ALIGN_LEFT_SIDES:
        return std::min(object.x1, object.x2) - allowance;
    case IDM_ALIGN_RIGHT_SIDES:
        return std::max(object.x1, object.x2) + allowance;
    case IDM_ALIGN_TOPS:
        return std::min(object.y1, object.y2) - allowance;
    default:
        return std::max(object.y1, object.y2) + allowance;
    }
}

// The frame adds half its pen on both sides, so the whole pen width counts: 100 to 500 with a pen
// of 20 gives 420, the distance between the two edges edgeOf finds.
int32_t sizeOf(const PrintTemplateObject& object, bool height) {
    const int32_t extent = height ? object.y2 - object.y1 : object.x2 - object.x1;
    return extent + (isFramed(object) ? object.attributes.penWidthTwips : 0);
}

// Widths in twips, 20 to the point; a command not listed gets 160, which is 8 points.
int16_t penWidthOf(int command) {
    switch (command) {
    case IDM_LINE_HAIRLINE:
        return 5;
    case IDM_LINE_1_POINT:
        return 20;
    case IDM_LINE_2_POINT:
        return 40;
    case IDM_LINE_3_POINT:
        return 60;
    case IDM_LINE_4_POINT:
        return 80;
    default:
        return 160;
    }
}

// Indexed by the command's distance from IDM_FONT_SIZE_FIRST, so the order must follow the command
// ids, and the ten entries must agree with the bound of 10 in isTextOnly and applyFormatCommand.
constexpr int16_t kFontSizes[] = {120, 160, 180, 200, 240, 280, 320, 400, 480, 560};

// Compares stop by stop, so the same stops in another order count as different.
bool sameTabs(const TextStyle& a, const TextStyle& b) {
    if (a.tabStops.size() != b.tabStops.size())
        return false;
    for (std::size_t i = 0; i < a.tabStops.size(); ++i) {
        if (a.tabStops[i].position != b.tabStops[i].position ||
            a.tabStops[i].kind != b.tabStops[i].kind)
            return false;
    }
    return true;
}

// Where a further selected object differs from the merged formats, the
// default's value takes its place.
void mergeInto(ObjectFormats& merged, const PrintTemplateObject& object,
               const PrintTemplate& printTemplate) {
    // Works against the result so far, not against the first object. A field that has fallen back
    // to the default stays there whatever follows: pens of 20, 40 and 20 with a default of 5 merge
    // to 5.
    ObjectAttributes& a = merged.attributes;
    const ObjectAttributes& o = object.attributes;
    const ObjectAttributes& d = printTemplate.defaultAttributes;
    // The bits are merged one at a time, so that objects which differ in their frame but are both
    // filled still merge to filled.
    for (uint32_t bit : {kAttributeFramed, kAttributeFilled, kAttributeRuled}) {
        if ((a.flags & bit) != (o.flags & bit))
            a.flags = (a.flags & ~bit) | (d.flags & bit);
    }
    if (a.penWidth != o.penWidth || a.penWidthTwips != o.penWidthTwips) {
        a.penWidth = d.penWidth;
        a.penWidthTwips = d.penWidthTwips;
    }
    if (a.lineColor != o.lineColor)
        a.lineColor = d.lineColor;
    if (a.fillColor != o.fillColor)
        a.fillColor = d.fillColor;
    // Across and down are replaced together; a difference in one of them brings in the default for
    // both.
    if (cellsAcross(a) != cellsAcross(o) || cellsDown(a) != cellsDown(o))
        setCells(a, cellsAcross(d), cellsDown(d));
    // Objects without text have no say in the style, so a line selected with two text boxes does
    // not disturb what the boxes share.
    if (!object.isTextType())
        return;
    TextStyle& s = merged.style;
    const TextStyle& t = object.extras().textStyle;
    const TextStyle& ds = printTemplate.defaultTextStyle;
    for (uint16_t bit : {kStyleBold, kStyleItalic, kStyleUnderline}) {
        if ((s.styleBits & bit) != (t.styleBits & bit))
            s.styleBits = static_cast<uint16_t>((s.styleBits & ~bit) | (ds.styleBits & bit));
    }
    if (!equalTextNoCase(s.faceName, t.faceName))
        setFaceName(s, ds.faceName);
    if (s.pitchAndFamily != t.pitchAndFamily)
        s.pitchAndFamily = ds.pitchAndFamily;
    if (s.textColor != t.textColor)
        s.textColor = ds.textColor;
    if (s.firstIndent != t.firstIndent)
        s.firstIndent = ds.firstIndent;
    if (s.lineHeight != t.lineHeight)
        s.lineHeight = ds.lineHeight;
    if (s.justification != t.justification)
        s.justification = ds.justification;
    if (s.columns != t.columns)
        s.columns = ds.columns;
    if (s.columnSpacing != t.columnSpacing)
        s.columnSpacing = ds.columnSpacing;
    if (s.defaultTab != t.defaultTab)
        s.defaultTab = ds.defaultTab;
    if (!sameTabs(s, t))
        s.tabStops = ds.tabStops;
}

// Copies what the command changes from the changed formats to the object.
void copyFormat(int command, const ObjectFormats& changed, ObjectAttributes& attributes,
                TextStyle* style) {
    const ObjectAttributes& a = changed.attributes;
    const TextStyle& s = changed.style;
    // Replaces a single flag and leaves the object's other flags as they are.
    auto copyBit = [&](uint32_t bit) {
        attributes.flags = (attributes.flags & ~bit) | (a.flags & bit);
    };
    switch (command) {
    case IDM_PASTE_FORMATS:
    case IDM_COPY_FORMATS:
        // The style is null for an object that holds no text; it then takes the attributes alone.
        attributes = a;
        if (style)
            *style = s;
        break;
    case IDM_TEXT_PROPERTIES:
        if (style)
            *style = s;
        break;
    case IDM_LINE_HAIRLINE:
    case IDM_LINE_1_POINT:
    case IDM_LINE_2_POINT:
    case IDM_LINE_3_POINT:
    case IDM_LINE_4_POINT:
    case IDM_LINE_8_POINT:
    case IDM_LINE_OTHER:
        attributes.penWidth = a.penWidth;
        attributes.penWidthTwips = a.penWidthTwips;
        break;
    case IDM_FRAMED:
        copyBit(kAttributeFramed);
        break;
    case IDM_FILLED:
        copyBit(kAttributeFilled);
        break;
    case IDM_RULED:
        copyBit(kAttributeRuled);
        break;
    case IDM_LINE_COLOR:
        attributes.lineColor = a.lineColor;
        break;
    case IDM_FILL_COLOR:
        attributes.fillColor = a.fillColor;
        break;
    case IDM_CELL_LINES:
        setCells(attributes, cellsAcross(a), cellsDown(a));
        break;
    case IDM_FONT_FACE:
        if (style) {
            // Pitch, family and character set belong to the chosen face and travel with it; size
            // and style bits stay the object's own.
            setFaceName(*style, s.faceName);
            style->pitchAndFamily = s.pitchAndFamily;
            style->charSet = s.charSet;
        }
        break;
    case IDM_PLAIN:
    case IDM_BOLD:
    case IDM_ITALIC:
    case IDM_UNDERLINE:
        // The style bits are copied as a set, not just the one the command toggled. With a bold
        // italic and a plain box selected and a default without bits, the Bold command merges to
        // none, toggles bold on, and leaves both boxes bold and not italic.
        if (style)
            style->styleBits = s.styleBits;
        break;
    case IDM_ALIGN_LEFT:
    case IDM_ALIGN_CENTER:
    case IDM_ALIGN_RIGHT:
    case IDM_JUSTIFY:
        if (style)
            style->justification = s.justification;
        break;
    case IDM_FONT:
        if (style) {
            style->styleBits = s.styleBits;
            setFaceName(*style, s.faceName);
            style->size = s.size;
            style->pitchAndFamily = s.pitchAndFamily;
            style->textColor = s.textColor;
            style->charSet = s.charSet;
        }
        break;
    // Reached by the ten listed sizes and by IDM_FONT_SIZE_OTHER; any command without a case of
    // its own would set the size too, so a new command needs one.
    default: // the font sizes
        if (style)
            style->size = s.size;
        break;
    }
}

// These commands are text-only as well, but isFormatCommand leaves them out because their values
// come through applyChangedFormats.
bool isStyleDialogCommand(int command) {
    return command == IDM_FONT || command == IDM_TEXT_PROPERTIES || command == IDM_FONT_FACE ||
           command == IDM_FONT_SIZE_OTHER;
}

// Format commands whose values a dialog asks for.
bool isFormatDialogCommand(int command) {
    return isStyleDialogCommand(command) || command == IDM_LINE_OTHER ||
           command == IDM_CELL_LINES || command == IDM_LINE_COLOR || command == IDM_FILL_COLOR;
}

// Commands that concern nothing but the text style; applyToSelection passes over objects without
// text for them.
bool isTextOnly(int command) {
    return command == IDM_PLAIN || command == IDM_BOLD || command == IDM_ITALIC ||
           command == IDM_UNDERLINE || command == IDM_ALIGN_LEFT || command == IDM_ALIGN_CENTER ||
           command == IDM_ALIGN_RIGHT || command == IDM_JUSTIFY || isStyleDialogCommand(command) ||
           (command >= IDM_FONT_SIZE_FIRST && command < IDM_FONT_SIZE_FIRST + 10);
}

} // namespace

// Makes sure that there is a page and that currentPage points at one, because page() indexes
// without a check. Whoever changes the page list later must keep both true.
TemplateEditor::TemplateEditor(PrintTemplate& edited) : edited_(edited) {
    if (edited_.pages.empty())
        edited_.pages.emplace_back();
    if (edited_.currentPage >= edited_.pages.size())
        edited_.currentPage = 0;
}

PrintTemplatePage& TemplateEditor::page() {
    return edited_.pages[edited_.currentPage];
}

const PrintTemplatePage& TemplateEditor::page() const {
    return edited_.pages[edited_.currentPage];
}

std::size_t TemplateEditor::selectedCount() const {
    return static_cast<std::size_t>(std::count_if(page().objects().begin(), page().objects().end(),
                                                  [](const auto& o) { return isSelected(*o); }));
}

// First in page order, which is the one nearest the back.
PrintTemplateObject* TemplateEditor::firstSelected() {
    for (const auto& object : page().objects()) {
        if (isSelected(*object))
            return object.get();
    }
    return nullptr;
}

// Takes in the bounds as they stand at the call, so a change that moves an object needs one call
// before it, for the area left, and one after it, for the area reached.
void TemplateEditor::damage(const PrintTemplateObject& object) {
    damage_ = unionOf(damage_, boundsOf(object));
    indexed_ = false;
}

// Rebuilt at the first query after a change, so a run of edits costs one rebuild and not one for
// each object touched.
const HitIndex& TemplateEditor::index() const {
    if (!indexed_) {
        index_.build(page());
        indexed_ = true;
    }
    return index_;
}

HitResult TemplateEditor::hitTest(DevicePoint point) const {
    return index().hitTest(page(), point);
}

void TemplateEditor::clearSelection() {
    for (const auto& object : page().objects()) {
        // Objects that were not selected add no damage, so clearing an empty selection repaints
        // nothing.
        if (isSelected(*object)) {
            object->flags &= ~kObjectSelected;
            damage(*object);
        }
    }
}

void TemplateEditor::selectAll() {
    for (const auto& object : page().objects()) {
        if (!isSelected(*object)) {
            object->flags |= kObjectSelected;
            damage(*object);
        }
    }
}

// The chosen object may be among those selected already: it is cleared with the rest and set
// again, and its area is damaged in any case.
void TemplateEditor::selectOnly(PrintTemplateObject& chosen) {
    clearSelection();
    chosen.flags |= kObjectSelected;
    damage(chosen);
}

void TemplateEditor::toggleSelected(PrintTemplateObject& object) {
    object.flags ^= kObjectSelected;
    damage(object);
}

void TemplateEditor::selectInside(const DeviceRect& rect) {
    for (const auto& object : page().objects()) {
        // The object must lie inside as a whole, with touching edges allowed. What is selected
        // already stays so, even outside the rectangle.
        const DeviceRect b = boundsOf(*object);
        if (b.left >= rect.left && b.top >= rect.top && b.right <= rect.right &&
            b.bottom <= rect.bottom && !isSelected(*object)) {
            object->flags |= kObjectSelected;
            damage(*object);
        }
    }
}

// Steps on from a single selected object and wraps at both ends. With none or several selected
// there is no place to step from, and the selection is left alone.
bool TemplateEditor::selectNextInOrder(bool backward) {
    auto& objects = page().objects();
    if (selectedCount() != 1)
        return false;
    // Exactly one object is selected here, so the search finds it and the count below is at least
    // 1.
    const auto at =
        std::find_if(objects.begin(), objects.end(), [](const auto& o) { return isSelected(*o); });
    std::size_t index = static_cast<std::size_t>(at - objects.begin());
    const std::size_t count = objects.size();
    // Adding count - 1 steps back without going below zero in unsigned arithmetic: from index 0 of
    // 4, (0 + 3) % 4 is 3.
    index = backward ? (index + count - 1) % count : (index + 1) % count;
    selectOnly(*objects[index]);
    return true;
}

DeviceRect TemplateEditor::selectionBounds() const {
    return index().selectionArea();
}

// An index past the last page is ignored. The selection must be cleared before currentPage
// changes, since clearSelection works on the page that is current.
void TemplateEditor::setCurrentPage(std::size_t index) {
    if (index >= edited_.pages.size())
        return;
    clearSelection();
    edited_.currentPage = index;
    indexed_ = false;
}

void TemplateEditor::nextPage() {
    setCurrentPage((edited_.currentPage + 1) % edited_.pages.size());
}

void TemplateEditor::previousPage() {
    // Adds count - 1 in place of subtracting 1, so that the first page leads to the last.
    const std::size_t count = edited_.pages.size();
    setCurrentPage((edited_.currentPage + count - 1) % count);
}

// Stores copies of the current page's objects, selection flags included. It must run before the
// first change of an edit and after the checks that can refuse it, or undo would restore a
// half-changed page or spend a step on nothing. Beyond kUndoDepth the oldest snapshot is dropped.
void TemplateEditor::remember() {
    Snapshot snapshot;
    snapshot.pageIndex = edited_.currentPage;
    snapshot.objects.reserve(page().objects().size());
    for (const auto& object : page().objects())
        snapshot.objects.push_back(*object);
    history_.push_back(std::move(snapshot));
    if (history_.size() > kUndoDepth)
        history_.pop_front();
}

void TemplateEditor::markModified() {
    edited_.flags |= kTemplateModified;
}

// To be called once the twips or formats have changed but the device coordinates and bounds have
// not: the first damage() still sees the old bounds, the second the new ones.
void TemplateEditor::refresh(PrintTemplateObject& object) {
    damage(object);
    updateObjectDeviceCoords(edited_, object);
    updateObjectBounds(object);
    damage(object);
}

// Clears the last refusal at each call, so an edit that does fit leaves no stale reason behind.
// Callers ask before remember(), so a refused edit takes no undo step.
bool TemplateEditor::roomFor(std::size_t added) {
    refusal_ = EditRefusal::none;
    if (page().objects().size() + added > kMaxPageObjects) {
        refusal_ = EditRefusal::pageFull;
        return false;
    }
    return true;
}

// Both corners move by the same amount, so the size is kept.
void TemplateEditor::shiftTwips(PrintTemplateObject& object, int32_t dx, int32_t dy) {
    object.x1 += dx;
    object.x2 += dx;
    object.y1 += dy;
    object.y2 += dy;
    refresh(object);
}

// Moves each selected object by the distance it is given along one axis; one
// step back, taken only once an object moves.
template <typename Distance>
bool TemplateEditor::shiftSelectionAlong(bool horizontal, Distance distanceOf) {
    bool changed = false;
    for (const auto& object : page().objects()) {
        const int32_t difference = isSelected(*object) ? distanceOf(*object) : 0;
        if (difference == 0)
            continue;
        // The snapshot is taken at the first object that has a distance to go, while nothing has
        // moved yet; a selection already in place leaves the history and the modified flag alone.
        if (!changed)
            remember();
        changed = true;
        shiftTwips(*object, horizontal ? difference : 0, horizontal ? 0 : difference);
    }
    if (changed)
        markModified();
    return changed;
}

// Reorders or removes the selected objects as one step back; the area they
// covered is repainted.
template <typename Rearrange>
bool TemplateEditor::rearrangeSelection(Rearrange rearrange) {
    if (selectedCount() == 0)
        return false;
    remember();
    // The bounds have to be read before the rearranging, since deleted objects can no longer
    // report theirs. The index describes the old list and is marked stale afterwards.
    damage_ = unionOf(damage_, selectionBounds());
    rearrange(page().editObjects());
    indexed_ = false;
    markModified();
    return true;
}

PrintTemplateObject*
TemplateEditor::addAsOnlySelected(std::unique_ptr<PrintTemplateObject> object) {
    // The reference stays valid after the move, since the pointer changes hands and the object
    // itself does not. The caller has already called remember(), while the new object was not yet
    // on the page.
    PrintTemplateObject& added = *object;
    page().editObjects().push_back(std::move(object));
    selectOnly(added);
    markModified();
    return &added;
}

// The distance is in device units, as a drag gives it, unlike shiftTwips. Each object gets its own
// two corners plus the distance, so the selection moves as a group.
bool TemplateEditor::moveSelection(int32_t dx, int32_t dy, bool square) {
    if ((dx == 0 && dy == 0) || selectedCount() == 0)
        return false;
    remember();
    for (const auto& object : page().objects()) {
        if (!isSelected(*object))
            continue;
        damage(*object);
        const DevicePoints& d = object->device;
        setObjectGeometry(edited_, *object, {d.x1 + dx, d.y1 + dy}, {d.x2 + dx, d.y2 + dy}, square);
        damage(*object);
    }
    markModified();
    return true;
}

// Goes by the index on the page, whether the object is selected or not. The anchor and the current
// point become its two corners.
bool TemplateEditor::resizeObject(std::size_t index, DevicePoint anchor, DevicePoint current,
                                  bool square) {
    if (index >= page().objects().size())
        return false;
    remember();
    PrintTemplateObject& object = *page().objects()[index];
    damage(object);
    setObjectGeometry(edited_, object, anchor, current, square);
    damage(object);
    markModified();
    return true;
}

PrintTemplateObject* TemplateEditor::createObject(int16_t type, DevicePoint first,
                                                  DevicePoint second, bool square, int16_t sides,
                                                  int16_t angle) {
    if (!roomFor(1))
        return nullptr;
    remember();
    auto created = std::make_unique<PrintTemplateObject>();
    created->type = type;
    created->attributes = edited_.defaultAttributes;
    // The default's width in twips is the lasting value; the device width is worked out anew for
    // the template's resolution.
    created->attributes.penWidth = static_cast<int16_t>(
        twipsToDevice(created->attributes.penWidthTwips, edited_.pixelsPerInchX));
    if (created->isTextType()) {
        PrintObjectExtras& extras = created->editExtras();
        extras.textStyle = edited_.defaultTextStyle;
        // The counter is not part of a snapshot, so undoing a new text box does not give its
        // number to the next one.
        extras.textBoxId = ++edited_.textBoxCounter;
    } else if (type == kObjectRoundRectangle) {
        created->cornerWidth = kRoundCornerTwips;
        created->cornerHeight = kRoundCornerTwips;
    } else if (type == kObjectPolygon) {
        created->sides = sides;
        created->rotation = angle;
    }
    setObjectGeometry(edited_, *created, first, second, square);
    return addAsOnlySelected(std::move(created));
}

// Works in two passes: the first finds the outermost edge among the selected objects, the second
// moves each by its distance to that edge. Left edges at 90 and 200 give a target of 90, so the
// first object stays and the second moves by -110.
bool TemplateEditor::alignSelection(int command) {
    if (selectedCount() < 2)
        return false;
    bool first = true;
    int32_t target = 0;
    const bool lowest = command == IDM_ALIGN_LEFT_SIDES || command == IDM_ALIGN_TOPS;
    for (const auto& object : page().objects()) {
        if (!isSelected(*object))
            continue;
        // Checked in the first pass, before remember() and any move, so that giving up here leaves
        // the page as it was.
        if (object->type == kObjectNone || object->type == kObjectFlowText) {
            showMessage("Internal error in align");
            return false;
        }
        const int32_t edge = edgeOf(*object, command);
        if (first || (lowest ? edge < target : edge > target))
            target = edge;
        first = false;
    }
    const bool horizontal = command == IDM_ALIGN_LEFT_SIDES || command == IDM_ALIGN_RIGHT_SIDES;
    return shiftSelectionAlong(horizontal, [&](const PrintTemplateObject& object) {
        return target - edgeOf(object, command);
    });
}

// Lines the centres up on one reference object, which stays put. Centring horizontally takes the
// topmost object by y1, or with shift the one with the largest y2; otherwise it is the leftmost by
// x1, or with shift the one with the largest x2. On a tie the first in page order wins.
bool TemplateEditor::centerSelection(int command, bool shift) {
    if (selectedCount() < 2)
        return false;
    const bool horizontal = command == IDM_CENTER_HORIZONTALLY;
    const PrintTemplateObject* reference = nullptr;
    for (const auto& object : page().objects()) {
        if (!isSelected(*object))
            continue;
        const int32_t key =
            horizontal ? (shift ? object->y2 : object->y1) : (shift ? object->x2 : object->x1);
        // The 0 merely fills in while there is no reference; the test below does not compare it.
        const int32_t best = !reference   ? 0
                             : horizontal ? (shift ? reference->y2 : reference->y1)
                                          : (shift ? reference->x2 : reference->x1);
        if (!reference || (shift ? key > best : key < best))
            reference = object.get();
    }
    auto centreOf = [horizontal](const PrintTemplateObject& object) {
        // Whole twips, so an object from 100 to 205 has its centre at 152.
        return horizontal ? (object.x1 + object.x2) / 2 : (object.y1 + object.y2) / 2;
    };
    const int32_t centre = centreOf(*reference);
    return shiftSelectionAlong(
        horizontal, [&](const PrintTemplateObject& object) { return centre - centreOf(object); });
}

bool TemplateEditor::sizeSelection(int command) {
    if (selectedCount() < 2)
        return false;
    const bool height = command == IDM_SMALLEST_HEIGHT || command == IDM_LARGEST_HEIGHT;
    const bool smallest = command == IDM_SMALLEST_HEIGHT || command == IDM_SMALLEST_WIDTH;
    // A horizontal line has no height to give or take, a vertical one no width.
    const int16_t unsized = height ? kObjectHorizontalLine : kObjectVerticalLine;
    bool found = false;
    int32_t target = 0;
    for (const auto& object : page().objects()) {
        // Left out of the search for the smallest size, where a line would bring the target down
        // to its own missing extent. The second pass leaves such lines alone for both kinds of
        // command.
        if (!isSelected(*object) || (smallest && object->type == unsized))
            continue;
        const int32_t size = sizeOf(*object, height);
        if (!found || (smallest ? size < target : size > target))
            target = size;
        found = true;
    }
    bool changed = false;
    for (const auto& object : page().objects()) {
        if (!isSelected(*object) || object->type == unsized)
            continue;
        const int32_t difference = target - sizeOf(*object, height);
        if (difference == 0)
            continue;
        if (!changed)
            remember();
        // The first corner stays and the second moves. Sizes include the frame, so objects with
        // different pens end up equal on the outside: for a target of 420, a framed object from
        // 100 to 300 with a pen of 40 measures 240, gains 180 and reaches from 100 to 480.
        changed = true;
        (height ? object->y2 : object->x2) += difference;
        refresh(*object);
    }
    if (changed)
        markModified();
    return changed;
}

// The end of the list is the front. The partition is stable, so both groups keep their own order:
// A b C d with b and d selected becomes A C b d.
bool TemplateEditor::bringToFront() {
    return rearrangeSelection([](PageObjects& objects) {
        std::stable_partition(objects.begin(), objects.end(),
                              [](const auto& o) { return !isSelected(*o); });
    });
}

bool TemplateEditor::sendToBack() {
    return rearrangeSelection([](PageObjects& objects) {
        std::stable_partition(objects.begin(), objects.end(),
                              [](const auto& o) { return isSelected(*o); });
    });
}

// The objects are destroyed, so pointers handed out earlier by createObject or the paste methods
// no longer hold; undo puts new objects in their place.
bool TemplateEditor::deleteSelection() {
    return rearrangeSelection([](PageObjects& objects) {
        std::erase_if(objects, [](const auto& o) { return isSelected(*o); });
    });
}

bool TemplateEditor::duplicateSelection() {
    const std::size_t count = selectedCount();
    if (count == 0)
        return false;
    if (!roomFor(count))
        return false;
    remember();
    auto& objects = page().editObjects();
    // The count is fixed before the loop because the copies are appended to the same list, and
    // they are selected: without the limit they would be copied in turn. The loop goes by index
    // since appending can invalidate iterators.
    const std::size_t before = objects.size();
    for (std::size_t i = 0; i < before; ++i) {
        PrintTemplateObject& source = *objects[i];
        if (!isSelected(source))
            continue;
        auto copy = std::make_unique<PrintTemplateObject>(source);
        // The selection passes from the source to its copy, so that a following move takes the
        // duplicates and leaves the originals.
        copy->flags = kObjectSelected;
        source.flags &= ~kObjectSelected;
        damage(source);
        const DevicePoints& d = copy->device;
        setObjectGeometry(edited_, *copy, {d.x1 + kDuplicateOffset, d.y1 + kDuplicateOffset},
                          {d.x2 + kDuplicateOffset, d.y2 + kDuplicateOffset}, false);
        damage(*copy);
        objects.push_back(std::move(copy));
    }
    markModified();
    return true;
}

// The held objects are full copies that no longer depend on the page, with their flags cleared so
// that they carry no selection.
HeldObjects TemplateEditor::copySelection() const {
    HeldObjects held;
    for (const auto& object : page().objects()) {
        if (!isSelected(*object))
            continue;
        held.push_back(std::make_unique<PrintTemplateObject>(*object));
        held.back()->flags = 0;
    }
    return held;
}

HeldObjects TemplateEditor::cutSelection() {
    // The copies must be taken before the deletion destroys the objects. With nothing selected the
    // result is empty and no undo step is taken.
    HeldObjects held = copySelection();
    deleteSelection();
    return held;
}

// Pastes copies, so the same held objects can be pasted again, on this page or another. They land
// at the twips they were taken from, without an offset.
bool TemplateEditor::pasteHeld(const HeldObjects& held) {
    if (held.empty() || !roomFor(held.size()))
        return false;
    remember();
    clearSelection();
    for (const auto& source : held) {
        auto copy = std::make_unique<PrintTemplateObject>(*source);
        copy->flags = kObjectSelected;
        // Twips are what counts in a held object; the device coordinates are derived again for
        // this template before the bounds and the damage.
        updateObjectDeviceCoords(edited_, *copy);
        updateObjectBounds(*copy);
        damage(*copy);
        page().editObjects().push_back(std::move(copy));
    }
    markModified();
    return true;
}

PrintTemplateObject* TemplateEditor::pasteText(const std::string& text, int32_t widthTwips,
                                               int32_t heightTwips, DevicePoint centre) {
    PrintTemplateObject pasted;
    pasted.type = kObjectText;
    pasted.editExtras().textStyle = edited_.defaultTextStyle;
    pasted.editExtras().text = text;
    // Room for the frame and the gap inside it that the text keeps, and a
    // pixel for rounding, so that the text fits where it prints.
    int32_t room = 1;
    if (edited_.defaultAttributes.flags & kAttributeFramed) {
        const int32_t pen =
            twipsToDevice(edited_.defaultAttributes.penWidthTwips, edited_.pixelsPerInchX);
        // Twice the inset flowTextRect applies, once for each side. A pen of 2 pixels gives 1 + 2
        // * (2 / 2 + 1) = 5 pixels, which at 96 to the inch is 75 twips.
        room += 2 * (pen / 2 + 1);
    }
    widthTwips += deviceToTwips(room, edited_.pixelsPerInchX);
    heightTwips += deviceToTwips(room, edited_.pixelsPerInchY);
    return pasteObject(std::move(pasted), widthTwips, heightTwips, centre);
}

PrintTemplateObject* TemplateEditor::pasteObject(PrintTemplateObject pasted, int32_t widthTwips,
                                                 int32_t heightTwips, DevicePoint centre) {
    if (!roomFor(1))
        return nullptr;
    remember();
    auto placed = std::make_unique<PrintTemplateObject>(std::move(pasted));
    placed->flags = 0;
    // The defaults replace whatever attributes the pasted object brought, as for a newly drawn
    // one; its text and style are kept.
    placed->attributes = edited_.defaultAttributes;
    const int32_t cx = deviceToTwips(centre.x, edited_.pixelsPerInchX);
    const int32_t cy = deviceToTwips(centre.y, edited_.pixelsPerInchY);
    // The centre comes in device units and the size in twips. The second corner is counted from
    // the first and not from the centre, so an odd size survives the halving: a width of 5 around
    // 100 runs from 98 to 103.
    placed->x1 = cx - widthTwips / 2;
    placed->y1 = cy - heightTwips / 2;
    placed->x2 = placed->x1 + widthTwips;
    placed->y2 = placed->y1 + heightTwips;
    updateObjectDeviceCoords(edited_, *placed);
    updateObjectBounds(*placed);
    return addAsOnlySelected(std::move(placed));
}

bool TemplateEditor::setObjectText(PrintTemplateObject& object, const std::string& text) {
    // A missing text counts as empty, so setting an empty text on a box without one is no change
    // and takes no undo step. The object must be on the current page, the one remember() stores.
    if (!object.isTextType() || object.extras().text.value_or("") == text)
        return false;
    remember();
    object.editExtras().text = text;
    damage(object);
    markModified();
    return true;
}

ObjectFormats TemplateEditor::currentFormats() const {
    // Without a selection these defaults are the answer. The first selected object replaces them,
    // the others are merged in; if that first object holds no text, the style starts from the
    // default and the later text objects are merged into that.
    ObjectFormats formats{edited_.defaultAttributes, edited_.defaultTextStyle};
    bool first = true;
    for (const auto& object : page().objects()) {
        if (!isSelected(*object))
            continue;
        if (first) {
            formats.attributes = object->attributes;
            if (object->isTextType())
                formats.style = object->extras().textStyle;
            first = false;
        } else {
            mergeInto(formats, *object, edited_);
        }
    }
    return formats;
}

// The commands applyFormatCommand carries out without asking for a value. The pen widths are
// tested as a range, so their ids must stay in sequence from hairline to 8 points.
bool TemplateEditor::isFormatCommand(int command) {
    return command == IDM_COPY_FORMATS || command == IDM_PASTE_FORMATS ||
           (command >= IDM_LINE_HAIRLINE && command <= IDM_LINE_8_POINT) || command == IDM_FRAMED ||
           command == IDM_FILLED || command == IDM_RULED ||
           (isTextOnly(command) && !isStyleDialogCommand(command));
}

// Takes the values a dialog has returned. With nothing selected they go into the defaults and the
// result is still false.
bool TemplateEditor::applyChangedFormats(int command, const ObjectFormats& changed) {
    return isFormatDialogCommand(command) && applyToSelection(command, changed);
}

void TemplateEditor::updateObject(PrintTemplateObject& object, const PrintTemplateObject& changed) {
    remember();
    // Needed besides the one in refresh(): the assignment below overwrites the old bounds, so by
    // then the area the object used to cover would be lost.
    damage(object);
    // The object keeps its own flags, and with them its selection, whatever the changed one
    // carries.
    const uint32_t flags = object.flags;
    object = changed;
    object.flags = flags;
    refresh(object);
    markModified();
}

void TemplateEditor::pagesChanged() {
    // Snapshots name their page by its index, so once pages are added, removed or reordered a step
    // back could land on another page.
    history_.clear();
    indexed_ = false;
    markModified();
}

// The result says whether objects on the page changed. Copying formats writes to the template's
// defaults alone, so it returns false even when it succeeds, and it needs exactly one selected
// object to copy from.
bool TemplateEditor::applyFormatCommand(int command) {
    if (!isFormatCommand(command))
        return false;
    if (command == IDM_COPY_FORMATS) {
        PrintTemplateObject* only = selectedCount() == 1 ? firstSelected() : nullptr;
        if (!only)
            return false;
        edited_.defaultAttributes = only->attributes;
        if (only->isTextType())
            edited_.defaultTextStyle = only->extras().textStyle;
        return false;
    }
    // Toggles start from the merged formats, so a mixed selection ends up uniform: with one object
    // framed, one not and an unframed default, the Framed command frames both.
    ObjectFormats changed = currentFormats();
    ObjectAttributes& a = changed.attributes;
    TextStyle& s = changed.style;
    switch (command) {
    case IDM_PASTE_FORMATS:
        changed = {edited_.defaultAttributes, edited_.defaultTextStyle};
        break;
    case IDM_FRAMED:
        a.flags ^= kAttributeFramed;
        break;
    case IDM_FILLED:
        a.flags ^= kAttributeFilled;
        break;
    case IDM_RULED:
        a.flags ^= kAttributeRuled;
        break;
    case IDM_PLAIN:
        s.styleBits = 0;
        break;
    case IDM_BOLD:
        s.styleBits ^= kStyleBold;
        break;
    case IDM_ITALIC:
        s.styleBits ^= kStyleItalic;
        break;
    case IDM_UNDERLINE:
        s.styleBits ^= kStyleUnderline;
        break;
    case IDM_ALIGN_LEFT:
        s.justification = kJustifyLeft;
        break;
    case IDM_ALIGN_RIGHT:
        s.justification = kJustifyRight;
        break;
    case IDM_ALIGN_CENTER:
        s.justification = kJustifyCentre;
        break;
    case IDM_JUSTIFY:
        s.justification = kJustifyFull;
        break;
    default:
        if (command >= IDM_FONT_SIZE_FIRST && command < IDM_FONT_SIZE_FIRST + 10) {
            // The fourth size command, at a distance of 3, gives 200.
            s.size = kFontSizes[command - IDM_FONT_SIZE_FIRST];
        } else {
            // What is left here are the pen widths, as isFormatCommand has let no other command
            // through. The device width is set along with the twips, since copyFormat copies both.
            a.penWidthTwips = penWidthOf(command);
            a.penWidth =
                static_cast<int16_t>(twipsToDevice(a.penWidthTwips, edited_.pixelsPerInchX));
        }
        break;
    }
    return applyToSelection(command, changed);
}

bool TemplateEditor::applyTextProperties(const TextStyle& style) {
    // The command copies nothing but the style; the current formats merely fill in the attributes.
    ObjectFormats changed = currentFormats();
    changed.style = style;
    return applyToSelection(IDM_TEXT_PROPERTIES, changed);
}

bool TemplateEditor::applyToSelection(int command, const ObjectFormats& changed) {
    if (selectedCount() == 0) {
        // The defaults for new objects; the template itself is unchanged.
        copyFormat(command, changed, edited_.defaultAttributes, &edited_.defaultTextStyle);
        // False because no object changed: there is no undo step, no damage and no modified flag
        // for a change of defaults.
        return false;
    }
    // Text commands pass over lines and shapes in a mixed selection; if no text object is
    // selected, nothing is remembered or marked.
    const bool textOnly = isTextOnly(command) || command == IDM_TEXT_PROPERTIES;
    bool remembered = false;
    for (const auto& object : page().objects()) {
        if (!isSelected(*object) || (textOnly && !object->isTextType()))
            continue;
        if (!remembered)
            remember();
        remembered = true;
        damage(*object);
        // The null style keeps copyFormat away from the text extras of an object that has none to
        // format.
        copyFormat(command, changed, object->attributes,
                   object->isTextType() ? &object->editExtras().textStyle : nullptr);
        refresh(*object);
    }
    if (remembered)
        markModified();
    return remembered;
}

bool TemplateEditor::undo() {
    // There is no step forward again: the snapshot is taken off the history, and the state it
    // replaces is not stored.
    if (history_.empty())
        return false;
    Snapshot snapshot = std::move(history_.back());
    history_.pop_back();
    // The index is checked before anything is touched, so a snapshot whose page is gone is dropped
    // and the template stays as it is.
    if (snapshot.pageIndex >= edited_.pages.size())
        return false;
    if (snapshot.pageIndex != edited_.currentPage) {
        // Cleared while the page being left is still current, as in setCurrentPage, so that no
        // selection stays behind on it.
        clearSelection();
        edited_.currentPage = snapshot.pageIndex;
    }
    // Set here as well as in damage(), which is not called at all when the page is empty both
    // before and after.
    indexed_ = false;
    // The present objects are damaged before they are destroyed and the restored ones as they
    // arrive, so that both areas are repainted.
    for (const auto& object : page().objects())
        damage(*object);
    page().editObjects().clear();
    for (PrintTemplateObject& object : snapshot.objects) {
        page().editObjects().push_back(std::make_unique<PrintTemplateObject>(std::move(object)));
        damage(*page().objects().back());
    }
    // Going back counts as a change too; the flag's earlier state is not part of a snapshot.
    markModified();
    return true;
}

// Hands over the gathered area and starts again from an empty one, so a second call with no edit
// between returns an empty rectangle.
DeviceRect TemplateEditor::takeDamage() {
    return std::exchange(damage_, DeviceRect{});
}

// The chain runs from the page's own background to the background of that one, and so on. It ends
// at a page that names none, at a name no page has, or at a page met before.
std::vector<const PrintTemplatePage*> backgroundPagesOf(const PrintTemplate& printTemplate,
                                                        const PrintTemplatePage& page) {
    std::vector<const PrintTemplatePage*> chain;
    if (!page.backgroundPageName())
        return chain;
    // The first page of each name, as the printer finds them.
    std::unordered_map<std::string, const PrintTemplatePage*, TextNoCaseHash, TextNoCaseEqual>
        named;
    for (const PrintTemplatePage& candidate : printTemplate.pages) {
        if (std::optional<std::string> name = candidate.name())
            named.emplace(std::move(*name), &candidate);
    }
    // The page itself counts as seen, so a circle ends: if A names B and B names A, the chain of A
    // is B alone, and a page that names itself has an empty chain.
    std::unordered_set<const PrintTemplatePage*> seen{&page};
    for (const PrintTemplatePage* at = &page; at->backgroundPageName();) {
        const auto found = named.find(*at->backgroundPageName());
        if (found == named.end() || !seen.insert(found->second).second)
            break;
        chain.push_back(found->second);
        at = found->second;
    }
    return chain;
}
