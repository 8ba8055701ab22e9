// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The refloom binary as a child process that a test may signal, stop and
// wait for: started with its own files, limits and environment.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace refloom::testing {

// What a test changes about the process it starts.
struct Launch {
  std::vector<std::string> args;       // after the program name
  int stdoutFd = -1;                   // -1: a file, captured
  std::vector<int> closedDescriptors;  // closed before the program starts
  rlim_t fileSizeLimit = RLIM_INFINITY;
  std::vector<std::string> environment;  // added to the test's own
  int umask = -1;                        // the file mode mask, -1: the test's
  std::vector<int> ignoredSignals;       // ignored from the start, as nohup does
};

inline Launch launchOf(std::vector<std::string> args, int stdoutFd = -1) {
  Launch launch;
  launch.args = std::move(args);
  launch.stdoutFd = stdoutFd;
  return launch;
}

struct Child {
  pid_t pid = -1;
  std::filesystem::path errFile;
  std::filesystem::path outFile;
};

// Starts refloom in `dir`. Only async-signal-safe calls happen between fork
// and exec.
inline Child start(const std::filesystem::path& dir, const Launch& launch) {
  Child child;
  child.errFile = dir / ".stderr";
  child.outFile = dir / ".stdout";
  std::vector<std::string> args{REFLOOM_BINARY};
  args.insert(args.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // A sanitized build must let a preloaded library come before its runtime.
  std::string sanitizerOptions = "ASAN_OPTIONS=verify_asan_link_order=0";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable = *entry;
    if (variable.starts_with("ASAN_OPTIONS=")) {
      sanitizerOptions += ":" + std::string(variable.substr(std::strlen("ASAN_OPTIONS=")));
    } else {
      environment.emplace_back(variable);
    }
  }
  environment.push_back(sanitizerOptions);
  environment.insert(environment.end(), launch.environment.begin(), launch.environment.end());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const int err = ::open(child.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int out = launch.stdoutFd >= 0 ? launch.stdoutFd
                                       : ::open(child.outFile.c_str(),
                                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::string folder = dir.string();
  child.pid = ::fork();
  if (child.pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, STDIN_FILENO);
    for (int fd : launch.closedDescriptors) ::close(fd);
    if (launch.umask >= 0) ::umask(static_cast<mode_t>(launch.umask));
    for (const int signal : launch.ignoredSignals) ::signal(signal, SIG_IGN);
    const rlimit limit{launch.fileSizeLimit, launch.fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const rlimit noCoreDump{0, 0};  // the fault signals would leave one
    ::setrlimit(RLIMIT_CORE, &noCoreDump);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(err);
  if (launch.stdoutFd < 0) ::close(out);
  return child;
}

struct Ended {
  int status = -1;  // exit status, or -1
  int signal = 0;   // the signal that ended it, or 0
  std::string err;
  std::string out;
};

inline Ended wait(const Child& child) {
  int raw = 0;
  while (::waitpid(child.pid, &raw, 0) < 0 && errno == EINTR) {
  }
  Ended ended;
  if (WIFEXITED(raw)) ended.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) ended.signal = WTERMSIG(raw);
  ended.err = readFile(child.errFile);
  ended.out = readFile(child.outFile);
  return ended;
}

inline Ended run(const std::filesystem::path& dir, const Launch& launch) {
  return wait(start(dir, launch));
}

}  // namespace refloom::testing
