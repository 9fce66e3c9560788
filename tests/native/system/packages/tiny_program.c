/* The program inside the stand-in release packages: prints its version and, when TINY_MARKER
   names a file, appends one line to it, so that a test sees that the new program was started. */
#include <stdio.h>
#include <stdlib.h>

#ifndef TINY_VERSION
#define TINY_VERSION "9.9.9"
#endif

int main(void) {
  const char* marker = getenv("TINY_MARKER");
  if (marker && *marker) {
    FILE* f = fopen(marker, "a");
    if (f) {
      fprintf(f, "tiny program %s started\n", TINY_VERSION);
      fclose(f);
    }
  }
  printf("tidaro %s\n", TINY_VERSION);
  return 0;
}
