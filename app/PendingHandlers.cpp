// Handlers whose work is not built yet. Their commands stay disabled (see the command table),
// and the option controls that reach them change nothing else; each body moves to the unit
// that builds it.
#include "app/MainKtrFrm.h"



