// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The platform interface on Windows. Names arrive in UTF-8 and are opened
// through the wide (UTF-16) calls; descriptors are the C runtime's, in binary
// mode, over handles opened here. Console control events (Ctrl-C,
// Ctrl-Break, closing the window) and crashes stand in for the ending
// signals.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs what windows.h defines first.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>

#include "sys/platform.h"

namespace refloom::platform {

namespace {

// The exit status Windows gives a process ended by Ctrl-C or Ctrl-Break.
constexpr UINT kControlCExitStatus = 0xC000013AU;

int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_LOCK_VIOLATION:
      return EWOULDBLOCK;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    default:
      return EIO;
  }
}

int lastErrno() { return errnoOf(::GetLastError()); }

// `name` in UTF-16, as the wide calls take it; empty when it is not UTF-8,
// which no name read from the command line is.
std::wstring wideName(const char* name) {
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide.data(), length);
  wide.pop_back();  // the terminating NUL, which std::wstring keeps itself
  return wide;
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// Every other run, and the take-back, may read, write and remove the file
// while this one has it open; the lock, not the sharing mode, keeps runs
// apart, as on POSIX systems.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openHandle(const char* name, DWORD access, DWORD disposition, DWORD flags = 0) {
  const std::wstring wide = wideName(name);
  if (wide.empty()) {
    ::SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  return ::CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

// Closes `handle` and yields `result`, GetLastError() kept.
template <typename Result>
Result closingHandle(HANDLE handle, Result result) {
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  ::SetLastError(error);
  return result;
}

// A C runtime descriptor in binary mode for `handle`, which it then owns.
int descriptorOf(HANDLE handle, int flags, int& fd) {
  fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    ::CloseHandle(handle);
    return EMFILE;
  }
  ::_setmode(fd, _O_BINARY);
  return 0;
}

bool isDirectoryName(const char* name) {
  const std::wstring wide = wideName(name);
  const DWORD attributes =
      wide.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int identityOfHandle(HANDLE handle, FileIdentity& identity) {
  identity = FileIdentity{};
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  // A console, pipe or device has no identity to compare; it is no regular
  // file, which is all the caller needs to know.
  if (::GetFileType(handle) != FILE_TYPE_DISK) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return lastErrno();
  identity.device = info.dwVolumeSerialNumber;
  identity.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  identity.size =
      static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  identity.links = info.nNumberOfLinks;
  identity.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  // A file removed while open is gone once the last handle closes: it has
  // no name left, as a file without links has none on POSIX systems.
  FILE_STANDARD_INFO standard{};
  if (::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) &&
      standard.DeletePending) {
    identity.links = 0;
  }
  return 0;
}

}  // namespace

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::_close(fd_);
}

void openStandardDescriptors() {
  // Entries and messages are bytes: no LF is turned into CR LF, and no
  // Ctrl-Z ends the input.
  for (int fd = 0; fd <= 2; ++fd) {
    if (handleOf(fd) == INVALID_HANDLE_VALUE) {
      const int opened = ::_open("NUL", _O_RDWR | _O_BINARY);
      if (opened >= 0 && opened != fd) {
        ::_dup2(opened, fd);
        ::_close(opened);
      }
    }
    ::_setmode(fd, _O_BINARY);
  }
}

void ignoreWriteSignals() {
  // Windows has no SIGPIPE or SIGXFSZ: a failed write is reported already.
}

ssize_t writeSome(int fd, const void* bytes, std::size_t size) {
  // The C runtime takes at most an int's worth at a time.
  const auto piece = static_cast<unsigned>(std::min<std::size_t>(size, std::size_t{1} << 30));
  return ::_write(fd, bytes, piece);
}

ssize_t readSome(int fd, void* bytes, std::size_t size) {
  const auto piece = static_cast<unsigned>(std::min<std::size_t>(size, std::size_t{1} << 30));
  return ::_read(fd, bytes, piece);
}

void writeToStandardError(const std::string_view* pieces, std::size_t count) {
  // One write of the whole message, gathered here, allocating nothing.
  char message[4096];
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t size = std::min(pieces[i].size(), sizeof message - used);
    std::memcpy(message + used, pieces[i].data(), size);
    used += size;
  }
  [[maybe_unused]] const int ignored = ::_write(2, message, static_cast<unsigned>(used));
}

int openForReading(const char* name, int& fd) {
  fd = -1;
  if (isDirectoryName(name)) return EISDIR;
  const HANDLE handle = openHandle(name, GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) return lastErrno();
  return descriptorOf(handle, _O_RDONLY, fd);
}

bool nameSameFile(const char* one, const char* other) {
  FileIdentity first;
  FileIdentity second;
  return identityOfName(one, first) == 0 && identityOfName(other, second) == 0 && first.regular &&
         second.regular && first.device == second.device && first.inode == second.inode;
}

