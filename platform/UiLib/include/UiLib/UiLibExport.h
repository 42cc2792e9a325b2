// Export macro of UiLib_u.dll. The library exports C++ classes: every module of the program
// folder is built by the same compiler from this tree, shares msvcrt's heap, and deletes
// UiLib objects only through their virtual destructors. No exception leaves the library.
#pragma once

#ifdef UILIB_BUILDING_DLL
#define UILIB_API __declspec(dllexport)
#else
#define UILIB_API __declspec(dllimport)
#endif
