// The program's start and end.
//
// program_entry runs the whole program on the GTK display. It is split so that a test
// can run the same start-up in-process on the headless display, drive the program, and
// end it the same way: start_program, then run_program (or the test's own driving),
// then shut_down.
//
// Start-up, in order: the window system on the display; the window descriptions; the
// global objects and variables; the exit routine (on_program_exit) registered; the
// audio engine checked; the interface's environment; MainWindow loaded, whose created
// handler builds the player.
//
// Shut-down: closing MainWindow frees the stream and the audio device, removes the tray
// icon and ends the message loop (main_window_hook.h). shut_down then stops every worker
// thread (workers.h) within WORKER_STOP_BOUND, destroys the remaining windows, frees the
// audio device once more and waits (within AUDIO_RELEASE_BOUND) until the audio engine
// has taken every stream down, runs on_program_exit (the global objects released in
// their order, then the variables) and ends the window system. No thread is forcibly
// ended and no global object is released while a worker still runs.
#pragma once

#include "app/workers.h"
#include "platform/win/backend.h"

#include <chrono>
#include <memory>

namespace app {

inline constexpr int EXIT_NO_DISPLAY = 1;
inline constexpr int EXIT_NO_AUDIO_ENGINE = 2;
inline constexpr int EXIT_NO_MAIN_WINDOW = 3;

// How long shut-down waits for the workers to end after asking them to stop.
inline constexpr std::chrono::milliseconds WORKER_STOP_BOUND{5000};
// How long shut-down waits for the audio engine to take the freed streams down.
inline constexpr std::chrono::milliseconds AUDIO_RELEASE_BOUND{5000};

// The title of the program's error boxes.
inline constexpr const char* PROGRAM_TITLE = "Zuvo音乐";

// Runs the program on the GTK display; returns the process's exit code (0 after the
// user ended it, one of the EXIT_ codes when it could not start).
int program_entry();

// Start-up on the given display, up to and including loading MainWindow. 0 when the
// main window is up; otherwise the exit code, the user having been told what is wrong.
// shut_down is due in both cases.
int start_program(std::unique_ptr<win::DisplayBackend> backend);
// The message loop, until the main window's destruction ends it; returns its exit code.
int run_program();
// Ends what start_program began (whatever point it reached): stops the workers,
// destroys the windows, runs on_program_exit, ends the window system.
void shut_down();

// Checks that the audio engine and its decoders are present; when they are not, tells
// the user what is missing in an error box and returns false. The program writes and
// loads no library of its own.
bool install_audio_library();

// The exit routine: destroy_global_objects, then free_global_variables. Run by
// shut_down once workers are stopped, only when start-up registered it.
void on_program_exit();

}  // namespace app
