#pragma once

#include <string>
#include <string_view>

namespace fs {

// A failure of the cloud database as a user reads it: what went wrong in
// Chinese, then the server's (or the client library's) own words, which an
// administrator needs. `code` is the MySQL error number;
// `timedOut` says the call waited its whole time-out (the library's words do
// not always say so).
std::string CloudErrorText(unsigned code, std::string_view serverText, bool timedOut = false);

// True for the numbers that mean the server could not be reached or stopped
// answering (rather than refusing a statement).
bool IsCloudConnectionFailure(unsigned code);

} // namespace fs
