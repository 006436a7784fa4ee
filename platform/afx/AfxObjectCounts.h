// What the framework holds for the calling module and thread, for leak checks where the
// system's own counters answer 0 (GetGuiResources under Wine).
#pragma once

#include <stddef.h>

struct AfxObjectCounts {
    size_t gdiObjects;  // GDI objects and DCs owned by wrappers and not freed (GetObjectType answers)
    size_t windows;     // windows tied to window objects that still exist
    size_t temporaries; // temporary wrappers not yet deleted at idle time
};

AfxObjectCounts AfxGetObjectCounts();
