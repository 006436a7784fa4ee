// Resource ids of AdoSqlite.dll.
#pragma once
#define IDR_ADOCONNECTION 101
#define IDR_ADORECORDSET 102
