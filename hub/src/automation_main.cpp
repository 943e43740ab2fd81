// The test build of the Hub: the same program, except that WebDriver may drive its window.

#include "host/startup.hpp"

int main() { return hub::run({.allow_automation = true}); }
