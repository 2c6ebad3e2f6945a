#pragma once
// The dialogs that answer the questions of automatic items, each over the
// window that is active when it is asked for.

#include "items/auto_item_questions.h"

class AutoItemDialogs : public AutoItemQuestions {
  public:
    int chooseItems(ChooseItemsRequest& request) override;
    int selectOptionValue(const OptionValueRequest& request, std::string& value) override;
    int pickItemReference(const ItemReferenceRequest& request, ItemRecord*& chosen) override;
    int chooseValue(const ValueRequest& request) override;
};
