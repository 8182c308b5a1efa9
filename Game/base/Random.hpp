#pragma once

// The game's one kind of random draw: the standard generator, seeded with the
// calendar time in whole seconds right before the draw. NOTE: every draw
// within the same wall-clock second therefore gives the same number.
int timeSeededRandom();
