// Where a stand-in keeps its state: the root named by the environment variable
// DOVRELER_STANDIN_STATE, or else the folder "standin-state" beside the stand-in's DLL, and
// in it one sub-folder per library ("quenby", "harlo", "glyphmint", "xldl"). The folder is
// looked up and created at each call, never in DllMain, so a test may point a loaded
// stand-in at a fresh root by changing the variable.
#pragma once

#include <string>

constexpr wchar_t kStateRootVariable[] = L"DOVRELER_STANDIN_STATE";
constexpr wchar_t kDefaultStateFolder[] = L"standin-state";

// The library's state folder, created when missing; empty when it cannot be made.
std::wstring StandinStateFolder(const wchar_t* library);

// The folder of the module (DLL or program) that holds this code, without a trailing
// backslash.
std::wstring StandinModuleFolder();
