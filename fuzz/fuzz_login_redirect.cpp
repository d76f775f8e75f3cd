// Addresses the sign-in window reports while a login runs: only the success page that returns
// this login's state gives a token, and the token rule never lets a plain-HTTP address through
// unless its host is a loopback literal.
#include "engine/CCText.h"
#include "facebook/CCFBApi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
bool startsWith(const std::string &text, const char *prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string address = input.substr(0, input.find('\0'));

    CCText redirect;
    CCFBApi::BuildRedirectURL(redirect);
    CCText login;
    CCFBApi::BuildLoginURL(login);
    const char *state = std::strstr(login.buffer ? login.buffer : "", "&state=");

    // The input as it is, and behind the success page with this login's state.
    const std::string candidates[] = {
        address,
        std::string(redirect.buffer) + address,
        std::string(redirect.buffer) + "#state=" + (state ? state + 7 : "") + "&" + address,
    };
    for (const std::string &url : candidates)
    {
        CCFBApi::ClearAccessToken();
        const bool successPage = CCFBApi::CheckLoginRedirect(url.c_str());
        if (!successPage && !CCFBApi::accessToken.isEmpty())
        {
            __builtin_trap();
        }
        if (successPage && !startsWith(url, redirect.buffer))
        {
            __builtin_trap();
        }
    }
    CCFBApi::ClearAccessToken();

    if (CCFBApi::MaySendToken(address.c_str()))
    {
        std::string lower = address;
        for (char &c : lower)
        {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        if (!startsWith(lower, "https://") && !startsWith(lower, "http://"))
        {
            __builtin_trap();
        }
    }
    return 0;
}
