#include "gameplay/WaveManager.hpp"

WaveManager::WaveManager(Scene* scene, Hud* hud) : scene(scene), hud(hud)
{
}

void WaveManager::start()
{
}

void WaveManager::update()
{
}
