// Instruction counts of the benchmark cases, measured by callgrind.
//
// The counting run starts the benchmark under
//   valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file=DIR/case.%p
// with --count: every case then runs in a child process of its own (see
// CountingRun.h), a fixed number of iterations, and the iterations after the
// first (which warms caches and libxml2's lazy set-up) are instrumented and
// dumped under the case's name into the child's own files. Outside valgrind
// the requests do nothing, so the timed run uses the same loops.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

// The iterations of a case, for a range-for in place of the state itself:
//   for (auto _ : Measured(state)) { ... }
class Measured {
 public:
  explicit Measured(benchmark::State &state) : m_State(state) {}
  Measured(const Measured &) = delete;
  Measured &operator=(const Measured &) = delete;
  // Ends the count, also when the loop was left early.
  ~Measured();

  class Iterator {
   public:
    Iterator(benchmark::State::StateIterator inner, Measured *pLoop) : m_Inner(inner), m_pLoop(pLoop) {}
    benchmark::State::StateIterator::Value operator*() const { return *m_Inner; }
    Iterator &operator++() {
      ++m_Inner;
      return *this;
    }
    // Called before each iteration; starts counting before the second.
    bool operator!=(const Iterator &end) {
      const bool bMore = m_Inner != end.m_Inner;
      if (bMore) m_pLoop->BeforeIteration();
      return bMore;
    }

   private:
    benchmark::State::StateIterator m_Inner;
    Measured *m_pLoop;
  };
  Iterator begin() { return Iterator(m_State.begin(), this); }
  Iterator end() { return Iterator(m_State.end(), this); }

 private:
  void BeforeIteration();

  benchmark::State &m_State;
  long m_cStarted = 0;
  bool m_bCounting = false;
};

// Names the case whose loops follow; RegisterCaseAt calls it before each run.
void SetMeasuredCase(const std::string &strName);

// The allocator's trim threshold the benchmark fixes: freed memory is kept.
constexpr int kTrimThreshold = 1 << 30;

// The iterations each case runs in the counting run: one to warm up, one counted.
constexpr long kCountingIterations = 2;

// Instructions per counted iteration by case name, from the callgrind dumps
// whose files start with strPrefix; empty when there are none.
std::map<std::string, double> ReadInstructionCounts(const std::string &strPrefix);
