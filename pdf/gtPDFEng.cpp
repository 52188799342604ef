#include "gtPDFEng.h"
