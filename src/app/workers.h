// The program's worker threads.
//
// Every thread the program starts besides the UI thread is started here, with a name
// and a stop token. Shut-down asks them all to stop and waits for them (boundedly,
// serving the UI thread's queue meanwhile, so a worker sending to a window is served)
// before any global object is released; nothing is ever forcibly ended. A worker checks
// its token wherever it waits or loops and returns soon after a stop is asked.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace app {

using WorkerFunction = std::function<void(std::stop_token)>;

// Any thread. Runs fn on a new thread. False (and fn never runs) once shut-down has
// begun.
bool start_worker(std::string name, WorkerFunction fn);

// Any thread. The names of the workers still running, in the order they started.
std::vector<std::string> running_workers();

// UI thread. Asks every worker to stop, refuses new ones, and serves the queue until
// all have ended or the bound has passed; true when all have ended. Workers that have
// ended are joined.
bool stop_workers(std::chrono::milliseconds bound);

// Joins every worker that is left, without serving the queue. For the end of
// shut-down, once the window system no longer makes anyone wait: every worker has
// been asked to stop by then.
void join_workers();

// Lets workers start again after a shut-down (a test starting the program anew).
void allow_workers();

}  // namespace app
