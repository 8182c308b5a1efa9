#include "app/Config.hpp"
#include "app/DebugTrace.hpp"
#include "app/Game.hpp"
#include "app/Platform.hpp"
#include "render/ReadAhead.hpp"

#include <GLFW/glfw3.h>

int main()
{
    prepareProcess();
    const Config config = readConfigFile();
    // The start's pictures are decoded and its models imported on a second
    // thread while the window opens and the loads before each of them run.
    ReadAhead startReadAhead(startFiles(config.width, config.height));

    Game game(config);
    screenWidth = game.width;
    screenHeight = game.height;

    catchQuitSignals();
    game.init();
    game.run();

    glfwTerminate();
    // The last word of a normal end, after the whole teardown: a trace that
    // stops before it shows a game that was killed or crashed on the way out.
    debugTrace("Game over: quit normally.");
    return 0;
}
