// The customer, as far as the level controller deals with it: the template
// values by which it is chosen (id, UnlockAt, TutorialId), the links it gets
// when it is seated, and go(). For now go() takes the customer's entry from the
// order bag and counts it as seated at once; walking, the order bubble,
// patience, serving and leaving are the customer's own behaviour, still to come.
#pragma once

#include "kitchen/level_detail.hpp"
#include "platform/core/types.hpp"

namespace fk {

class _GameManager;

class _CustomerOrderController : public eng::Behaviour {
public:
    eng::Ref<eng::Object> bar;
    int slotNo = 0;
    eng::Ref<eng::Object> cupcakePopup;
    eng::Ref<eng::Object> popUp;
    int id = 0;
    eng::Ref<_GameManager> _gameManager;
    int UnlockAt = 0;
    int TutorialId = 0;

    // The entry this customer drew from the order bag.
    Customer* order = nullptr;

    virtual void go();

    static void describe(eng::TypeBuilder<_CustomerOrderController>& t);
};

}  // namespace fk
