/*
 * Builds the context that a scanner drives and brings it to a state the caller kept. Opening and
 * changing keywords both rebuild it; the scans in the header call restore first unless they
 * continue from the last line. For a plug-in with a carry, restore reuses the context if its carry
 * already fits, and otherwise clears or rebuilds it and drives primer lines. After a failed step
 * `known_` is false, which forces a rebuild the next time.
 */
#include "line_scanner.h"

namespace hue::host {

Scanner::Scanner(const Plugin& plugin, std::vector<std::string> keywords, Rules rules)
    : plugin_(plugin), keywords_(std::move(keywords)), carry_(plugin.carry()), rules_(rules) {}

bool Scanner::open(std::string& error) { return rebuild(error); }

bool Scanner::setKeywords(std::vector<std::string> keywords, std::string& error) {
    keywords_ = std::move(keywords);
    return rebuild(error);
}

bool Scanner::rebuild(std::string& error) {
    continuable_ = false;
    // The driver holds references into the context, so it goes before the context is replaced.
    driver_.reset();
    block_ = nullptr;
    context_ = std::make_unique<Context>(plugin_, keywords_, rules_);
    known_ = false;
    if (context_->construct() != 0) {
        error = "plug-in " + plugin_.name() + " failed to construct its context";
        // With no context left, the next restore tries to build one again.
        context_.reset();
        return false;
    }
    classNames_ = context_->classNames();
    block_ = context_->block();
    // Every line's state is kept, so no backward search needs the plug-in's
    // backscan answer.
    DriveOptions options;
    options.backscan = false;
    driver_ = std::make_unique<LineDriver>(*context_, options);
    known_ = true;  // a new context: the start state, nothing carried
    return true;
}

bool Scanner::restore(const ScanState& state, std::string& error) {
    stateRefused_ = false;
    if (!carry_ && !(state.carry == CarryValue{})) {
        stateRefused_ = true;
        error = "plug-in " + plugin_.name() + " carries nothing beyond lineState and tokenClass";
        return false;
    }
    if (!context_ && !rebuild(error)) return false;
    if (!carry_) {
        // Nothing hidden: a plug-in without a carry is where its two fields say.
        context_->lineState() = state.lineState;
        context_->tokenClass() = state.tokenClass;
        known_ = true;
        return true;
    }
    if (known_) {
        // Works out the carry under the wanted lineState and tokenClass; if it equals the wanted
        // one, only those two fields need setting.
        carry_->value(state.lineState, state.tokenClass, block_, probe_.carry);
        if (probe_.carry == state.carry) {
            context_->lineState() = state.lineState;
            context_->tokenClass() = state.tokenClass;
            return true;
        }
    }
    if (!known_ || plugin_.initParser == nullptr) {
        // Where the context stands is not known, or it cannot be cleared:
        // a new one.
        if (!rebuild(error)) return false;
    } else {
        plugin_.initParser(context_->raw());
    }
    current(probe_);
    // Primer lines move the private block from the present carry towards the wanted one. Each
    // starts from its own two fields, and its tokens are thrown away.
    for (const PrimerLine& primer : carry_->primers(probe_.carry, state.carry)) {
        context_->lineState() = primer.lineState;
        context_->tokenClass() = primer.tokenClass;
        if (!drive(primer.text, [](int, int, int32_t) {}, false, error)) {
            known_ = false;
            return false;
        }
    }
    // The primers leave their own values in these fields, so they are set before the carry is
    // worked out and compared.
    context_->lineState() = state.lineState;
    context_->tokenClass() = state.tokenClass;
    current(probe_);
    if (!(probe_.carry == state.carry)) {
        known_ = false;
        stateRefused_ = true;
        error = "plug-in " + plugin_.name() + " cannot be brought to the state given";
        return false;
    }
    known_ = true;
    return true;
}

}  // namespace hue::host
