/*
 * Keeps two lists in step: the entries shown, sorted behind a fixed first one, and the known names
 * in the order they came. New names go through insertSorted, whose index is handed to select,
 * which sets the selected index and its text together. Names are compared without case. Run
 * checkNewName before add, which checks nothing itself.
 */
#include "rules/rule_set_choice.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "rules/rule_file.h"

#include <algorithm>

namespace {

bool lessNoCase(const std::string& a, const std::string& b) {
    return compareTextNoCase(a, b) < 0;
}

} // namespace

RuleSetChoice::RuleSetChoice(std::vector<std::string> known, std::string current)
    : known_(std::move(known)) {
    entries_.push_back(kNoRuleSetEntry);
    for (const std::string& name : known_)
        insertSorted(name);
    if (current.empty())
        return;
    // The search starts behind the first entry, so a current set spelled like that entry is not
    // taken for it.
    const auto found =
        std::find_if(entries_.begin() + 1, entries_.end(),
                     [&](const std::string& entry) { return equalTextNoCase(entry, current); });
    if (found != entries_.end()) {
        select(static_cast<std::size_t>(found - entries_.begin()));
        return;
    }
    known_.push_back(current);
    select(insertSorted(std::move(current)));
}

std::size_t RuleSetChoice::insertSorted(std::string name) {
    // With the entries (None), Alpha, Gamma, the name beta goes in before Gamma and index 2 is
    // returned.
    const auto at = std::upper_bound(entries_.begin() + 1, entries_.end(), name, lessNoCase);
    const auto inserted = entries_.insert(at, std::move(name));
    return static_cast<std::size_t>(inserted - entries_.begin());
}

void RuleSetChoice::select(std::size_t index) {
    // An index past the end falls back to 0, which means no rule set and leaves the text empty.
    selected_ = index < entries_.size() ? index : 0;
    current_ = selected_ == 0 ? std::string() : entries_[selected_];
}

RuleSetChoice::NameCheck RuleSetChoice::checkNewName(std::string_view name) const {
    // A backslash in the name would add a level to the settings section that
    // SelectionRule::stateSection builds from it.
    if (name.empty() || name.front() == '~' || name.front() == '(' ||
        name.find_first_of("\\=;") != std::string_view::npos)
        return NameCheck::Illegal;
    const bool known =
        std::any_of(entries_.begin() + 1, entries_.end(),
                    [&](const std::string& entry) { return equalTextNoCase(entry, name); });
    return known ? NameCheck::Duplicate : NameCheck::Accepted;
}

void RuleSetChoice::add(std::string name) {
    known_.push_back(name);
    select(insertSorted(std::move(name)));
}

bool RuleSetChoice::remove(std::size_t index) {
    if (index == 0 || index >= entries_.size())
        return false;
    // A copy, since erasing the entry destroys the string that known_ is still to be compared
    // with.
    const std::string name = entries_[index];
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    std::erase_if(known_, [&](const std::string& known) { return equalTextNoCase(known, name); });
    select(0);
    return true;
}

bool checkNewRuleSetName(const RuleSetChoice& choice, std::string_view name) {
    // The messages print with %s, which needs a terminated string; a view does not promise one.
    const std::string text(name);
    switch (choice.checkNewName(name)) {
    case RuleSetChoice::NameCheck::Illegal:
        showMessageCaption(nullptr, "Illegal Rule Set Name", kMessageExclamation,
                           "The rule set name %s is not allowed. The characters =, (, ~, \\ and ; "
                           "are illegal.",
                           text.c_str());
        return false;
    case RuleSetChoice::NameCheck::Duplicate:
        showMessageCaption(nullptr, "Name Already Defined", kMessageExclamation,
                           "The rule set name %s is already defined.", text.c_str());
        return false;
    case RuleSetChoice::NameCheck::Accepted:
        break;
    }
    return checkRuleSetName(name);
}
