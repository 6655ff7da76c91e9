#pragma once

#include "base/net/PageFetcher.h"

#include <curl/curl.h>
#include <string>

// Sets an option of a libcurl easy handle; a refusal is a FetchError.
template <typename Value> void setCurlOption(CURL* easy, CURLoption option, Value value)
{
    const CURLcode result = curl_easy_setopt(easy, option, value);
    if (result != CURLE_OK)
        throw FetchError(std::string("cannot set up the HTTP client: ") + curl_easy_strerror(result));
}
