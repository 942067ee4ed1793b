// The runtime's javaw.exe in the launch benchmark: it ends at once, so that a
// start measures the launcher's own work and the process start, nothing else.
int main() { return 0; }
