// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "sys/newline_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#define REFLOOM_X86_VECTORS 1
#include <immintrin.h>
#endif

namespace refloom::newline_scan {

namespace {

void markPlain(const char* at, std::uint64_t* masks) {
  for (std::size_t m = 0; m < kMasksPerCall; ++m) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < kMaskBytes; ++i) {
      // The comparison is widened to 64 bits before the shift: i reaches 63, and shifting a plain
      // int that far is undefined.
      mask |= std::uint64_t{at[m * kMaskBytes + i] == '\n'} << i;
    }
    masks[m] = mask;
  }
}

std::uint64_t countBytewise(const char* at, const char* end) {
  std::uint64_t count = 0;
  for (; at < end; ++at) count += *at == '\n';
  return count;
}

// Eight bytes at a time, without relying on the compiler to vectorise (as
// for processors with no vector code here): each newline byte of a word
// sets the top bit of its lane, and lanes sum up to 255 words before they
// are added up.
std::uint64_t countPlain(const char* at, const char* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
  constexpr std::ptrdiff_t kWordsPerSum = 255;
  std::uint64_t count = 0;
  while (end - at >= 8) {
    // Each word adds at most 1 to a lane, so 255 words cannot overflow its byte; one more could
    // carry into the next lane. With 4100 bytes left, the rounds take 255, 255 and 2 words, and 4
    // bytes go to the bytewise count.
    const char* sumEnd = at + 8 * std::min(kWordsPerSum, (end - at) / 8);
    std::uint64_t lanes = 0;
    for (; at < sumEnd; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      const std::uint64_t x = word ^ (kOnes * '\n');  // a zero byte where a newline was
      // Masking to seven bits keeps each lane's sum at or below 0xFE, so nothing carries into the
      // next lane. A newline's zero byte gives 0x7F, inverted 0x80, shifted to 1. An 'A' leaves
      // 0x4B, whose sum 0xCA fills up to 0xFF and inverts to 0. Including x itself rules out 0x8A,
      // which leaves 0x80 with its low bits empty.
      lanes += (~(((x & kLow7) + kLow7) | x | kLow7)) >> 7;
    }
    // Adding neighbouring bytes gives four 16-bit lanes of at most 510 each. The multiplication
    // gathers their sum, at most 2040, in the top 16 bits; a single byte could not hold it.
    const std::uint64_t pairs = (lanes & kEvenBytes) + ((lanes >> 8) & kEvenBytes);
    count += (pairs * 0x0001000100010001ull) >> 48;
  }
  return count + countBytewise(at, end);
}

#ifdef REFLOOM_X86_VECTORS

// SSE2 is in every x86-64 processor: four 16-byte compares make a mask.
std::uint64_t maskSse2(const char* at) {
  const __m128i newline = _mm_set1_epi8('\n');
  std::uint64_t mask = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
    const auto bits = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline)));
    mask |= std::uint64_t{bits} << (16 * part);
  }
  return mask;
}

void markSse2(const char* at, std::uint64_t* masks) {
  for (std::size_t m = 0; m < kMasksPerCall; ++m) masks[m] = maskSse2(at + m * kMaskBytes);
}

std::uint64_t countSse2(const char* at, const char* end) {
  std::uint64_t count = 0;
  for (; end - at >= static_cast<std::ptrdiff_t>(kMaskBytes); at += kMaskBytes) {
    count += static_cast<std::uint64_t>(std::popcount(maskSse2(at)));
  }
  return count + countBytewise(at, end);
}

// The attribute allows AVX2 here whatever the rest of the file is built for, so this may run only
// once runs(Kind::kAvx2) has returned true.
__attribute__((target("avx2,popcnt,bmi"))) std::uint64_t maskAvx2(const char* at) {
  const __m256i newline = _mm256_set1_epi8('\n');
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
  // The intrinsic returns a signed int, negative when byte 31 is a newline; without the unsigned
  // cast, widening lowBits would set all upper 32 bits of the mask.
  const auto lowBits =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, newline)));
  const auto highBits =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, newline)));
  return (std::uint64_t{highBits} << 32) | lowBits;
}

__attribute__((target("avx2,popcnt,bmi"))) void markAvx2(const char* at, std::uint64_t* masks) {
  for (std::size_t m = 0; m < kMasksPerCall; ++m) masks[m] = maskAvx2(at + m * kMaskBytes);
}

__attribute__((target("avx2,popcnt,bmi"))) std::uint64_t countAvx2(const char* at,
                                                                   const char* end) {
  std::uint64_t count = 0;
  for (; end - at >= static_cast<std::ptrdiff_t>(kMaskBytes); at += kMaskBytes) {
    count += static_cast<std::uint64_t>(__builtin_popcountll(maskAvx2(at)));
  }
  return count + countBytewise(at, end);
}

#endif

struct Code {
  Kind kind;
  void (*mark)(const char*, std::uint64_t*);
  std::uint64_t (*count)(const char*, const char*);
};

// Does not ask the processor, so callers check runs() first. In a build without vector code, every
// kind gets the plain entry, which names itself kPlain.
Code codeFor([[maybe_unused]] Kind kind) {
#ifdef REFLOOM_X86_VECTORS
  if (kind == Kind::kAvx2) return {kind, markAvx2, countAvx2};
  if (kind == Kind::kSse2) return {kind, markSse2, countSse2};
#endif
  return {Kind::kPlain, markPlain, countPlain};
}

Kind bestKind() {
#ifdef REFLOOM_X86_VECTORS
  if (runs(Kind::kAvx2)) return Kind::kAvx2;
  return Kind::kSse2;
#else
  return Kind::kPlain;
#endif
}

Code& code() {
  // Set up on the first call, so even a static constructor elsewhere can scan.
  static Code current = codeFor(bestKind());
  return current;
}

}  // namespace

void markNewlines(const char* at, std::uint64_t* masks) { code().mark(at, masks); }

std::uint64_t countNewlines(const char* at, const char* end) { return code().count(at, end); }

Kind chosen() { return code().kind; }

bool runs(Kind kind) {
#ifdef REFLOOM_X86_VECTORS
  if (kind == Kind::kAvx2) {
    // Needed where this runs before the constructors that set it up.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
           __builtin_cpu_supports("bmi");
  }
  return true;
#else
  return kind == Kind::kPlain;
#endif
}

bool choose(Kind kind) {
  if (!runs(kind)) return false;
  // Replaces the shared entry by plain assignment, so no other thread may be marking or counting
  // meanwhile. A refused kind leaves the earlier choice in place.
  code() = codeFor(kind);
  return true;
}

}  // namespace refloom::newline_scan
