// Resource ids of the test server: its registry scripts.
#pragma once

#define IDR_MERGEDOBJECT 201
#define IDR_AGGREGATABLEOBJECT 202
#define IDR_SINGLETONOBJECT 203
