// A plain lazily created singleton: the first Instance() makes a T with its parameterless constructor and
// calls its Init().
//
//   class Registry : public Singletion<Registry> { ... };
//   Registry::Instance().Add(...);
//
// ResetInstance() drops the instance so that each test starts from a fresh one.
#pragma once

#include <memory>

namespace NXBasic::Common {

template <typename T> class Singletion {
public:
    virtual ~Singletion() = default;

    static T& Instance() {
        if (!m_instance) {
            m_instance = std::make_unique<T>();
            m_instance->Init();
        }
        return *m_instance;
    }
    static bool HasInstance() { return m_instance != nullptr; }
    static void ResetInstance() { m_instance.reset(); }

    virtual void Init() {}

protected:
    Singletion() = default;

private:
    static inline std::unique_ptr<T> m_instance;
};

} // namespace NXBasic::Common
