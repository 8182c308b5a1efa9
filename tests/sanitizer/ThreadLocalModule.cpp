// A library with a thread-local counter, loaded at run time like the GL
// driver and the sound library's plugins are: each thread that touches the
// counter gets a block of dynamic thread-local storage of its own.
namespace {
thread_local int counter = 0;
}

extern "C" int bumpThreadLocalCounter() { return ++counter; }
