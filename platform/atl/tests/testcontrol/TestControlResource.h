// Resource ids of the test control: its registry script.
#pragma once

#define IDR_TESTCONTROL 301
