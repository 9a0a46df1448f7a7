// Takes no input and always returns zero, touching no other state.
int coreLinkCheck() { return 0; }
