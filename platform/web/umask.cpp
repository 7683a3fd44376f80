/* The browser's file mode mask. Emscripten's C library starts with a umask
 * of 0777, where a desktop has 022: a file the game makes and gives its
 * usual mode (0644, less the mask: the one writer in game/files.cpp) would
 * get no permission at all in the browser's file system, which then refuses
 * to read it back (the records). Set once, before the game starts. Linked
 * into the browser's game program only (web/CMakeLists.txt). */
#include <sys/stat.h>

namespace {

struct DesktopMask {
    DesktopMask() { umask(022); }
};

const DesktopMask desktop_mask;

}  // namespace
