// A lazy scene singleton: the first behaviour of type T found among the loaded
// scenes, looked up again once the one it found is gone.
#pragma once

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/types.hpp"

namespace fk {

template <class T>
class Singleton : public eng::Behaviour {
public:
    // Empty when no T is loaded: callers check, and the miss is logged here.
    static T* Instance() {
        if (!instance) instance = eng::findFirst<T>();
        if (!instance) {
            const eng::TypeInfo* info = eng::TypeSlot<T>::info;
            eng::logWarning("no ", info ? info->name : std::string("singleton"), " in the loaded scenes");
        }
        return instance.get();
    }

protected:
    static inline eng::Ref<T> instance;
};

}  // namespace fk
