#pragma once
// The rule sets the Selection Rules dialog offers for one game system:
// "(None)" first and always there, then the known rule sets in name order.
// The choice also keeps the known list as it is written to the settings.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kNoRuleSetEntry = "(None)";

class RuleSetChoice {
  public:
    // known: the game system's rule sets, each once; current: the sheet's
    // rule set (empty: none). A current set that is not known is added to
    // the entries and to the known list, and selected.
    RuleSetChoice(std::vector<std::string> known, std::string current);

    // "(None)", then the rule sets sorted without case.
    const std::vector<std::string>& entries() const { return entries_; }
    std::size_t selected() const { return selected_; }
    // The rule set of the selected entry; empty for "(None)".
    const std::string& current() const { return current_; }
    const std::vector<std::string>& known() const { return known_; }

    void select(std::size_t index);

    enum class NameCheck { Accepted, Illegal, Duplicate };
    // Whether a trimmed name may become a new rule set.
    NameCheck checkNewName(std::string_view name) const;
    // Adds an accepted name, selects it and appends it to the known list.
    void add(std::string name);
    // Removes the entry (never "(None)") from the entries and the known list
    // and switches to no rule set; false for the first entry or none.
    bool remove(std::size_t index);

  private:
    std::size_t insertSorted(std::string name);

    std::vector<std::string> entries_;
    std::vector<std::string> known_;
    std::string current_;
    std::size_t selected_ = 0;
};

// Asks through messages why a name cannot be a new rule set; true when it can.
bool checkNewRuleSetName(const RuleSetChoice& choice, std::string_view name);
