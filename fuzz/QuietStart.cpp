// The start-up of the targets that need nothing but quiet logs. It is weak: a target with its own start-up (an
// application object, scratch files) defines the function again and replaces this one.

#include "FuzzInput.h"

extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInput::quietLogs();
    return 0;
}
