// Ulvanor Hub. Command-line arguments have no meaning to the program.

#include "host/startup.hpp"

int main() { return hub::run({}); }
