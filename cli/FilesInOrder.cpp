#include "FilesInOrder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "Commands.h"

namespace {

void Notify(const TFilesInOrder& run, std::size_t done, std::size_t latest) {
  if (run.Progress) run.Progress(done, latest);
}

void RunOnThisThread(std::size_t count, const TFilesInOrder& run) {
  for (std::size_t i = 0; i < count; ++i) {
    Notify(run, i, i);
    run.Work(i, 0);
    if (run.Finished) run.Finished(i);
  }
  Notify(run, count, count == 0 ? 0 : count - 1);
}

// What the workers and the calling thread share, under `mu`.
struct TShared {
  std::mutex mu;
  std::condition_variable changed;
  std::size_t next = 0;    // the next file to hand out
  std::size_t latest = 0;  // the file handed out last
  std::size_t done = 0;
  std::vector<char> isDone;
  unsigned long changes = 0;  // counts every change, so that none is missed between waits
};

void Worker(TShared& shared, std::size_t count, unsigned worker, const TFilesInOrder& run) {
  const TInterruptWorker writesFiles;
  for (;;) {
    std::size_t index = 0;
    {
      std::lock_guard lock(shared.mu);
      if (shared.next >= count) return;
      index = shared.next++;
      shared.latest = index;
      ++shared.changes;
    }
    shared.changed.notify_all();
    run.Work(index, worker);
    {
      std::lock_guard lock(shared.mu);
      shared.isDone[index] = 1;
      ++shared.done;
      ++shared.changes;
    }
    shared.changed.notify_all();
  }
}

}  // namespace

void RunFilesInOrder(std::size_t count, unsigned jobs, const TFilesInOrder& run) {
  const std::size_t wanted = std::min<std::size_t>(std::max(jobs, 1u), count);
  if (wanted <= 1) return RunOnThisThread(count, run);
  TShared shared;
  shared.isDone.assign(count, 0);
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < wanted; ++w) {
    try {
      workers.emplace_back(Worker, std::ref(shared), count, w, std::cref(run));
    } catch (const std::system_error&) {
      break;  // the workers started so far share the files
    }
  }
  if (workers.empty()) return RunOnThisThread(count, run);

  std::size_t finished = 0;
  unsigned long seen = 0;
  while (finished < count) {
    std::size_t done = 0, latest = 0, ready = finished;
    {
      std::unique_lock lock(shared.mu);
      shared.changed.wait_for(lock, std::chrono::milliseconds(100),
                              [&] { return shared.changes != seen; });
      seen = shared.changes;
      while (ready < count && shared.isDone[ready]) ++ready;
      done = shared.done;
      latest = shared.latest;
    }
    // Outside the lock: the callbacks write, and the workers go on meanwhile.
    if (run.Finished)
      for (; finished < ready; ++finished) run.Finished(finished);
    finished = ready;
    Notify(run, done, latest);
  }
  for (auto& t : workers) t.join();
}
