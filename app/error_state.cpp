// The one message of a failed set-up or flip, and whether one is waiting to be shown.
#include "app/shell.h"

char ErrorText[256];
BYTE ErrorPending;
