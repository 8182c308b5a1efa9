#include "support/GameProcess.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/ScreenPictures.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int fatalExitStatus = 255; // -1 as the shell sees it

// Runs a program with its arguments as they are, no shell in between, with
// its output discarded; its exit status, or -1 when it did not exit.
int runQuietly(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ino_t linkInode(const fs::path& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The game as a player gets it: installed with `cmake --install` of this
// build into a prefix whose path holds blanks, quotes and shell signs, and
// started through the launcher from an unrelated directory. The prefix also
// gets the Debian package's command under games/, as the package installs it.
class InstalledGame : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        installed = std::make_unique<ScratchFolder>("quillmoor-installed");
        prefix = installed->root / "odd 'prefix' $HOME & \"co\"";
        installStatus = runQuietly({QUILLMOOR_CMAKE, "--install", QUILLMOOR_BUILD_DIR, "--prefix", prefix.string()});
        if (installStatus == 0)
            installStatus = runQuietly({QUILLMOOR_CMAKE, "--install", QUILLMOOR_BUILD_DIR, "--prefix",
                                        prefix.string(), "--component", "package-command"});
    }

    static void TearDownTestSuite() { installed.reset(); }

    void SetUp() override
    {
        ASSERT_EQ(installStatus, 0) << "cmake --install failed";
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        scratch = installed->root / ("run of " + name);
        elsewhere = scratch / "some other directory";
        home = scratch / "home of a 'player'";
        fs::create_directories(elsewhere);
        fs::create_directories(home);
    }

    void TearDown() override { fs::remove_all(scratch); }

    // The command in the prefix's commandDir: bin for an install, games for the package.
    GameStart launcher(const fs::path& configHome, const std::string& commandDir = "bin") const
    {
        return {(prefix / commandDir / "quillmoor").string(), elsewhere.string(),
                {{"HOME", home.string()}, {"XDG_CONFIG_HOME", configHome.string()}}};
    }

    static fs::path installedContent() { return prefix / "share" / "quillmoor" / "Quillmoor"; }

    static void writeConfig(const fs::path& playerDirectory, const std::string& text)
    {
        fs::create_directories(playerDirectory);
        std::ofstream(playerDirectory / "config.txt") << text;
    }

    static void quit(GameProcess& game)
    {
        game.tapKey("Escape");
        EXPECT_EQ(game.waitForExit(), 0) << game.standardError();
    }

    inline static std::unique_ptr<ScratchFolder> installed;
    inline static fs::path prefix;
    inline static int installStatus = -1;
    fs::path scratch;
    fs::path elsewhere;
    fs::path home;
};

TEST_F(InstalledGame, RunsInThePlayersDirectoryWithItsConfigAndReusesIt)
{
    const fs::path configHome = scratch / "config home";
    const fs::path playerDirectory = configHome / "quillmoor";
    writeConfig(playerDirectory, "width=800;\nheight=600;\n");

    ino_t firstLink = 0;
    {
        GameProcess game(launcher(configHome));
        ASSERT_TRUE(windowIsSized(game, 800, 600)) << game.standardError();
        EXPECT_TRUE(waitForTitleScreen(game)) << game.standardError();
        quit(game);
        EXPECT_EQ(fs::canonical(playerDirectory / "Quillmoor"), fs::canonical(installedContent()));
        firstLink = linkInode(playerDirectory / "Quillmoor");
    }
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "the game wrote into the directory it was started from";
    EXPECT_FALSE(fs::exists(home / ".config"));

    GameProcess again(launcher(configHome));
    ASSERT_TRUE(windowIsSized(again, 800, 600)) << again.standardError();
    quit(again);
    EXPECT_EQ(linkInode(playerDirectory / "Quillmoor"), firstLink) << "the link was made anew";
    EXPECT_EQ(again.standardOutput(), "");
}

// XDG_CONFIG_HOME names the per-user place; empty (as good as unset), it is
// ~/.config. The first start makes the directory, finds no config.txt there
// and says so.
TEST_F(InstalledGame, FirstStartMakesThePlayersDirectory)
{
    const struct {
        std::string configHome;
        fs::path playerDirectory;
    } cases[] = {
        {(scratch / "fresh config home").string(), scratch / "fresh config home" / "quillmoor"},
        {"", home / ".config" / "quillmoor"},
    };
    for (const auto& place : cases) {
        SCOPED_TRACE("XDG_CONFIG_HOME=" + place.configHome);
        GameProcess game(launcher(place.configHome));
        ASSERT_TRUE(windowIsSized(game, 1280, 720)) << game.standardError();
        quit(game);
        EXPECT_EQ(game.standardOutput(), "Couldnt find config.txt \nLoading standard settings.\n");
        EXPECT_TRUE(fs::is_symlink(place.playerDirectory / "Quillmoor"));
        EXPECT_EQ(fs::canonical(place.playerDirectory / "Quillmoor"), fs::canonical(installedContent()));
    }
}

// The Debian package's command under games/ starts the same game on the
// same installed content as the one in bin/.
TEST_F(InstalledGame, ThePackagesCommandUnderGamesStartsTheGame)
{
    const fs::path configHome = scratch / "config home";
    GameProcess game(launcher(configHome, "games"));
    ASSERT_TRUE(windowIsSized(game, 1280, 720)) << game.standardError();
    EXPECT_TRUE(waitForTitleScreen(game)) << game.standardError();
    quit(game);
    EXPECT_EQ(fs::canonical(configHome / "quillmoor" / "Quillmoor"), fs::canonical(installedContent()));
}

// A link left by an install that has gone is pointed at this one; a start
// that fails ends the launcher with the game's own status.
TEST_F(InstalledGame, RepointsAStaleLinkAndPassesAFailedStartsStatusOn)
{
    const fs::path configHome = scratch / "config home";
    const fs::path playerDirectory = configHome / "quillmoor";
    writeConfig(playerDirectory, "width=wide;\n");
    fs::create_directory_symlink(scratch / "an old prefix" / "share" / "quillmoor" / "Quillmoor",
                                 playerDirectory / "Quillmoor");

    GameProcess game(launcher(configHome));
    EXPECT_EQ(game.waitForExit(), fatalExitStatus);
    EXPECT_EQ(game.standardError(), "Failed to open GLFW window: the size 0 x 720 is outside 1 to 16384.\n");
    EXPECT_EQ(fs::canonical(playerDirectory / "Quillmoor"), fs::canonical(installedContent()));
}

} // namespace
