// The counting run under callgrind (see InstructionCount.h): every case in a
// child process of its own.
#pragma once

// Runs each case that Google Benchmark's flags select, in the order it would
// run them, in a child forked from this process for that case alone: every
// case then starts from the heap this process holds now, whatever the cases
// before it left. Call it after the cases are registered and the flags read,
// before any case ran; strProgram is argv[0]. Names each child that failed or
// crashed on standard error; true when every case ran and succeeded, and
// when none was selected or --benchmark_list_tests listed them instead.
bool CountEachCaseInChild(char *strProgram);
