// Which rules a scanner follows. Classic: the editor's, token for token;
// every plug-in file the editor loads knows no other. Current: today's
// language (newer syntax, more reserved words, blanks as tokens of their
// own), switched on per context by the hosts of the other doors through the
// constructor that takes the rules (ParseConstructorWithRules), never by the
// editor's contract.
#pragma once

#include <cstdint>

namespace hue {

enum class Rules : int32_t { Classic = 0, Current = 1 };

// The rules a private block was constructed with: its `rules` member; a
// block without one (a plug-in that has only the editor's rules) is classic.
template <class BlockType>
constexpr Rules rulesOf(const BlockType& block) {
    if constexpr (requires { block.rules; })
        return block.rules;
    else
        return Rules::Classic;
}

// The rules a host asked for, as ParseConstructorWithRules takes them; false
// for a number that names no rules.
inline bool rulesFromHost(int32_t number, Rules& rules) {
    if (number != static_cast<int32_t>(Rules::Classic) && number != static_cast<int32_t>(Rules::Current)) return false;
    rules = static_cast<Rules>(number);
    return true;
}

}  // namespace hue
