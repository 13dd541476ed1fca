// A stable merge sort that takes the same steps as the standard library's
// stable sort of this build (insertion-sorted runs of seven, merge passes
// through a buffer of half the range, a last merge of the two halves), with
// the independent runs and merges of each pass on several threads. Because
// every comparison is the one the standard sort makes, an order that is not
// transitive (points equal within a tolerance) ends in the same sequence.
#pragma once

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace parallel_sort_detail {

// How far ahead in each run the merges announce the items they will compare.
constexpr int64_t kAhead = 16;

struct TNoAhead {
  template <class T>
  void operator()(const T&) const {}
};

// Runs f(begin, end) over [0, count) split among up to `threads` threads,
// each taking at least minimum items.
template <class F>
void ForRanges(int64_t count, int64_t minimum, unsigned threads, const F& f) {
  const int64_t parts = std::min<int64_t>(threads, count / std::max<int64_t>(minimum, 1));
  if (parts <= 1) {
    if (count > 0) f(int64_t(0), count);
    return;
  }
  std::vector<std::thread> workers;
  workers.reserve(size_t(parts - 1));
  for (int64_t k = 1; k < parts; ++k) workers.emplace_back([&f, k, count, parts] { f(count * k / parts, count * (k + 1) / parts); });
  f(int64_t(0), count / parts);
  for (std::thread& t : workers) t.join();
}

template <class T, class Less>
void InsertionSort(T* first, T* last, const Less& less) {
  if (first == last) return;
  for (T* i = first + 1; i != last; ++i) {
    if (less(*i, *first)) {
      T value = std::move(*i);
      std::move_backward(first, i, i + 1);
      *first = std::move(value);
    } else {
      T value = std::move(*i);
      T* at = i;
      T* next = i - 1;
      while (less(value, *next)) {
        *at = std::move(*next);
        at = next;
        --next;
      }
      *at = std::move(value);
    }
  }
}

template <class T, class Less, class Ahead>
T* MoveMerge(T* first1, T* last1, T* first2, T* last2, T* out, const Less& less, const Ahead& ahead) {
  while (first1 != last1 && first2 != last2) {
    if (last1 - first1 > kAhead) ahead(first1[kAhead]);
    if (last2 - first2 > kAhead) ahead(first2[kAhead]);
    if (less(*first2, *first1)) *out = std::move(*first2++);
    else *out = std::move(*first1++);
    ++out;
  }
  return std::move(first2, last2, std::move(first1, last1, out));
}

// One merge pass: the pairs of runs of step items from first, the shorter
// rest merged as the last pair, each written at its own place in out.
template <class T, class Less, class Ahead>
void MergePass(T* first, T* last, T* out, int64_t step, const Less& less, const Ahead& ahead, unsigned threads) {
  const int64_t len = last - first, twoStep = 2 * step;
  const int64_t pairs = len / twoStep;  // whole pairs; one more for the rest
  ForRanges(pairs + 1, std::max<int64_t>(1, (int64_t(1) << 15) / twoStep), threads, [&](int64_t b, int64_t e) {
    for (int64_t k = b; k < e; ++k) {
      T* a = first + k * twoStep;
      if (k < pairs) {
        MoveMerge(a, a + step, a + step, a + twoStep, out + k * twoStep, less, ahead);
      } else {
        const int64_t s = std::min<int64_t>(last - a, step);
        MoveMerge(a, a + s, a + s, last, out + k * twoStep, less, ahead);
      }
    }
  });
}

constexpr int64_t kChunk = 7;

template <class T, class Less, class Ahead>
void MergeSortWithBuffer(T* first, T* last, T* buffer, const Less& less, const Ahead& ahead, unsigned threads) {
  const int64_t len = last - first;
  const int64_t chunks = len / kChunk;
  ForRanges(chunks + 1, int64_t(1) << 12, threads, [&](int64_t b, int64_t e) {
    for (int64_t k = b; k < e; ++k) InsertionSort(first + k * kChunk, k < chunks ? first + (k + 1) * kChunk : last, less);
  });
  int64_t step = kChunk;
  while (step < len) {
    MergePass(first, last, buffer, step, less, ahead, threads);
    step *= 2;
    MergePass(buffer, buffer + len, first, step, less, ahead, threads);
    step *= 2;
  }
}

}  // namespace parallel_sort_detail

// Sorts v as std::stable_sort(v.begin(), v.end(), less) does, on up to
// `threads` threads (0: as many as the machine has). less must be safe to
// call from several threads at once. ahead(item) is told of the items the
// merges will compare soon (to prefetch what less reads of them).
template <class T, class A, class Less, class Ahead = parallel_sort_detail::TNoAhead>
void ParallelStableSort(std::vector<T, A>& v, const Less& less, unsigned threads = 0, const Ahead& ahead = {}) {
  using namespace parallel_sort_detail;
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  const int64_t n = int64_t(v.size());
  if (threads <= 1 || n < (int64_t(1) << 16)) {
    std::stable_sort(v.begin(), v.end(), less);
    return;
  }
  // The halves are sorted one after the other through one buffer, as the
  // standard sort does, then merged through it from the side the shorter
  // half's length calls for.
  const int64_t len1 = (n + 1) / 2, len2 = n - len1;
  std::vector<T, A> buffer(static_cast<size_t>(len1));
  T* first = v.data();
  T* middle = first + len1;
  T* last = first + n;
  MergeSortWithBuffer(first, middle, buffer.data(), less, ahead, threads);
  MergeSortWithBuffer(middle, last, buffer.data(), less, ahead, threads);
  T* buf = buffer.data();
  if (len1 <= len2) {
    T* bufEnd = std::move(first, middle, buf);
    T* out = first;
    T* f2 = middle;
    while (buf != bufEnd && f2 != last) {
      if (bufEnd - buf > kAhead) ahead(buf[kAhead]);
      if (last - f2 > kAhead) ahead(f2[kAhead]);
      if (less(*f2, *buf)) *out = std::move(*f2++);
      else *out = std::move(*buf++);
      ++out;
    }
    std::move(buf, bufEnd, out);
  } else {
    T* bufEnd = std::move(middle, last, buf);
    // Backward from the ends of both halves, into the range's end.
    T* first1 = first;
    T* last1 = middle;
    T* first2 = buf;
    T* last2 = bufEnd;
    T* out = last;
    if (first2 == last2) return;
    --last1;
    --last2;
    while (true) {
      if (last1 - first1 > kAhead) ahead(last1[-kAhead]);
      if (last2 - first2 > kAhead) ahead(last2[-kAhead]);
      if (less(*last2, *last1)) {
        *--out = std::move(*last1);
        if (first1 == last1) {
          std::move_backward(first2, last2 + 1, out);
          return;
        }
        --last1;
      } else {
        *--out = std::move(*last2);
        if (first2 == last2) return;
        --last2;
      }
    }
  }
}
