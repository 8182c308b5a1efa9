#include "app/Config.hpp"
#include "app/Game.hpp"
#include "app/QuitSignals.hpp"
#include "render/ReadAhead.hpp"

#include <GLFW/glfw3.h>
#include <malloc.h>

int main()
{
    // One allocator arena for every thread: the pictures decoded and the
    // models imported on the read-ahead thread are freed by the main thread,
    // and in a second arena their memory would stay with the process instead
    // of serving the next.
    mallopt(M_ARENA_MAX, 1);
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
    return 0;
}
