// LD_PRELOAD probe for the benchmarks: real-time stamps of the game's frame
// delays, flips and polled events, and the heap allocations it makes after
// its first board, told apart by who asked (the game's own code or SDL and
// the libraries under it). Preloaded before the end-to-end library, whose
// script feeds the buttons; with TWINFALL_E2E_REAL_TIME set that library
// passes SDL_Delay on to the real one, so the delays take real time.
//
// Writes $TWINFALL_PROBE_OUT at exit:
//   v T0 T1             SDL_SetVideoMode returned (monotonic microseconds)
//   d MS T0 T1          an SDL_Delay of MS milliseconds, from T0 to T1
//   f N T0 T1           the N-th flip after the video mode was set
//   e TYPE T            an event taken by SDL_PollEvent
//   a game|sdl COUNT BYTES WHERE    allocations after the first board
//   a other-threads|harness COUNT 0 -   those of other threads, and those
//                       the end-to-end library makes for the test harness
//   rss KB              peak resident set size
// Only the game's main thread (the one that sets the video mode) is
// recorded; the allocations of other threads are counted apart.
#include <SDL.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {

struct Stamp {
    char kind;  // 'd', 'f', 'e'
    long value;
    long long t0, t1;
};

const int MAX_STAMPS = 400000;
Stamp stamps[MAX_STAMPS];
int stamp_count = 0;

struct Caller {
    bool game;
    char where[160];  // the game's return address, or the library's name
    long count;
    long long bytes;
};
const int MAX_CALLERS = 64;
Caller callers[MAX_CALLERS];
int caller_count = 0;
long other_thread_allocs = 0;
long harness_allocs = 0;

const char* out_path = nullptr;
bool main_known = false;
pthread_t main_thread;
long long video_t0 = 0, video_t1 = 0;
long flips = 0;
bool board_shown = false;
thread_local bool inside = false;
ElfW(Addr) program_base = 0;

long long now_us()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

bool is_main() { return main_known && pthread_equal(pthread_self(), main_thread); }

void stamp(char kind, long value, long long t0, long long t1)
{
    if (stamp_count < MAX_STAMPS)
        stamps[stamp_count++] = {kind, value, t0, t1};
}

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Libraries that only pass a request on: the allocation is charged to the
// first frame outside them.
bool passes_on(const char* file)
{
    static const char* const names[] = {"libc.so", "libstdc++", "libgcc_s", "ld-linux", "bench_probe"};
    for (const char* n : names) {
        if (std::strstr(file, n) != nullptr)
            return true;
    }
    return false;
}

void count_allocation(size_t bytes)
{
    if (!board_shown || inside)
        return;
    if (!is_main()) {
        other_thread_allocs++;
        return;
    }
    inside = true;
    void* frames[48];
    int n = backtrace(frames, 48);
    bool game = false;
    char where[160] = "unknown";
    // What the end-to-end library does for the test harness (saving frames,
    // its log) is not the game's.
    for (int i = 1; i < n; i++) {
        Dl_info info;
        if (dladdr(frames[i], &info) != 0 && info.dli_fname != nullptr &&
            std::strstr(info.dli_fname, "twinfall_e2e_preload") != nullptr) {
            harness_allocs++;
            inside = false;
            return;
        }
    }
    for (int i = 1; i < n; i++) {
        Dl_info info;
        if (dladdr(frames[i], &info) == 0 || info.dli_fname == nullptr)
            continue;
        if (passes_on(info.dli_fname))
            continue;
        game = reinterpret_cast<ElfW(Addr)>(info.dli_fbase) == program_base;
        if (game)
            std::snprintf(where, sizeof where, "%#lx",
                          static_cast<unsigned long>(reinterpret_cast<char*>(frames[i]) -
                                                     static_cast<char*>(info.dli_fbase)) - 1);
        else
            std::snprintf(where, sizeof where, "%s", info.dli_fname);
        break;
    }
    int k = 0;
    while (k < caller_count && (callers[k].game != game || std::strcmp(callers[k].where, where) != 0))
        k++;
    if (k == caller_count && caller_count < MAX_CALLERS) {
        callers[k].game = game;
        std::snprintf(callers[k].where, sizeof callers[k].where, "%s", where);
        caller_count++;
    }
    if (k < caller_count) {
        callers[k].count++;
        callers[k].bytes += static_cast<long long>(bytes);
    }
    inside = false;
}

