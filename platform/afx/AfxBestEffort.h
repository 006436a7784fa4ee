// BestEffort for code that may throw the framework's exceptions: those are thrown as heap
// objects, so a dropped one is deleted as it is dropped.
#pragma once
#include "CException.h"
#include <BestEffort.h>

template <class Step>
void AfxBestEffort(Dropped why, Step&& step) noexcept
{
    BestEffort(why, [&] {
        try {
            std::forward<Step>(step)();
        } catch (CException* e) {
            e->Delete();
        }
    });
}

// The step's result, or fallback when the step failed.
template <class T, class Step>
T AfxBestEffortOr(Dropped why, T fallback, Step&& step) noexcept
{
    AfxBestEffort(why, [&] { fallback = std::forward<Step>(step)(); });
    return fallback;
}
