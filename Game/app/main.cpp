#include "app/Config.hpp"
#include "app/Game.hpp"
#include "base/DebugTrace.hpp"
#include "base/Platform.hpp"
#include "base/ScreenSize.hpp"

#include <GLFW/glfw3.h>

int main()
{
    prepareProcess();
    const Config config = readConfigFile();

    {
        Game game(config);
        screenWidth = game.width;
        screenHeight = game.height;

        catchQuitSignals();
        game.init();
        game.run();

        glfwTerminate();
    } // ~Game closes the sound
    // The last word of a normal end, after the whole teardown: a trace that
    // stops before it shows a game that was killed or crashed on the way out.
    debugTrace("Game over: quit normally.");
    return 0;
}
