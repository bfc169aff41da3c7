// The program library: the subsystems' objects joined into one library.
