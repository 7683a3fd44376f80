// Part of the preload library only where it is built against Debian 11's C
// library (glibc 2.31, cmake/old-libc-cross.cmake). That build links GCC 12's
// libstdc++ in statically, and some of it (static locals' guards, locales)
// reads glibc's __libc_single_threaded, which glibc 2.32 added, to skip
// atomic operations while a process has one thread. glibc 2.31 has no such
// variable and the library would not load. Here it is, 0: "there may be
// other threads", so every such operation stays atomic, as it must in the
// game, which runs SDL's threads.
extern "C" {
char __libc_single_threaded = 0;
}
