// Runs a piece of a test as a user without privileges, so that a file of
// mode 000 really cannot be read (the tests run as root, who reads
// anything). The body runs in a forked child that gives up root for the
// "nobody" ids; its return value is the child's exit status. Without root
// the body runs in this process.
#pragma once
#include <functional>
#include <string>

namespace sb {

int RunUnprivileged(const std::function<int()>& body);
// Opens `path` and every folder above it up to `top` to everyone, so the
// unprivileged child can reach and write them.
void OpenToEveryone(const std::string& top, const std::string& path);

}  // namespace sb
