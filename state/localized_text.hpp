// Fills the text on its own object from the language table when it starts.
// Screens that refresh their texts after a language change start it again;
// everything else is refreshed by reloading the scene.
#pragma once

#include <string>

#include "platform/core/types.hpp"

namespace fk {

class LocalizedText : public eng::Behaviour {
public:
    std::string key;
    bool isheader = false;

    void start() override;

    static void describe(eng::TypeBuilder<LocalizedText>& t);
};

}  // namespace fk
