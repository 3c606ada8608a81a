// The selector library's entry point.
#pragma once

#include "OrnModule.h"

// Process and thread attach forget the cached module handles (the modules stay
// loaded); the other reasons change nothing. TRUE for every reason. The
// library runs it for process attach when it is loaded.
extern "C" BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pReserved);
