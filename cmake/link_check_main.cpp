// The program each library is linked into alone, to show it needs nothing it does not declare.
int main() { return 0; }
