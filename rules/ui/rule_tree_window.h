#pragma once
// The tree of the Selection Rules dialog: rules with their ticks, and the
// folders of their categories. Clicking a rule's image or pressing space
// flips its tick. The control owns the object (see subclassWindow).

#include "core/ui/subclassed_window.h"
#include "rules/selection_rule.h"

#include <windows.h>

#include <commctrl.h>

class RuleTreeWindow : public SubclassedWindow, public RuleTreeView {
  public:
    explicit RuleTreeWindow(HWND tree);
    ~RuleTreeWindow() override;

    // Inserts the node sorted under the parent (none: at the root).
    void insertNode(RuleTreeNode& node, RuleTreeNode* parent);
    void removeNode(RuleTreeNode& node);
    void updateTick(RuleTreeNode& node) override;
    void expandNode(RuleTreeNode& node, UINT action);
    RuleTreeNode* selectedNode() const;
    void selectNode(RuleTreeNode& node);
    // Shows the node's text again, sorted among its siblings.
    void refreshNode(RuleTreeNode& node);
    // The tree's notifications the dialog does not take itself.
    void onNotify(const NMHDR& header);

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    enum Image { kTicked, kUnticked, kOpenCategory, kClosedCategory, kImageCount };

    void setImage(HTREEITEM item, int image);
    void flipTick(RuleTreeNode& node);
    static RuleTreeNode* nodeOf(HWND tree, HTREEITEM item);

    HIMAGELIST images_ = nullptr;
    int indexes_[kImageCount] = {};
};
