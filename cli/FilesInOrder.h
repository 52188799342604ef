// Work on many files side by side with results taken in the order of the files: workers take the
// files in order, and the calling thread hears of each file only when it and every file before it
// are done, so what it prints comes out in the order of the arguments whichever worker was
// quicker.
#pragma once

#include <cstddef>
#include <functional>

struct TFilesInOrder {
  // On a worker: does file `index`; `worker` (0 .. jobs - 1) names the worker, for state a worker
  // keeps for itself. Must not throw.
  std::function<void(std::size_t index, unsigned worker)> Work;
  // On the calling thread, once per file, in the order of the files.
  std::function<void(std::size_t index)> Finished;
  // On the calling thread, after a change and about every tenth of a second in between: how many
  // files are done (in any order) and the file begun last.
  std::function<void(std::size_t done, std::size_t latest)> Progress;
};

// Runs `count` files on up to `jobs` threads (fewer when there are fewer files, or when the
// system gives fewer threads). With one job everything happens on the calling thread.
void RunFilesInOrder(std::size_t count, unsigned jobs, const TFilesInOrder& run);
