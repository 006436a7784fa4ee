// The server provider's part of ado_benchmark (ServerBenchmark.cpp).
#pragma once
#include "AdoInterfaces_ptr.h"
#include <functional>
#include <string>
#include <vector>

// Prints the server provider's figures beside raw ODBC for the INSERT texts given, or why they
// were not measured (no private server runs). newConnection makes an unopened ADO Connection.
void RunServerBenchmark(const std::vector<std::wstring>& inserts, const std::function<_ConnectionPtr()>& newConnection,
                        int rounds);
