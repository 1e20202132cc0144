// filled in by its package's work