std::size_t readStartOfRegularFile(const char* name, char* bytes, std::size_t size) {
  if (isDirectoryName(name)) return 0;
  const HANDLE handle = openHandle(name, GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  // A device may act on being read: only files on disk are.
  if (::GetFileType(handle) != FILE_TYPE_DISK) return closingHandle<std::size_t>(handle, 0);
  std::size_t got = 0;
  while (got < size) {
    DWORD piece = 0;
    if (!::ReadFile(handle, bytes + got, static_cast<DWORD>(size - got), &piece, nullptr) ||
        piece == 0) {
      break;
    }
    got += piece;
  }
  return closingHandle(handle, got);
}

int openForAppending(const char* name, int& fd, bool& readable) {
  fd = -1;
  readable = false;
  if (isDirectoryName(name)) return EISDIR;
  HANDLE handle = openHandle(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
    handle = openHandle(name, GENERIC_WRITE, OPEN_EXISTING);  // may be written, not read
  } else if (handle != INVALID_HANDLE_VALUE) {
    // Only a file on disk is read: a device or pipe is written to alone.
    readable = ::GetFileType(handle) == FILE_TYPE_DISK;
  }
  if (handle == INVALID_HANDLE_VALUE) return lastErrno();
  return descriptorOf(handle, _O_APPEND, fd);
}

int createForAppending(const char* name, int& fd) {
  fd = -1;
  const HANDLE handle = openHandle(name, GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW);
  if (handle == INVALID_HANDLE_VALUE) return lastErrno();
  return descriptorOf(handle, _O_APPEND, fd);
}

// The folder `name` is in, with its separator; empty for a bare name.
std::string folderWithSeparator(const char* name) {
  const std::string_view whole(name);
  const std::size_t separator = whole.find_last_of("\\/:");
  return separator == std::string_view::npos ? std::string()
                                             : std::string(whole.substr(0, separator + 1));
}

int createScratchFile(const char* beside, int& fd) {
  fd = -1;
  const std::string stem =
      folderWithSeparator(beside) + ".refloom-" + std::to_string(::GetCurrentProcessId()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string own = stem + std::to_string(attempt) + ".scratch";
    // Deleted by the system when the last handle goes, however the run ends.
    const HANDLE handle =
        openHandle(own.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW,
                   FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS) continue;
    if (handle == INVALID_HANDLE_VALUE) return lastErrno();
    return descriptorOf(handle, 0, fd);
  }
  return EAGAIN;
}

int createLockedForAppending(const char*, int& fd) {
  // No file is made without a name here: the caller creates, then locks.
  fd = -1;
  return ENOSYS;
}

bool isDanglingLink(const char* name) {
  const std::wstring wide = wideName(name);
  if (wide.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return false;
  }
  const HANDLE target =
      openHandle(name, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (target != INVALID_HANDLE_VALUE) return closingHandle(target, false);
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

int identityOf(int fd, FileIdentity& identity) { return identityOfHandle(handleOf(fd), identity); }

int identityOfName(const char* name, FileIdentity& identity) {
  identity = FileIdentity{};
  const HANDLE handle =
      openHandle(name, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) return lastErrno();
  return closingHandle(handle, identityOfHandle(handle, identity));
}

namespace {

// The handle this process locked last. A Windows lock is not taken twice,
// even by its holder, where flock() just holds on: asking again for the
// lock one already has succeeds here, as it does there.
HANDLE lockedHandle = INVALID_HANDLE_VALUE;

// The whole file, and all it may grow to, locked as one range.
int lockWith(int fd, DWORD flags) {
  const HANDLE handle = handleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  if (handle == lockedHandle) return 0;
  OVERLAPPED from{};
  if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | flags, 0, MAXDWORD, MAXDWORD, &from)) {
    lockedHandle = handle;
    return 0;
  }
  const DWORD error = ::GetLastError();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EWOULDBLOCK : errnoOf(error);
}

}  // namespace

int tryLock(int fd) { return lockWith(fd, LOCKFILE_FAIL_IMMEDIATELY); }

namespace {

// Where a read or write of `handle` at `offset` goes, and the most it moves
// of `size` bytes at once.
OVERLAPPED overlappedAt(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}
DWORD pieceOf(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
}

}  // namespace

int readAt(int fd, char* bytes, std::size_t size, std::int64_t offset, std::size_t& got) {
  got = 0;
  const HANDLE handle = handleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  OVERLAPPED at = overlappedAt(offset);
  DWORD read = 0;
  if (::ReadFile(handle, bytes, pieceOf(size), &read, &at)) {
    got = read;
    return 0;
  }
  return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : lastErrno();
}

int writeAt(int fd, const char* bytes, std::size_t size, std::int64_t offset, std::size_t& wrote) {
  wrote = 0;
  const HANDLE handle = handleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  OVERLAPPED at = overlappedAt(offset);
  DWORD written = 0;
  if (!::WriteFile(handle, bytes, pieceOf(size), &written, &at)) return lastErrno();
  wrote = written;
  return 0;
}

int duplicate(int fd, int& copy) {
  copy = ::_dup(fd);
  return copy < 0 ? errno : 0;
}

int closeFile(int fd) {
  if (handleOf(fd) == lockedHandle) lockedHandle = INVALID_HANDLE_VALUE;
  return ::_close(fd) == 0 ? 0 : errno;
}

std::int64_t nowInMilliseconds() { return static_cast<std::int64_t>(::GetTickCount64()); }

std::size_t usableCores() {
  const DWORD cores = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return cores > 0 ? cores : 1;
}

void sleepMilliseconds(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }

// ------------------------------------------------------------- take-backs

int removeCreatedFile(const TakeBack& record) {
  // A handler may run while the stopped main thread holds the heap: the name
  // is widened into room of its own.
  static wchar_t wide[32768];
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, record.path, -1, wide,
                                           static_cast<int>(std::size(wide)));
  if (length <= 0) return ENOENT;
  if (!::DeleteFileW(wide) && ::GetLastError() != ERROR_FILE_NOT_FOUND) return lastErrno();
  return 0;
}

