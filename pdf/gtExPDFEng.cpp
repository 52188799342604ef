#include "gtExPDFEng.h"
