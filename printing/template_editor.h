#pragma once
// What the print-template designer does to a template: selecting, creating,
// moving and resizing objects, aligning, centring and sizing them, their
// drawing order, clearing, duplicating, the clipboard's object lists,
// formats, pages, and undoing. The designer window turns mouse, keys and
// commands into these calls and repaints what each one reports as damaged.
// Device units are the template's (the screen's in the designer).

#include "printing/print_template.h"
#include "printing/template_geometry.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// Objects held for the clipboard: deep copies owned by whoever holds them.
using HeldObjects = std::vector<std::unique_ptr<PrintTemplateObject>>;

// The formats a format command reads and changes.
struct ObjectFormats {
    ObjectAttributes attributes;
    TextStyle style;
};

// Why a command made no change, for the window to report.
enum class EditRefusal { none, pageFull };

class TemplateEditor {
  public:
    // The template's device coordinates must have been worked out.
    explicit TemplateEditor(PrintTemplate& edited);

    PrintTemplate& document() { return edited_; }
    PrintTemplatePage& page();
    const PrintTemplatePage& page() const;

    // Selection; none of these is undone or marks the template modified.
    std::size_t selectedCount() const;
    PrintTemplateObject* firstSelected();
    void clearSelection();
    void selectAll();
    void selectOnly(PrintTemplateObject& object);
    void toggleSelected(PrintTemplateObject& object);
    // Selects every object whose bounds lie wholly inside the rectangle.
    void selectInside(const DeviceRect& rect);
    // With one object selected, the next (or previous) one in drawing order,
    // wrapping; false otherwise.
    bool selectNextInOrder(bool backward);
    DeviceRect selectionBounds() const;

    // What the point hits on the current page (hitTestObjects), through an
    // index kept until the page or its selection next changes.
    HitResult hitTest(DevicePoint point) const;

    // Pages: the current one changes with its selection cleared.
    void setCurrentPage(std::size_t index);
    void nextPage();
    void previousPage();

    // Edits. Each returns whether it changed the template; a change marks it
    // modified and can be undone.
    bool moveSelection(int32_t dx, int32_t dy, bool square);
    bool resizeObject(std::size_t index, DevicePoint anchor, DevicePoint current, bool square);
    // The new object, selected alone, or null when the page is full. A
    // polygon takes the sides and angle.
    PrintTemplateObject* createObject(int16_t type, DevicePoint first, DevicePoint second,
                                      bool square, int16_t sides = 6, int16_t angle = 0);
    bool alignSelection(int command);
    bool centerSelection(int command, bool shift);
    bool sizeSelection(int command);
    bool bringToFront();
    bool sendToBack();
    bool deleteSelection();
    bool duplicateSelection();
    HeldObjects copySelection() const;
    HeldObjects cutSelection();
    // Copies of the held objects added where they were and selected alone.
    bool pasteHeld(const HeldObjects& held);
    // A text object of the default formats with the text, its size given in
    // twips, centred on the point.
    PrintTemplateObject* pasteText(const std::string& text, int32_t widthTwips, int32_t heightTwips,
                                   DevicePoint centre);
    // An object made from another program's clipboard data (a picture or a
    // metafile) with the default attributes, its size given in twips,
    // centred on the point.
    PrintTemplateObject* pasteObject(PrintTemplateObject pasted, int32_t widthTwips,
                                     int32_t heightTwips, DevicePoint centre);
    // Sets the text of a text or text-box object.
    bool setObjectText(PrintTemplateObject& object, const std::string& text);
    // The object takes the changed record's contents (an edited copy of it),
    // keeping its selection, with its device points worked out again.
    void updateObject(PrintTemplateObject& object, const PrintTemplateObject& changed);
    // Pages were added, removed or reordered: what undo kept of them no
    // longer fits, and the current page may be another.
    void pagesChanged();

    // The formats a format command starts from: the one selected object's,
    // the defaults when none is, the selection's merged ones otherwise.
    ObjectFormats currentFormats() const;
    // A format command of the designer's menus that needs no dialog (line
    // widths, framed, filled, ruled, plain, bold, italic, underline, text
    // alignment, font sizes, copy and paste formats). False when the
    // command is none of them or changed nothing on the template.
    bool applyFormatCommand(int command);
    static bool isFormatCommand(int command);
    // A format command whose dialog (Font, Font Face, Text Properties, a
    // font size or line width typed in, Cell Lines, a line or fill colour)
    // changed the formats that currentFormats gave; as applyFormatCommand.
    bool applyChangedFormats(int command, const ObjectFormats& changed);
    // Gives the selected text objects (the defaults when none is selected)
    // the style that Text Properties edited.
    bool applyTextProperties(const TextStyle& style);

    bool canUndo() const { return !history_.empty(); }
    // Puts back the page as it was before the last edit, as new objects:
    // pointers to the page's objects do not survive it.
    bool undo();

    // The area (page coordinates) that changed since the last call.
    DeviceRect takeDamage();
    EditRefusal lastRefusal() const { return refusal_; }

  private:
    struct Snapshot {
        std::size_t pageIndex = 0;
        std::vector<PrintTemplateObject> objects;
    };

    const HitIndex& index() const;
    void remember();
    void markModified();
    void damage(const PrintTemplateObject& object);
    void refresh(PrintTemplateObject& object);
    bool roomFor(std::size_t added);
    void shiftTwips(PrintTemplateObject& object, int32_t dx, int32_t dy);
    template <typename Distance>
    bool shiftSelectionAlong(bool horizontal, Distance distanceOf);
    using PageObjects = PrintTemplatePage::Objects;
    template <typename Rearrange>
    bool rearrangeSelection(Rearrange rearrange);
    PrintTemplateObject* addAsOnlySelected(std::unique_ptr<PrintTemplateObject> object);
    bool applyToSelection(int command, const ObjectFormats& changed);

    PrintTemplate& edited_;
    std::deque<Snapshot> history_;
    DeviceRect damage_;
    mutable HitIndex index_;
    mutable bool indexed_ = false;
    EditRefusal refusal_ = EditRefusal::none;
};

// The background pages under a page: the page it names, that page's own
// background and so on, nearest first; a missing name or a loop ends it.
std::vector<const PrintTemplatePage*> backgroundPagesOf(const PrintTemplate& printTemplate,
                                                        const PrintTemplatePage& page);
