// Renovel.exe: the check mode without arguments, the install mode with the program folder, the
// MAC text and the OS text.
#include "Launcher.h"

#include "CommandLine.h"

#include <windows.h>

#include <curl/curl.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int code = IsCheckMode(arguments) ? unzip_temp(instance) : unzip_update(arguments);
    curl_global_cleanup();
    return code;
}
