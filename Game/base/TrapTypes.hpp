#pragma once

#include <cstddef>
#include <vector>

// What a placed trap does to the enemies that enter its area.
enum class TrapEffect {
    SlowEnemies, // halves their walking speed while they stay inside
    FireBooks,   // fires a book at the nearest enemy, at most once a second
};

// One kind of trap the player can buy and place: its model, how the HUD and
// the keys offer it, its price, its area and what the area does. The trap in
// HUD slot n (selectedTrap n) is row n − 1: slot 0 holds the books.
struct TrapType {
    int kind;                     // ObjectKind of the placed trap
    int modelKey;                 // ModelKey
    const char* modelFile;        // below the models folder
    const char* loadedTrace;      // traced once the model has loaded
    int selectKey;                // the GLFW key that selects its slot
    const char* selectionPicture; // the HUD's trap-selection bar while it is selected
    int price;                    // coins
    float areaRadius;             // world units: the area body, and the preview's sphere across the floor
    float shadowBias;             // depth bias of its shadow comparison when placed
    TrapEffect effect;
};

// Every trap type, one row each (TrapTypes.cpp), in HUD slot order.
const std::vector<TrapType>& trapTypes();

// The type of a placed trap's kind, or null for any other kind.
const TrapType* findTrapType(int kind);
// The same for a kind that must be a trap's.
const TrapType& trapTypeOf(int kind);

// The type in a HUD slot (a selectedTrap value), or null for the books and
// for a slot that holds nothing.
const TrapType* trapTypeInSlot(int slot);
// The position of a type's row in the table, and its HUD slot.
std::size_t rowOf(const TrapType& type);
int slotOf(const TrapType& type);
