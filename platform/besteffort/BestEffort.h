// Dropping a failure on purpose. Everywhere else a failure travels to a caller that reports
// it; a step run through BestEffort has no caller that could, and the reason it names says why.
// Header only, so that every layer reaches it: the framework, the COM layer, the host's
// components and the modules alike.
#pragma once
#include <type_traits>
#include <utility>

// The reasons a failure may be dropped; there are no others.
enum class Dropped {
    // A destructor, a release or a window's teardown: nothing may leave it, and nobody is
    // left to be told.
    InTeardown,
    // Clean-up after a failure that is already on its way to the caller: that failure is the
    // one to report, not one of its clean-up.
    AfterFailure,
    // The body of a window, hook or dialog procedure, an event call, or the DLL entry: nothing
    // may cross the system's frame, and the procedure gives its own answer instead.
    AtSystemFrame,
    // A step the code does without: a component that is not installed, a device that is
    // missing, a table that is there already, a journal line. What follows copes without it.
    Optional,
    // A person's action on a screen: the screen keeps what it showed, and the person tries
    // again.
    UserRetries,
    // The failure becomes the function's result (0, FALSE, an error code): the caller learns
    // that it failed, if not why.
    ToResult,
};

// Drops every failure, whatever it is.
struct AnyFailure {};

// Runs step; a failure of the kind Failure (any failure by default) is dropped, any other
// kind goes on to the caller.
template <class Failure = AnyFailure, class Step>
void BestEffort(Dropped, Step&& step) noexcept(std::is_same<Failure, AnyFailure>::value)
{
    if constexpr (std::is_same<Failure, AnyFailure>::value) {
        try {
            std::forward<Step>(step)();
        } catch (...) {
        }
    } else {
        try {
            std::forward<Step>(step)();
        } catch (const Failure&) {
        }
    }
}

// The step's result, or fallback when the step failed.
template <class Failure = AnyFailure, class T, class Step>
T BestEffortOr(Dropped why, T fallback, Step&& step) noexcept(std::is_same<Failure, AnyFailure>::value)
{
    BestEffort<Failure>(why, [&] { fallback = std::forward<Step>(step)(); });
    return fallback;
}