void write_out()
{
    if (out_path == nullptr)
        return;
    inside = true;
    FILE* f = std::fopen(out_path, "w");
    if (f == nullptr)
        return;
    std::fprintf(f, "v %lld %lld\n", video_t0, video_t1);
    for (int i = 0; i < stamp_count; i++) {
        const Stamp& s = stamps[i];
        if (s.kind == 'e')
            std::fprintf(f, "e %ld %lld\n", s.value, s.t0);
        else
            std::fprintf(f, "%c %ld %lld %lld\n", s.kind, s.value, s.t0, s.t1);
    }
    for (int k = 0; k < caller_count; k++)
        std::fprintf(f, "a %s %ld %lld %s\n", callers[k].game ? "game" : "sdl", callers[k].count, callers[k].bytes,
                     callers[k].where);
    std::fprintf(f, "a other-threads %ld 0 -\n", other_thread_allocs);
    std::fprintf(f, "a harness %ld 0 -\n", harness_allocs);
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(f, "rss %ld\n", usage.ru_maxrss);
    std::fclose(f);
}

// The first object the loader lists is the program itself.
int find_program(dl_phdr_info* info, size_t, void*)
{
    program_base = info->dlpi_addr;
    return 1;
}

// The functions passed on to, found once at load (no lazily initialised
// statics: the probe needs nothing from the C++ runtime).
SDL_Surface* (*real_set_video_mode)(int, int, int, Uint32);
void (*real_delay)(Uint32);
int (*real_flip)(SDL_Surface*);
int (*real_poll)(SDL_Event*);

struct Lifetime {
    Lifetime()
    {
        real_set_video_mode = next<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode");
        real_delay = next<void (*)(Uint32)>("SDL_Delay");
        real_flip = next<int (*)(SDL_Surface*)>("SDL_Flip");
        real_poll = next<int (*)(SDL_Event*)>("SDL_PollEvent");
        out_path = std::getenv("TWINFALL_PROBE_OUT");
        void* frames[4];
        backtrace(frames, 4);  // loads the unwinder now, not inside malloc
        dl_iterate_phdr(find_program, nullptr);
    }
    ~Lifetime() { write_out(); }
} lifetime;

}  // namespace

extern "C" {

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    main_thread = pthread_self();
    main_known = true;
    video_t0 = now_us();
    SDL_Surface* screen = real_set_video_mode(width, height, bpp, flags);
    video_t1 = now_us();
    flips = 0;
    return screen;
}

void SDL_Delay(Uint32 ms)
{
    if (!is_main()) {
        real_delay(ms);
        return;
    }
    long long t0 = now_us();
    real_delay(ms);
    stamp('d', static_cast<long>(ms), t0, now_us());
}

int SDL_Flip(SDL_Surface* screen)
{
    if (!is_main() || video_t1 == 0)
        return real_flip(screen);
    long long t0 = now_us();
    int result = real_flip(screen);
    stamp('f', ++flips, t0, now_us());
    if (flips == 2)
        board_shown = true;  // the title, then the first board
    return result;
}

int SDL_PollEvent(SDL_Event* event)
{
    int got = real_poll(event);
    if (got && event != nullptr && is_main())
        stamp('e', event->type, now_us(), 0);
    return got;
}

void* malloc(size_t size)
{
    count_allocation(size);
    return __libc_malloc(size);
}

void* calloc(size_t n, size_t size)
{
    count_allocation(n * size);
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t size)
{
    count_allocation(size);
    return __libc_realloc(p, size);
}

int posix_memalign(void** p, size_t alignment, size_t size)
{
    count_allocation(size);
    *p = __libc_memalign(alignment, size);
    return *p == nullptr ? 12 : 0;
}

void* aligned_alloc(size_t alignment, size_t size)
{
    count_allocation(size);
    return __libc_memalign(alignment, size);
}

void* memalign(size_t alignment, size_t size)
{
    count_allocation(size);
    return __libc_memalign(alignment, size);
}

}  // extern "C"
