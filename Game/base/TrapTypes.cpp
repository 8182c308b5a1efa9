#include "base/TrapTypes.hpp"

#include "base/ModelKey.hpp"
#include "base/ObjectKind.hpp"
#include "base/Settings.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cassert>

namespace {

constexpr float flatShadowBias = 0.005f; // a trap lying flat on the floor, against shadow acne

// A new trap type is a new row, with an object kind of its own in
// ObjectKind.hpp and a model key in ModelKey.hpp, its model below
// Content/Models/ and its selection picture below Content/Textures/Hud/,
// each with its line in the content manifest.
const std::vector<TrapType> rows = {
    {KindSlowTrap, ModelSlowTrap, "Trap_Slow/trap_slow.obj", "Slow Trap model loaded.", GLFW_KEY_2,
     "selection_2.png", 5, 4.0f, flatShadowBias, TrapEffect::SlowEnemies},
    {KindDamageTrap, ModelDamageTrap, "Trap_Dmg/trap_dmg.obj", "Damage Trap model loaded.", GLFW_KEY_3,
     "selection_3.png", 5, 6.0f, 0.0f, TrapEffect::FireBooks},
};

} // namespace

const std::vector<TrapType>& trapTypes()
{
    return rows;
}

const TrapType* findTrapType(int kind)
{
    for (const TrapType& type : rows) {
        if (type.kind == kind)
            return &type;
    }
    return nullptr;
}

const TrapType& trapTypeOf(int kind)
{
    const TrapType* type = findTrapType(kind);
    assert(type != nullptr && "Only a trap has a trap type");
    return type != nullptr ? *type : rows.front();
}

const TrapType* trapTypeInSlot(int slot)
{
    const int row = slot - (SlotBooks + 1);
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return nullptr;
    return &rows[static_cast<std::size_t>(row)];
}

std::size_t rowOf(const TrapType& type)
{
    assert(&type >= rows.data() && &type < rows.data() + rows.size() && "A trap type is a row of the table");
    return static_cast<std::size_t>(&type - rows.data());
}

int slotOf(const TrapType& type)
{
    return SlotBooks + 1 + static_cast<int>(rowOf(type));
}
