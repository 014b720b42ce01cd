// The engine thread that owns the one aria2 session. Jobs reach it only through
// these calls, which queue a command and return at once.
#pragma once

#include "platform/transfer/job_state.h"

#include <memory>
#include <string>

namespace transfer::engine {

// Begins the transfer `handle` that params describes; its snapshots go to `state`
// and its events to the UI thread (delivered while state's handle is still `handle`).
// Starts the engine thread when none runs.
void start(int handle, const Params& params, std::weak_ptr<Job::State> state);
// Stops the transfer `handle` (-1: none) of the job `state`, keeping its file and
// control file; nothing more is reported about it. With release the job also gives up
// every file it holds (a cancel); without, its files stay its own (a pause).
void stop(int handle, bool release, std::weak_ptr<Job::State> state);
// Removes local_file and its control file once no transfer of the session holds it,
// after every command queued before this one; at once when no engine runs.
void remove_files(const std::string& local_file);
// Whether a transfer in the session holds local_file (as of the end of its last step).
bool holds(const std::string& local_file);
// Stops every transfer (their files stay), ends the session and joins the thread.
void shut_down();

}  // namespace transfer::engine
