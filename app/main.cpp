#include <cstdio>
int main() { std::puts("[boot] legendes"); return 0; }
