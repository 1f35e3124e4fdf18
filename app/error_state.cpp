#include "app/shell.h"

char ErrorText[256];
BYTE ErrorPending;
