// Compiled with one library's include path: it includes HUB_PROBE_HEADER and nothing else.

#include HUB_PROBE_HEADER
