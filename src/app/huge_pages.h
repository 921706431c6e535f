#pragma once
// The first write to a fresh page of memory is slow on the machines this runs
// on (about 3.5 ms per MB; a huge page costs a fifth of that), and a document
// of 100 MB brings about a gigabyte of fresh memory: its index, its tree, the
// text boxes. glibc gives malloc's large blocks huge pages only when its
// tunable is set before the process starts, so the process starts itself once
// more with it set. If that fails, it goes on as it is. The benchmarks call it
// too, so that they measure what the tool does.
void RestartWithHugePages(char** argv);
