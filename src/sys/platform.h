// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The system calls refloom makes on files, signals and its command line,
// behind one interface: platform_posix.cc holds the calls on files and the
// command line of POSIX systems and of the browser, whose C library offers
// the same calls over files in memory; the signals and locks are in
// platform_posix_signals.cc, and in platform_web.cc for the browser, which
// has neither; platform_windows.cc is Windows. Every function returns errno
// of a failure, or 0, unless it says otherwise.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace refloom::platform {

// Which file a descriptor or name stands for, and what it holds.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::uint64_t links = 0;
  bool regular = false;
};

// Owns a file descriptor and closes it.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

// The standard descriptors, by the numbers every system gives them.
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// The program's arguments as UTF-8 texts: `argv` as given on POSIX systems;
// on Windows the wide command line converted, as `argv` holds them in the
// local code page.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Makes sure descriptors 0, 1 and 2 are open, on the null device where they
// were closed, so that no file opened later can stand in for one of them.
void openStandardDescriptors();
// A closed pipe or a file size limit then fails a write, which is reported,
// rather than ending the process.
void ignoreWriteSignals();

// Writes up to `size` bytes on `fd`: how many, or -1 with errno set.
ssize_t writeSome(int fd, const void* bytes, std::size_t size);
// Reads up to `size` bytes from `fd`: how many (0 at the end), or -1 with
// errno set.
ssize_t readSome(int fd, void* bytes, std::size_t size);

// Writes `pieces` one after the other on standard error in one call, as a
// message that does not mix with another process's; allocates nothing.
void writeToStandardError(const std::string_view* pieces, std::size_t count);

// Opens `name` for reading; EISDIR for a directory.
int openForReading(const char* name, int& fd);
// Whether both names exist and stand for one file, links followed.
bool nameSameFile(const char* one, const char* other);
// Up to `size` bytes from the start of the regular file `name` (links
// followed), without blocking on anything else; 0 bytes when it is no
// regular file or cannot be read.
std::size_t readStartOfRegularFile(const char* name, char* bytes, std::size_t size);

// Opens the existing `name` for appending, and for reading too when it is a
// regular file that allows it (`readable` tells).
int openForAppending(const char* name, int& fd, bool& readable);
// Creates `name` for appending and reading; EEXIST when it exists already.
int createForAppending(const char* name, int& fd);
// The same, with the lock of tryLock() held from before the file has its
// name, so that no other run can open it unlocked: it is made without a
// name (or under a name of its own), locked, then linked. EEXIST when
// `name` exists; any other error where the system or file system cannot
// do so, and nothing was created.
int createLockedForAppending(const char* name, int& fd);
// A file of the run's own for bytes it puts aside, in the folder of the
// file `beside` (the current folder for a bare name): without a name, or
// with one taken away at once, so that it goes when it is closed or the
// process ends, and readable by its owner alone. An error where the folder
// or file system cannot give one.
int createScratchFile(const char* beside, int& fd);
// Whether `name` is a symbolic link that leads to no file.
bool isDanglingLink(const char* name);

int identityOf(int fd, FileIdentity& identity);
int identityOfName(const char* name, FileIdentity& identity);
// An exclusive lock on the whole file, shared with no other run. EWOULDBLOCK
// from tryLock when another holds it.
int tryLock(int fd);
// Reads up to `size` bytes at `offset`; `got` is 0 at the end of the file.
int readAt(int fd, char* bytes, std::size_t size, std::int64_t offset, std::size_t& got);
// Writes up to `size` bytes at `offset`, leaving the descriptor's position
// alone, so that threads may write one file at once; `wrote` tells how many.
int writeAt(int fd, const char* bytes, std::size_t size, std::int64_t offset, std::size_t& wrote);
int duplicate(int fd, int& copy);
int closeFile(int fd);

// The processor cores the process may run on, at least 1; 1 in the
// browser, whose page converts on one thread.
std::size_t usableCores();

// A clock for waits, in milliseconds from an arbitrary start.
std::int64_t nowInMilliseconds();
void sleepMilliseconds(int milliseconds);

// ------------------------------------------------------------- take-backs

// What undoing the run's output means now. The output transaction keeps it
// current, changing it only while the ending signals are held, and both it
// and the signal handler undo through takeBack().
struct TakeBack {
  enum State : int {
    kNothing,   // nothing of the run is in a file (yet)
    kRemove,    // the run created `path` (open as `fd`): remove it
    kCutBack,   // cut `fd` back to `size` bytes, if it grew
    kFinished,  // the output is complete and closed, or taken back
  };
  volatile int state = kNothing;
  int fd = -1;
  std::int64_t size = 0;
  const char* path = nullptr;
};

// Undoes what `record` says and marks it finished; errno of a failure, or 0
// when the output is as it was. Only async-signal-safe calls.
int takeBack(TakeBack& record);
// The two undos, one for each system: removes the file the run created (and
// only that file), or cuts a file that grew back to its earlier size.
int removeCreatedFile(const TakeBack& record);
int cutBackGrownFile(const TakeBack& record);

// While alive, every signal whose default action ends the process (but
// SIGKILL and SIGSTOP, and those inherited as ignored) takes `record` back
// first: it writes `restored` or `failed` on standard error (nothing once
// the record is finished) and ends the process by that signal, with its
// default action, so the status and any core dump stay. Only one may live
// at a time; the texts must outlive it.
class EndingSignals {
 public:
  EndingSignals(TakeBack& record, std::string_view restored, std::string_view failed);
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;
  ~EndingSignals();
};

// Holds the ending signals back while alive, so that a change of the
// take-back record is seen whole or not at all; they arrive afterwards.
class SignalsHeld {
 public:
  SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  ~SignalsHeld();

 private:
  // The signal mask before, as the system keeps it; unused where no signal
  // is held (Windows, the browser).
  [[maybe_unused]] unsigned char saved_[128];
};

}  // namespace refloom::platform
