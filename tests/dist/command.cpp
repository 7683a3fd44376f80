// Running programs with their output collected, for the dist tests.
#include "command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

// Starts a program with no input and its output sent to files, polls until it ends or its time
// runs out, then returns its status and both texts. The files lie in a Scratch folder local to
// run, so they are read before the return removes it. environment_without filters this process's
// environ into a list that can serve as run's env.
extern char** environ;

namespace dist {

std::string read_file(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

Scratch::Scratch(const std::string& name)
{
    static std::mt19937 rng(std::random_device{}());
    path = fs::temp_directory_path() / ("twinfall-dist-" + name + "-" + std::to_string(rng()));
    fs::create_directories(path);
}

Scratch::~Scratch()
{
    // Passing ec keeps these filesystem calls from throwing, since an exception leaving a
    // destructor would end the test process.
    std::error_code ec;
    // Folders a test made read-only must be opened up again to be removed.
    for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The iterator descends at the next increment, so the rights added here come in time.
        // Links are passed over because permissions would follow them and change their target.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
}

std::vector<std::string> environment_without(const std::vector<std::string>& prefixes)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; e++) {
        bool keep = true;
        // A plain prefix match on "NAME=value": "HOME" also drops "HOMEDIR=x", while "HOME=" drops
        // just HOME.
        for (const std::string& p : prefixes)
            keep = keep && std::strncmp(*e, p.c_str(), p.size()) != 0;
        if (keep)
            env.push_back(*e);
    }
    return env;
}

Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& dir,
            int timeout_seconds)
{
    Outcome result;
    Scratch tmp("run");
    const fs::path out = tmp.path / "out", err = tmp.path / "err";
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0)
            _exit(127);
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            _exit(127);
        // A process group of its own lets the timeout's kill(-pid) reach the program's children
        // too.
        setpgid(0, 0);
        // Returns only on failure, so a program that cannot be started gives 127, as a failed
        // redirection or chdir does.
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (done < 0)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            // Reaps the killed child; result.status keeps its initial -1.
            waitpid(pid, &status, 0);
            result.err = "timed out after " + std::to_string(timeout_seconds) + " s\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.out = read_file(out);
    // Appended, so a timeout message stands before the program's own error text.
    result.err += read_file(err);
    return result;
}

}  // namespace dist
