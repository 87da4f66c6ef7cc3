// Carrier of the test programs' shared precompiled headers (see
// tests/CMakeLists.txt); never run by the suite.
int main() { return 0; }
