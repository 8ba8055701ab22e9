// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// refloom.exe: the arguments are read as Windows keeps them, in UTF-16, and
// turned into UTF-8 once here, so that every name inside the program is
// UTF-8 as on POSIX systems and `Müller-2024.txt` opens as typed.
#include <windows.h>
// after windows.h, whose types it uses
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/command_line.h"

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

int main() {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return refloom::usage(2);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(utf8Of(wide[i]));
  ::LocalFree(wide);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return refloom::runRefloom(count, argv.data());
}
