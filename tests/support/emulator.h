// Starting programs of this build from a test. A native build starts them
// directly; a cross build puts its emulator (qemu-user with the build's
// sysroot, made by CMake as <build>/emulator) in front of each one, and
// hands it the variables meant for the program alone.
#pragma once

#include <string>
#include <vector>

namespace emulator {

// True in a cross build: programs of this build run under the emulator.
bool active();

// The command line that starts `argv` (the program first). Under the
// emulator, LD_PRELOAD and LD_LIBRARY_PATH are taken out of `*env` (when
// given) and passed to the program through the emulator's -E options, so
// they reach neither the shell nor qemu on this machine.
std::vector<std::string> command(const std::vector<std::string>& argv, std::vector<std::string>* env = nullptr);

// command(argv, &env) as one line for std::system, popen or a shell script,
// each word quoted. `env` holds variables for the program alone: those the
// emulator does not take go in front through env(1).
std::string shell_command(const std::vector<std::string>& argv, std::vector<std::string> env = {});

// A path as the emulated program sees it (qemu looks into the sysroot
// first), as a path on this machine: inside the sysroot when it is there.
std::string host_path(const std::string& path);

}  // namespace emulator
