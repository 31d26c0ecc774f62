// Entry point of furlonix. The terminal console is not written yet; this only proves the build.
int main() { return 0; }
