// A real DLL to stand in for the product's orvaneconf.dll, so that a test
// can hold it loaded the way a running program would.
#include <windows.h>

extern "C" __declspec(dllexport) int OrvaneConfVersion() { return 1; }
