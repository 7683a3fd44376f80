// A tiny shared library for glibcfloor's tests: it calls dlopen, dlsym and
// dlclose, which a library linked against glibc 2.34 or later asks libc.so.6
// for at GLIBC_2.34. Built with FIXTURE_FOREIGN it also calls fstat
// (GLIBC_2.33) and pthread_create (GLIBC_2.34), which have no older version
// the tool could ask for instead.
#include <dlfcn.h>

#ifdef FIXTURE_FOREIGN
#include <pthread.h>
#include <sys/stat.h>
#endif

// 1 when `library` loads and defines `symbol`, 0 when it lacks the symbol,
// -1 when it does not load.
extern "C" int fixture_has_symbol(const char* library, const char* symbol)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return -1;
    int found = dlsym(handle, symbol) != nullptr ? 1 : 0;
    dlclose(handle);
    return found;
}

#ifdef FIXTURE_FOREIGN
static void* nothing(void*) { return nullptr; }

extern "C" long fixture_foreign(int fd)
{
    struct stat st;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, nothing, nullptr) == 0)
        pthread_join(thread, nullptr);
    return fstat(fd, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}
#endif
