// Every interface Pondera's classes implement or call: the persistence framework's host
// interfaces, the menu tree's, the scales facade's and Pondera's own, with their holders.
#pragma once
#include "HostInterfaces.h"
#include "Gravimo_ptr.h"
#include "Pondera_ptr.h"
#include "Tessery_ptr.h"
#include "Vistrel_ptr.h"
