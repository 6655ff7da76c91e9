#pragma once

// Returns freed heap pages to the system so a program that runs for days stays small.
void trimMemory();
