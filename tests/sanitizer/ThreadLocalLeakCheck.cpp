// Runs a leak check while many threads hold dynamic thread-local storage, as
// the tests do at exit with the GL driver's and the sound library's threads
// still alive. Exits 0 only when a first check found the one block left
// leaking on purpose (so leak checking is on and works with the threads
// about) and, that block freed, the last check ran to its end and found
// nothing.
//
// Each small dynamic thread-local block is a heap allocation, and some land
// 16 bytes past a page boundary. The sanitizer's __tls_get_addr hook takes
// such a block for an old C library's header and reads a bogus range from
// it; the leak check then faults while scanning that range ("Tracer caught
// signal 11") and ends the process with an error. scripts/sanitized.sh turns
// the hook off: the leak check still scans those blocks, as allocations of
// the dynamic loader.
#include <sanitizer/lsan_interface.h>

#include <dlfcn.h>
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Enough threads that some of their blocks are bound to sit 16 bytes past a
// page boundary.
constexpr unsigned threadCount = 200;

struct Threads {
    int (*bumpCounter)() = nullptr;
    pthread_barrier_t allHoldTheirBlock;
    pthread_barrier_t checkDone;
};

void* holdThreadLocalBlock(void* argument) {
    auto* threads = static_cast<Threads*>(argument);
    threads->bumpCounter();
    pthread_barrier_wait(&threads->allHoldTheirBlock);
    pthread_barrier_wait(&threads->checkDone);
    return nullptr;
}

// The planted leak: its address is kept only with its bits flipped, where
// the leak check cannot see a pointer to it.
std::uintptr_t hiddenBlock = 0;

// On a thread of its own, so no register or stack slot of the main thread
// keeps the address either; the thread is gone before the check.
void* plantLeak(void*)
{
    hiddenBlock = ~reinterpret_cast<std::uintptr_t>(std::malloc(64));
    return nullptr;
}

void* loadSymbol(const char* modulePath, const char* name) {
    void* module = dlopen(modulePath, RTLD_NOW);
    void* symbol = module ? dlsym(module, name) : nullptr;
    if (!symbol) std::fprintf(stderr, "%s\n", dlerror());
    return symbol;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s THREAD_LOCAL_MODULE\n", argv[0]);
        return 2;
    }
    Threads threads;
    threads.bumpCounter = reinterpret_cast<int (*)()>(loadSymbol(argv[1], "bumpThreadLocalCounter"));
    if (!threads.bumpCounter) return 2;

    pthread_barrier_init(&threads.allHoldTheirBlock, nullptr, threadCount + 1);
    pthread_barrier_init(&threads.checkDone, nullptr, threadCount + 1);
    std::vector<pthread_t> ids(threadCount);
    for (pthread_t& id : ids) pthread_create(&id, nullptr, holdThreadLocalBlock, &threads);
    pthread_barrier_wait(&threads.allHoldTheirBlock);

    pthread_t planter;
    pthread_create(&planter, nullptr, plantLeak, nullptr);
    pthread_join(planter, nullptr);
    if (__lsan_do_recoverable_leak_check() == 0) {
        std::fputs("the leak check missed the planted leak: is leak detection off?\n", stderr);
        return 1;
    }
    std::puts("the planted leak was found");
    std::free(reinterpret_cast<void*>(~hiddenBlock));

    // Ends the process with an error when the check fails or finds a leak.
    __lsan_do_leak_check();
    std::puts("the leak check ran with every thread holding its block");

    pthread_barrier_wait(&threads.checkDone);
    for (pthread_t id : ids) pthread_join(id, nullptr);
    return 0;
}
