// The "wallet texts changed" notice. The screens that show the wallet (the
// globe and a world's store screen) listen to it and reload their counters;
// the game state publishes it after a claim, a reward or a paid chest, once
// the wallet is saved. The state knows nothing of the screens themselves.
#pragma once

#include <functional>
#include <string>

namespace fk::WalletTexts {

using Listener = std::function<void()>;

// Adds or replaces the listener known by `name`; listening twice under one
// name keeps one listener.
void listen(const std::string& name, Listener listener);
void stopListening(const std::string& name);

// Runs every listener, in the order of their names.
void changed();

}  // namespace fk::WalletTexts
