/*
 * Reseeds the C library's shared generator before each draw.
 */
#include "base/Random.hpp"

#include <cstdlib>
#include <ctime>

int timeSeededRandom()
{
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    return std::rand();
}
