// Prefabs: named builder functions that make a ready object (with children and components). Instantiating
// a prefab is how templates are cloned.
#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Transform;

using PrefabBuilder = std::function<GameObject&(Transform* parent)>;

class Prefabs {
public:
    static void Register(const std::string& name, PrefabBuilder builder);
    static bool Has(const std::string& name);
    // A new instance under the parent (or at the root of the active scene), or null with a logged error
    // when no prefab has the name.
    static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
};

} // namespace engine
