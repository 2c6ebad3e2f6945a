#pragma once
// The pages of the item property sheet. Each edits the same copy of the
// item: a page fills its controls from the copy when it becomes active and
// stores them back when it is left, so that every page sees the others'
// changes.

#include "core/ui/property_sheet.h"
#include "sheet/item_record.h"

#include <cstdint>
#include <span>
#include <string>

// A check box standing for one flag of the item.
struct FlagCheckBox {
    int control;
    int word; // 1 flags, 2 flags2
    uint32_t flag;
};

// An edit holding one text field of the item; an empty edit stores no text.
struct TextFieldEdit {
    int control;
    ItemTextField field;
};

class ItemPropertyPage : public PropertyPage {
  protected:
    ItemPropertyPage(const char* title, const char* templateName, int helpContext, ItemRecord& item)
        : PropertyPage(title, templateName, helpContext), item_(item) {}

    // Refuses to leave the page: its answer for PSN_KILLACTIVE.
    static INT_PTR stayOnPage(HWND page);
    static std::string controlText(HWND page, int id);
    // An empty edit gives no text.
    static void storeText(HWND page, int id, ItemText& field);

    // The control from the item, and back.
    static void showControl(HWND page, ItemRecord& item, const FlagCheckBox& box);
    static void storeControl(HWND page, ItemRecord& item, const FlagCheckBox& box);
    static void showControl(HWND page, ItemRecord& item, const TextFieldEdit& edit);
    static void storeControl(HWND page, ItemRecord& item, const TextFieldEdit& edit);

    ItemRecord& item_;
};

class BasicPage : public ItemPropertyPage {
  public:
    BasicPage(ItemRecord& item, bool dataSheetMode);

  protected:
    BOOL onInitDialog(HWND page) override;
    INT_PTR onCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;
    INT_PTR onSetActive(HWND page) override;
    INT_PTR onKillActive(HWND page) override;

  private:
    void storeNumbers(HWND page);
    bool dataSheetMode_;
};

// A page of controls, each standing for one flag or one text field of the
// item.
template <typename Control>
class ControlTablePage : public ItemPropertyPage {
  protected:
    ControlTablePage(const char* title, const char* templateName, int helpContext, ItemRecord& item,
                     std::span<const Control> controls)
        : ItemPropertyPage(title, templateName, helpContext, item), controls_(controls) {}

    INT_PTR onSetActive(HWND page) override {
        for (const Control& control : controls_)
            showControl(page, item_, control);
        return 0;
    }

    INT_PTR onKillActive(HWND page) override {
        for (const Control& control : controls_)
            storeControl(page, item_, control);
        return 0;
    }

  private:
    std::span<const Control> controls_;
};

class FlagsPage : public ControlTablePage<FlagCheckBox> {
  public:
    explicit FlagsPage(ItemRecord& item);
};

class SublistFlagsPage : public ControlTablePage<FlagCheckBox> {
  public:
    explicit SublistFlagsPage(ItemRecord& item);
};

class ExpressionsPage : public ControlTablePage<TextFieldEdit> {
  public:
    explicit ExpressionsPage(ItemRecord& item);
};

class AutomationPage : public ControlTablePage<TextFieldEdit> {
  public:
    explicit AutomationPage(ItemRecord& item);
};

// The list page that Categories, Adjustments and Automatic Items share: a
// list box of the field's entries, an edit for the entry being typed (none
// on the Automatic Items page) and buttons that add, change, clear and move
// entries.
class ListPage : public ItemPropertyPage {
  public:
    ListPage(const char* title, const char* templateName, int helpContext, ItemRecord& item,
             ItemText& field);

  protected:
    INT_PTR onCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;
    INT_PTR onSetActive(HWND page) override;
    INT_PTR onKillActive(HWND page) override;

    virtual void updateButtons();
    // The list box into the field; false (after a message) when it cannot be
    // stored and the page stays.
    virtual bool listToText();
    virtual void textToList();
    void moveEntry(int step);

    void setDefaultButton(int id);
    int selection() const;
    int count() const;
    std::string entryText(int index) const;
    void insertEntry(int index, const std::string& text, LPARAM data);

    ItemText& field_;
    HWND page_ = nullptr;
    HWND list_ = nullptr;
    HWND edit_ = nullptr;
};

class CategoriesPage : public ListPage {
  public:
    explicit CategoriesPage(ItemRecord& item);
};

class AdjustmentsPage : public ListPage {
  public:
    explicit AdjustmentsPage(ItemRecord& item);

  protected:
    INT_PTR onCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;
    void updateButtons() override;
    bool listToText() override;
    void textToList() override;

  private:
    void insertReverseMarker();
};
