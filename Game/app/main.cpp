#include "app/Config.hpp"
#include "app/Game.hpp"
#include "app/QuitSignals.hpp"

#include <GLFW/glfw3.h>

int main()
{
    const Config config = readConfigFile();

    Game game(config);
    screenWidth = game.width;
    screenHeight = game.height;

    catchQuitSignals();
    game.init();
    game.run();

    glfwTerminate();
    return 0;
}
