// The four worlds' progress records. Each names its element of
// "GamePlayData.dat" and publishes itself when it starts; the statics read as
// empty once the scene that held the record is gone.
#pragma once

#include "state/data_controller.hpp"

namespace fk {

class BakeryDataManager : public DataController {
public:
    static inline eng::Ref<BakeryDataManager> _BakeryDataController;
    BakeryDataManager();
    void start() override;
    void Check() override;
};

// The Burger world's record.
class DovaRureDataController : public DataController {
public:
    static inline eng::Ref<DovaRureDataController> _dovaRureDataController;
    DovaRureDataController();
    void start() override;
    void Check() override;
};

class SportsGameplayDataManager : public DataController {
public:
    static inline eng::Ref<SportsGameplayDataManager> _sportsGameManager;
    SportsGameplayDataManager();
    void start() override;
    void Check() override;
};

// Leaves its object alone when a world is picked.
class GourmetDataManager : public DataController {
public:
    static inline eng::Ref<GourmetDataManager> gourmetDataManager;
    GourmetDataManager();
    void start() override;
};

}  // namespace fk