int cutBackGrownFile(const TakeBack& record) {
  // A file that did not grow is left alone, its time stamps too.
  const HANDLE handle = handleOf(record.fd);
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(handle, &size) && size.QuadPart == record.size) return 0;
  LARGE_INTEGER end{};
  end.QuadPart = record.size;
  if (!::SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle)) {
    return lastErrno();
  }
  return 0;
}

namespace {

// What the handlers need, set before they can run. Control events arrive
// on a thread of their own: the lock stands in for a blocked signal mask,
// so a handler sees the take-back record whole, and the main thread is
// stopped before the output is touched.
struct Handling {
  TakeBack* record = nullptr;
  std::string_view restored;
  std::string_view failed;
  HANDLE mainThread = nullptr;
  LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
};

Handling handling;

struct HeldLock {
  HeldLock() { ::InitializeCriticalSection(&section); }
  CRITICAL_SECTION section;
};

HeldLock held;

// Straight to the handle: the stopped main thread may hold the C runtime's
// lock on standard error.
void say(std::string_view text) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

// Takes the output back, once, and says so; the caller holds the lock.
void takeBackAndSay() {
  if (handling.record != nullptr && handling.record->state != TakeBack::kFinished) {
    say(takeBack(*handling.record) == 0 ? handling.restored : handling.failed);
  }
}

BOOL WINAPI onControlEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  ::EnterCriticalSection(&held.section);
  // No byte of the main thread's may land after the file is cut back.
  // GetThreadContext returns once the thread has really stopped.
  if (handling.mainThread != nullptr &&
      ::SuspendThread(handling.mainThread) != static_cast<DWORD>(-1)) {
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    ::GetThreadContext(handling.mainThread, &context);
  }
  takeBackAndSay();
  // End as Ctrl-C ends a process, so the shell sees it.
  ::TerminateProcess(::GetCurrentProcess(), kControlCExitStatus);
  return TRUE;
}

// A crash (the faults that are signals on POSIX systems) takes the output
// back too, then goes on to end the process as it would have.
LONG WINAPI onCrash(EXCEPTION_POINTERS* exception) {
  ::EnterCriticalSection(&held.section);
  takeBackAndSay();
  ::LeaveCriticalSection(&held.section);
  return handling.previousFilter != nullptr ? handling.previousFilter(exception)
                                            : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

EndingSignals::EndingSignals(TakeBack& record, std::string_view restored, std::string_view failed) {
  ::EnterCriticalSection(&held.section);
  handling.record = &record;
  handling.restored = restored;
  handling.failed = failed;
  HANDLE self = nullptr;
  if (::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &self,
                        THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, 0)) {
    handling.mainThread = self;
  }
  ::LeaveCriticalSection(&held.section);
  ::SetConsoleCtrlHandler(onControlEvent, TRUE);
  handling.previousFilter = ::SetUnhandledExceptionFilter(onCrash);
}

EndingSignals::~EndingSignals() {
  ::SetUnhandledExceptionFilter(handling.previousFilter);
  ::SetConsoleCtrlHandler(onControlEvent, FALSE);
  ::EnterCriticalSection(&held.section);
  handling.record = nullptr;
  if (handling.mainThread != nullptr) ::CloseHandle(handling.mainThread);
  handling.mainThread = nullptr;
  ::LeaveCriticalSection(&held.section);
}

SignalsHeld::SignalsHeld() { ::EnterCriticalSection(&held.section); }

SignalsHeld::~SignalsHeld() { ::LeaveCriticalSection(&held.section); }

namespace {

std::string utf8Of(const wchar_t* wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.pop_back();  // the terminating NUL, which std::string keeps itself
  return text;
}

}  // namespace

std::vector<std::string> commandLineArguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(utf8Of(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace refloom::platform
