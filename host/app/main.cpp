// Placeholder until the program lands.
#include <cstdio>
int main() { std::puts("vesmora"); return 0; }
