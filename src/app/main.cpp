// The player.
#include "app/startup.h"

int main() { return app::program_entry(); }
