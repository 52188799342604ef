#include "gtXLSEng.h"
