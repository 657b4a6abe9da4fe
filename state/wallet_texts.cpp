#include "state/wallet_texts.hpp"

#include <map>

namespace fk::WalletTexts {

namespace {

std::map<std::string, Listener>& listeners() {
    static std::map<std::string, Listener> all;
    return all;
}

}  // namespace

void listen(const std::string& name, Listener listener) { listeners()[name] = std::move(listener); }

void stopListening(const std::string& name) { listeners().erase(name); }

void changed() {
    // A listener may add or remove listeners; run a copy.
    const std::map<std::string, Listener> now = listeners();
    for (const auto& [name, listener] : now)
        if (listener) listener();
}

}  // namespace fk::WalletTexts
