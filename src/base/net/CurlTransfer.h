#pragma once

#include <curl/curl.h>
#include <functional>

// Drives libcurl transfers so that every one of them can be interrupted: by the flag of its caller, or by
// stopAll() for the whole process.
namespace CurlTransfer {

// Runs the transfer of the easy handle on the multi handle in waits of a tenth of a second at most, so a raised stop
// flag ends it that soon whether it is connecting, stalled or trickling; left to itself, libcurl wakes less often
// while nothing arrives. Throws FetchError "stopped" on a stop, and on a failure of the multi handle.
CURLcode run(CURLM* multi, CURL* easy, const std::function<bool()>& stopRequested);

// Makes every running and later transfer of the process fail at once; resumeAll() lets them run again.
void stopAll();
void resumeAll();
// Whether stopAll() holds.
bool allStopped();

} // namespace CurlTransfer
