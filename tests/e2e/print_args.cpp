// A small program of this build for the tests of how tests start programs
// (test_e2e_start.cpp): prints its arguments, one a line, then the dynamic
// loader's variables as it sees them. Given "again" first, it instead starts
// itself once more through argv[0], without that word, and waits for it: as
// GoogleTest's death tests start the test program again.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "again") == 0) {
        pid_t pid = fork();
        if (pid == 0) {
            argv[1] = argv[0];
            execv(argv[0], argv + 1);
            std::perror("execv");
            _exit(96);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 95;
    }
    for (int i = 1; i < argc; i++)
        std::printf("%s\n", argv[i]);
    for (const char* name : {"LD_LIBRARY_PATH", "LD_PRELOAD"}) {
        const char* value = std::getenv(name);
        std::printf("%s=%s\n", name, value != nullptr ? value : "(unset)");
    }
    return 0;
}
