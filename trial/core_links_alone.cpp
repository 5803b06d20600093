// The program of the core's link check (see CMakeLists.txt): it does nothing;
// that it links at all is the check.
int main() { return 0; }
