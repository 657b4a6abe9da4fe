// Opens an address in the desktop's browser or mail app. Only http, https and
// mailto addresses are opened; the address goes to the desktop opener as one
// argument, never through a shell. A headless engine opens nothing and records
// the address instead, for tests to read.
#pragma once

#include <string>
#include <vector>

namespace eng {

// True when the address was handed on (or recorded when headless).
bool openUrl(const std::string& address);

// The addresses recorded while headless, oldest first.
const std::vector<std::string>& openedUrls();
void clearOpenedUrls();

}  // namespace eng
