/*
 * Calls glibc's malloc_trim, keeping no padding at the top of the heap.
 */
#include "base/platform/MemoryTrim.h"

#include <malloc.h>

void trimMemory()
{
    malloc_trim(0);
}
