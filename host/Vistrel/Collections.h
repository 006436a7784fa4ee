// The menu tree's results are collections of the persistence component (ObjectCollections.h).
#pragma once
#include "ObjectCollections.h"

// True for the CLSIDs of the host's own menus and commands.
bool IsHostRecordClass(const _variant_t& classId);
